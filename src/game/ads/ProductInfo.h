// The publisher's product settings: names, version, store and privacy links, and the advert
// ids, production and the networks' test ids. This build ships test ids only.
#pragma once

namespace game {

struct ProductInfo {
    static constexpr const char* CompanyName = "Rushline Games";
    static constexpr const char* ProductName = "Rushline";
    static constexpr const char* PackageName = "games.rushline.racing";
    static constexpr const char* Version = "0.0.1";
    static constexpr int BundleVersionCode = 1;
    // The menus open the links of the configuration asset; these are the publisher's defaults.
    static constexpr const char* LinkRateUs = "https://rushline.example/store/rushline";
    static constexpr const char* LinkMoreGames = "https://rushline.example/store";
    static constexpr const char* LinkPrivacyPolicy = "https://rushline.example/privacy";

    static constexpr const char* TavixAppId = "tavix-app-rushline";
    static constexpr const char* TavixBannerId = "tavix-banner-rushline";
    static constexpr const char* TavixInterstitialId = "tavix-interstitial-rushline";
    static constexpr const char* TavixInterstitialSplashId = "tavix-splash-rushline";
    static constexpr const char* TavixRewardedVideoId = "tavix-rewarded-rushline";
    static constexpr const char* MervoAppId = "mervo-game-rushline";
    static constexpr const char* MervoRewardedZone = "rewardedVideo";

    static constexpr const char* TestTavixAppId = "tavix-test-app";
    static constexpr const char* TestTavixBannerId = "tavix-test-banner";
    static constexpr const char* TestTavixInterstitialId = "tavix-test-interstitial";
    static constexpr const char* TestTavixRewardedVideoId = "tavix-test-rewarded";
    static constexpr const char* TestMervoAppId = "mervo-test-game";
    static constexpr const char* TestMervoRewardedZone = "rewardedVideo";
};

}  // namespace game
