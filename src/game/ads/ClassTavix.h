// The settings of the banner, interstitial and rewarded network: its ids and, per advert kind,
// how long a failed load waits before it is asked again and how many times.
#pragma once

#include <string>

namespace game {

struct ClassTavix {
    bool IsTest = false;
    std::string AppId;
    std::string BannerId;
    float TavixBannerRequestRecallDelay = 5;
    int TavixBannerRequestAttemts = 3;
    std::string InterstitialId;
    float TavixInterstitialRequestRecallDelay = 5;
    int TavixInterstitialRequestAttemts = 3;
    std::string InterstitialSplashId;
    float TavixInterstitialSplashRequestRecallDelay = 5;
    int TavixInterstitialSplashRequestAttemts = 3;
    std::string RewardedVideoId;
    float TavixRewardRequestRecallDelay = 5;
    int TavixRewardRequestAttemts = 3;
};

}  // namespace game
