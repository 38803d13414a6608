// The game's one advert service, over the two networks: initialises them once per run, keeps
// an interstitial, a splash interstitial and a rewarded advert loaded (retrying a failed load
// a bounded number of times), shows, hides and rebuilds the banner, shows adverts from the
// first listed network that has one, reports rewarded outcomes to one receiver, and can load a
// scene behind the next interstitial. Ad triggers on the pages ask it; no race is interrupted.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ads/AdNetwork.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopy.h"
#include "game/ads/AdTypes.h"
#include "game/ads/ClassMervo.h"
#include "game/ads/ClassTavix.h"

namespace game {

class AdsManager : public engine::Component {
  public:
    static constexpr const char* kTemplateName = "AdsManager";
    static constexpr const char* kHolderName = "AdsManagerHolder";

    // The operation chosen to show each kind of advert.
    enum class Route {
        None,
        RequestTavixBanner,
        ShowTavixInterstitial,
        ShowMervoInterstitial,
        ShowTavixInterstitialSplash,
        ShowTavixRewardedAd,
        ShowMervoRewarded,
    };
    // The kinds a failed load is retried for.
    enum class LoadKind { Banner, Interstitial, InterstitialSplash, Rewarded };

    using RewardReceiver = std::function<void(ShowResult)>;
    using BannerPanel = std::function<void(BannerPositions, bool)>;

    // ---- settings ---------------------------------------------------------------------------
    std::vector<AdNetworks> IncludedAdNetworks;
    ClassTavix ClsTavix;
    ClassMervo ClsMervo;

    // The manager; without one (and not quitting), a copy of the "AdsManager" template.
    static AdsManager* Instance();
    // The manager if there is one, without making it.
    static AdsManager* Existing();
    // The networks have been initialised in this run.
    static bool IsInitialized();
    static bool IsApplicationQuitting();

    void FncShowBanner(const std::vector<AdNetworks>& ads, BannerTypes _bannerType,
                       BannerPositions _bannerPosition);
    void FncHideBanner();
    void FncDestroyBanner();
    void FncShowInterstitial(const std::vector<AdNetworks>& ads);
    void FncShowInterstitialSplash(const std::vector<AdNetworks>& ads);
    void FncShowRewarded(const std::vector<AdNetworks>& ads);
    bool FncCheckRewardedAvailable(const std::vector<AdNetworks>& ads);
    // Whether any listed network has an interstitial ready.
    bool FncCheckInterstitialAvailable(const std::vector<AdNetworks>& ads);
    void FncLoadSceneAfterAd(int _sceneId, float _adReloadDelay, int _attempts);
    void FncInitializeAdNetworks();
    void FncGetAdIdsFromProductInfo();
    BannerPositions GetBannerPosition() const { return run_->bannerPosition; }
    void ShowRewardedAd();
    void ShowMervoAd(const std::string& zone);
    void FncShowBannerAtTop() {}
    void FncShowBannerAtBottom() {}

    // DelRewardPlayer: one receiver of rewarded outcomes at a time; a later one replaces it.
    void SetRewardReceiver(RewardReceiver receiver) { run_->DelRewardPlayer = std::move(receiver); }
    // DelBannerAffectedPanels: panels that move with the banner; the id takes one off again.
    int AddBannerPanel(BannerPanel panel);
    void RemoveBannerPanel(int id);
    size_t BannerPanelCount() const { return run_->DelBannerAffectedPanels.size(); }

    // ---- state, read by triggers, tests and the report ----------------------------------------
    bool isRewardedAdFinished() const { return run_->isRewardedAdFinished; }
    BannerTypes bannerType() const { return run_->bannerType; }
    engine::AdPosition tavixBannerPosition() const { return run_->tavixBannerPosition; }
    bool isTavixBannerLoaded() const { return run_->isTavixBannerLoaded; }
    engine::AdId tavixBannerView() const { return run_->tavixBannerView; }
    engine::AdId tavixRewardedAd() const { return run_->tavixRewardedAd; }
    int RequestAttemptsLeft(LoadKind kind) const;
    bool loadSceneAfterAdDisplay() const { return run_->loadSceneAfterAdDisplay; }
    int sceneId() const { return run_->sceneId; }
    int attempts() const { return run_->attempts; }
    Route delegateShowBanner() const { return run_->delegateShowBanner; }
    Route delegateShowInterstitial() const { return run_->delegateShowInterstitial; }
    Route delegateShowRewarded() const { return run_->delegateShowRewarded; }
    // Rewards paid out by the triggers' pass callbacks in this run.
    int RewardsPaid() const { return run_->rewardsPaid; }
    void NoteRewardPaid() { ++run_->rewardsPaid; }

    // A race is being driven (its ready sequence, the race or its pause): no advert then.
    static bool RaceInProgress();

    void awake() override;
    void start() override;
    void onApplicationQuit() override;

  private:
    engine::AdNetwork* tavix() const;
    engine::AdNetwork* mervo() const;
    const std::vector<AdNetworks>& listOr(const std::vector<AdNetworks>& ads) const;
    void attachToHolder();

    void RequestTavixBanner();
    void RequestTavixInterstitial();
    void RequestTavixInterstitialSplash();
    void RequestTavixRewarded();
    engine::AdId requestInterstitial(engine::AdId previous, const std::string& unit, bool splash);
    void onBanner(const engine::AdNotice& n);
    void onInterstitial(const engine::AdNotice& n, bool splash);
    void onRewarded(engine::AdId ad, const engine::AdNotice& n);
    void onMervoResult(engine::AdResult result);
    void tellPanels(BannerPositions position, bool on);
    void report(ShowResult result);
    void setPosition(BannerPositions position);
    void showInterstitialKind(const std::vector<AdNetworks>& ads, bool splash);
    void runPendingSceneLoad();
    int& attemptsLeft(LoadKind kind);
    void startRetry(LoadKind kind);
    static engine::Routine retryLoad(engine::Ref<AdsManager> self, LoadKind kind, float delay);
    static engine::Routine waitForInterstitial(engine::Ref<AdsManager> self, bool splash);

    struct Panel {
        int id = 0;
        BannerPanel call;
    };
    struct Runtime {
        bool isRewardedAdFinished = false;
        BannerTypes bannerType = BannerTypes::None;
        BannerPositions bannerPosition = BannerPositions::None;
        engine::AdPosition tavixBannerPosition = engine::AdPosition::Top;
        engine::AdId tavixBannerView = 0;
        engine::AdId tavixInterstitial = 0;
        engine::AdId tavixInterstitialSplash = 0;
        engine::AdId tavixRewardedAd = 0;
        int tavixBannerRequestAttemts = 0;
        int tavixInterstitialRequestAttemts = 0;
        int tavixInterstitialSplashRequestAttemts = 0;
        int tavixRewardRequestAttemts = 0;
        bool isTavixBannerLoaded = false;
        // Asked for by the last banner request and not hidden since: a banner that loads
        // after a hide, or during a race, stays hidden.
        bool bannerWanted = false;
        bool loadSceneAfterAdDisplay = false;
        int sceneId = 0;
        float adReloadDelay = 0;
        int attempts = 0;
        std::vector<AdNetworks> adNetworksToRecallAd;
        Route delegateShowBanner = Route::None;
        Route delegateShowInterstitial = Route::None;
        Route delegateShowInterstitialSplash = Route::None;
        Route delegateShowRewarded = Route::None;
        RewardReceiver DelRewardPlayer;
        std::vector<Panel> DelBannerAffectedPanels;
        int nextPanelId = 1;
        // The rewarded advert on screen has paid; reported once, when it has closed.
        bool rewardOwed = false;
        // A rewarded advert was asked to show and has not answered yet.
        bool rewardedShowPending = false;
        // A scene load waits for an interstitial: one wait at a time.
        bool waitingForInterstitial = false;
        int rewardsPaid = 0;
    };
    engine::ResetOnCopy<Runtime> run_;
};

}  // namespace game
