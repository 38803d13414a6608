/*
 * Keeps one ad manager per engine and carries banner, interstitial and rewarded requests to the
 * two networks. Initialising creates and loads the adverts; the networks answer through callbacks,
 * which update the shared run_ state, inform the banner panels or the reward receiver, and request
 * replacements or delayed retries. The show functions walk a network list in order and record the
 * chosen one as a Route before acting on it. Callbacks and routines hold a Ref to the manager,
 * because they can fire after it is gone. Interstitials may also carry a pending scene load, which
 * goes ahead without an advert once the attempts run out.
 */
#include "game/ads/AdsManager.h"

#include <string>
#include <utility>

#include "engine/ads/AdService.h"
#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "game/ads/ProductInfo.h"
#include "game/base/RaceStates.h"
#include "game/race/GamePlay.h"
#include "game/ui/SceneLoader.h"

namespace game {

namespace {

// The run's flag that the networks are initialised, kept with the engine so that every run
// (and every test's engine) starts without it.
struct AdNetworksInitialised {};

// Null when no engine is current, so callers test the result before touching the instance or the
// quitting flag.
engine::Engine::SingletonSlot* slotOf() {
    engine::Engine* e = engine::Engine::current();
    return e ? &e->singletonSlot(engine::roleKey<AdsManager>()) : nullptr;
}

// This slot never holds an instance here: its quitting field serves as the "networks initialised"
// flag, separate from the quitting flag of the manager's own slot.
engine::Engine::SingletonSlot* initialisedSlot() {
    engine::Engine* e = engine::Engine::current();
    return e ? &e->singletonSlot(engine::roleKey<AdNetworksInitialised>()) : nullptr;
}

// Adaptive is also the answer for None and for a value outside the enumeration. The switch has no
// default, so a compiler can warn when a new banner type is not handled.
engine::AdBannerSize sizeOf(BannerTypes type) {
    switch (type) {
        case BannerTypes::Smart:
            return engine::AdBannerSize::Smart;
        case BannerTypes::Standard:
            return engine::AdBannerSize::Standard;
        case BannerTypes::Large:
            return engine::AdBannerSize::Large;
        case BannerTypes::IabMediumRectangle:
            return engine::AdBannerSize::MediumRectangle;
        case BannerTypes::IabFullSize:
            return engine::AdBannerSize::FullSize;
        case BannerTypes::IabLeaderboard:
            return engine::AdBannerSize::Leaderboard;
        case BannerTypes::Adaptive:
        case BannerTypes::None:
            break;
    }
    return engine::AdBannerSize::Adaptive;
}

bool contains(const std::vector<AdNetworks>& list, AdNetworks n) {
    for (AdNetworks x : list) {
        if (x == n) return true;
    }
    return false;
}

}  // namespace

std::string_view toString(ShowResult result) {
    switch (result) {
        case ShowResult::Failed:
            return "Failed";
        case ShowResult::Skipped:
            return "Skipped";
        case ShowResult::Finished:
            return "Finished";
    }
    // Reached only by a value cast from outside the enumeration.
    return "Failed";
}

// ---- the one manager ------------------------------------------------------------------------

AdsManager* AdsManager::Instance() {
    // Returns the registered manager or makes one. The instance is looked up before the quitting
    // flag, so a living manager is still returned during shutdown, but none is created then. The
    // result can be null, and callers must check it.
    engine::Engine* e = engine::Engine::current();
    engine::Engine::SingletonSlot* slot = slotOf();
    if (!e || !slot) return nullptr;
    if (auto* m = static_cast<AdsManager*>(slot->instance.get())) return m;
    if (slot->quitting) return nullptr;
    if (const engine::GameObject* tpl = e->findTemplate(kTemplateName)) {
        engine::GameObject& o = e->instantiate(*tpl);
        // awake() normally fills the slot. A disabled manager returns from awake() before claiming
        // it, so the slot is filled here; otherwise the next call would instantiate the template
        // again.
        if (!slot->instance.get()) slot->instance = o.getComponent<AdsManager>();
    } else {
        engine::Log::warning("AdsManager: there is no \"", kTemplateName,
                             "\" template; a manager without networks is made");
        engine::GameObject& o = e->createObject(kTemplateName);
        o.addComponent<AdsManager>();
    }
    return static_cast<AdsManager*>(slot->instance.get());
}

// Never creates a manager, which makes it the one to use for asking whether one exists or for work
// that makes sense only with a living one.
AdsManager* AdsManager::Existing() {
    engine::Engine::SingletonSlot* slot = slotOf();
    return slot ? static_cast<AdsManager*>(slot->instance.get()) : nullptr;
}

bool AdsManager::IsInitialized() {
    engine::Engine::SingletonSlot* s = initialisedSlot();
    return s && s->quitting;
}

bool AdsManager::IsApplicationQuitting() {
    engine::Engine::SingletonSlot* slot = slotOf();
    return slot && slot->quitting;
}

// Ready, racing and paused all count as a race. Without a GamePlay there is none, so menus can
// show adverts.
bool AdsManager::RaceInProgress() {
    const GamePlay* gp = GamePlay::Existing();
    if (!gp) return false;
    const GameplayStates s = gp->GameState();
    // The results of an ended run stay in the racing state; the run is over then.
    return (s == GameplayStates::Racing || s == GameplayStates::ReadyToRace ||
            s == GameplayStates::Paused) &&
           !gp->RunEnded();
}

// The first enabled manager to wake claims the slot; a later one leaves it alone. Reparenting
// happens only until the networks are initialised.
void AdsManager::awake() {
    if (!enabled()) return;
    engine::Engine::SingletonSlot* slot = slotOf();
    if (slot && !slot->instance.get()) slot->instance = this;
    if (!IsInitialized()) attachToHolder();
}

void AdsManager::attachToHolder() {
    engine::GameObject* holder = engine().find(kHolderName);
    if (!holder) holder = &engine().createObject(kHolderName);
    gameObject().setParent(holder);
    engine::Log::info("Parent is ", holder->name());
    // Only a holder at the root is marked to survive scene loads; one that has a parent is left as
    // it is.
    if (!holder->parent()) engine().scenes().dontDestroyOnLoad(*holder);
    // A second manager made before the networks started is a duplicate.
    if (holder->childCount() > 1) engine().destroy(holder->children()[1]);
}

void AdsManager::start() {
    if (!enabled()) return;
    // The counters first: a load that fails at once must find its retries.
    run_->tavixBannerRequestAttemts = ClsTavix.TavixBannerRequestAttemts;
    run_->tavixInterstitialRequestAttemts = ClsTavix.TavixInterstitialRequestAttemts;
    run_->tavixInterstitialSplashRequestAttemts = ClsTavix.TavixInterstitialSplashRequestAttemts;
    run_->tavixRewardRequestAttemts = ClsTavix.TavixRewardRequestAttemts;
    FncInitializeAdNetworks();
}

void AdsManager::onApplicationQuit() {
    if (engine::Engine::SingletonSlot* slot = slotOf()) slot->quitting = true;
}

// May be null, as may mervo() below; callers test the pointer before using it.
engine::AdNetwork* AdsManager::tavix() const {
    return engine().ads().network(engine::AdService::kTavix);
}

engine::AdNetwork* AdsManager::mervo() const {
    return engine().ads().network(engine::AdService::kMervo);
}

// Returns a reference to either the caller's list or the manager's own, so it is valid only as
// long as that list. The show functions copy it because they can change state while they still
// need it.
const std::vector<AdNetworks>& AdsManager::listOr(const std::vector<AdNetworks>& ads) const {
    return ads.empty() ? IncludedAdNetworks : ads;
}

// ---- networks and requests ------------------------------------------------------------------

void AdsManager::FncInitializeAdNetworks() {
    // Runs once per engine, whether a trigger or start() gets here first. The flag is raised
    // before the loop, so a call made from inside a network's start-up returns at once instead of
    // initialising again.
    if (IsInitialized()) return;
    if (engine::Engine::SingletonSlot* s = initialisedSlot()) s->quitting = true;
    for (AdNetworks n : IncludedAdNetworks) {
        if (n == AdNetworks::Tavix) {
            // Test ids overwrite the configured ones before anything is created, because each
            // request reads the ids as they stand. Both kinds of interstitial share one test unit.
            if (ClsTavix.IsTest) {
                ClsTavix.AppId = ProductInfo::TestTavixAppId;
                ClsTavix.BannerId = ProductInfo::TestTavixBannerId;
                ClsTavix.InterstitialId = ProductInfo::TestTavixInterstitialId;
                ClsTavix.InterstitialSplashId = ProductInfo::TestTavixInterstitialId;
                ClsTavix.RewardedVideoId = ProductInfo::TestTavixRewardedVideoId;
            }
            if (engine::AdNetwork* net = tavix()) net->initialize(ClsTavix.AppId, ClsTavix.IsTest);
            RequestTavixInterstitial();
            RequestTavixInterstitialSplash();
            RequestTavixRewarded();
        } else if (n == AdNetworks::Mervo) {
            if (ClsMervo.IsTest) {
                // Unlike the Tavix id, a configured app id is kept in test mode and only an empty
                // one is filled in; the rewarded zone is replaced in either case.
                if (ClsMervo.AppId.empty()) ClsMervo.AppId = ProductInfo::TestMervoAppId;
                ClsMervo.RewardedZone = ProductInfo::TestMervoRewardedZone;
            }
            if (engine::AdNetwork* net = mervo()) {
                net->initialize(ClsMervo.AppId, ClsMervo.IsTest);
                // Its placements start fetching as the network starts.
                net->isReady();
                net->isReady(ClsMervo.RewardedZone);
            }
        }
    }
}

// App ids are read when the networks are initialised, so this must run before that to affect them.
// Unit ids are read at each request: a call made later takes effect at the next load, and in test
// mode it would put the live units in place of the test ones.
void AdsManager::FncGetAdIdsFromProductInfo() {
    ClsTavix.AppId = ProductInfo::TavixAppId;
    ClsTavix.BannerId = ProductInfo::TavixBannerId;
    ClsTavix.InterstitialId = ProductInfo::TavixInterstitialId;
    ClsTavix.InterstitialSplashId = ProductInfo::TavixInterstitialSplashId;
    ClsTavix.RewardedVideoId = ProductInfo::TavixRewardedVideoId;
    ClsMervo.AppId = ProductInfo::MervoAppId;
}

// Creates and loads a fresh advert in place of the previous one and returns its id, or 0 when
// there is no network. An id of 0 means "no advert" throughout, which is why the previous one is
// tested before it is destroyed. The splash flag travels in the callback, so one handler can serve
// both kinds.
engine::AdId AdsManager::requestInterstitial(engine::AdId previous, const std::string& unit,
                                             bool splash) {
    engine::AdNetwork* net = tavix();
    if (!net) return 0;
    if (previous) net->destroy(previous);
    engine::Ref<AdsManager> self(this);
    const engine::AdId ad = net->create(engine::AdFormat::Interstitial, unit,
                                        [self, splash](engine::AdId, const engine::AdNotice& n) {
                                            if (AdsManager* m = self.get())
                                                m->onInterstitial(n, splash);
                                        });
    net->load(ad);
    return ad;
}

void AdsManager::RequestTavixInterstitial() {
    run_->tavixInterstitial =
        requestInterstitial(run_->tavixInterstitial, ClsTavix.InterstitialId, false);
}

void AdsManager::RequestTavixInterstitialSplash() {
    run_->tavixInterstitialSplash =
        requestInterstitial(run_->tavixInterstitialSplash, ClsTavix.InterstitialSplashId, true);
}

void AdsManager::RequestTavixRewarded() {
    engine::AdNetwork* net = tavix();
    if (!net) return;
    // The advert it replaces is let go, so that every close does not leave one behind.
    if (run_->tavixRewardedAd) net->destroy(run_->tavixRewardedAd);
    engine::Ref<AdsManager> self(this);
    // The id is stored before load() is called, because onRewarded() ignores notices from any
    // advert but the stored one. A failure reported from inside load() would otherwise be dropped
    // and never retried.
    run_->tavixRewardedAd = net->create(engine::AdFormat::Rewarded, ClsTavix.RewardedVideoId,
                                        [self](engine::AdId ad, const engine::AdNotice& n) {
                                            if (AdsManager* m = self.get()) m->onRewarded(ad, n);
                                        });
    net->load(run_->tavixRewardedAd);
}

// Reads the type and position from run_, so callers set both first. The loaded flag is cleared
// along with the old view, since the new one has nothing to show until its Loaded notice.
void AdsManager::RequestTavixBanner() {
    engine::AdNetwork* net = tavix();
    if (!net) return;
    if (run_->tavixBannerView) net->destroy(run_->tavixBannerView);
    run_->isTavixBannerLoaded = false;
    engine::Ref<AdsManager> self(this);
    run_->tavixBannerView = net->create(
        engine::AdFormat::Banner, ClsTavix.BannerId,
        [self](engine::AdId, const engine::AdNotice& n) {
            if (AdsManager* m = self.get()) m->onBanner(n);
        },
        sizeOf(run_->bannerType), run_->tavixBannerPosition);
    net->load(run_->tavixBannerView);
}

// ---- what the networks say ------------------------------------------------------------------

void AdsManager::tellPanels(BannerPositions position, bool on) {
    // By index: a panel may take itself off while it is told.
    for (size_t i = 0; i < run_->DelBannerAffectedPanels.size(); ++i) {
        // The call is copied out of the list because a panel that removes itself erases its entry,
        // which would destroy the function while it is still running.
        BannerPanel call = run_->DelBannerAffectedPanels[i].call;
        if (call) call(position, on);
    }
}

void AdsManager::report(ShowResult result) {
    // Without a receiver the outcome is dropped; it is not kept for one that registers later.
    if (!run_->DelRewardPlayer) return;
    // A copy: the receiver may hand the place to another.
    RewardReceiver receiver = run_->DelRewardPlayer;
    receiver(result);
}

void AdsManager::onBanner(const engine::AdNotice& n) {
    engine::AdNetwork* net = tavix();
    switch (n.event) {
        case engine::AdEvent::Loaded:
            run_->isTavixBannerLoaded = true;
            engine::Log::info("HandleAdLoaded event received");
            if (net) {
                engine::Log::info("Ad Height: ", net->bannerHeight(run_->tavixBannerView),
                                  ", width: ", net->bannerWidth(run_->tavixBannerView));
            }
            // Hidden since it was asked for, or a race began: it shows itself, so it is put away.
            if (!run_->bannerWanted || RaceInProgress()) {
                // The panels are not told of a banner that is put away at once. For example,
                // FncHideBanner() during a load clears bannerWanted, so the Loaded notice ends
                // here and no panel makes room.
                if (net) net->hide(run_->tavixBannerView);
                return;
            }
            tellPanels(run_->bannerPosition, true);
            break;
        case engine::AdEvent::FailedToLoad:
            run_->isTavixBannerLoaded = false;
            engine::Log::info("HandleFailedToReceiveAd event received with message: ", n.message);
            // Panels give the space back at once rather than hold it through the retry delay; a
            // retry that loads tells them again.
            tellPanels(run_->bannerPosition, false);
            startRetry(LoadKind::Banner);
            break;
        case engine::AdEvent::Opened:
            engine::Log::info("HandleAdOpened event received");
            break;
        case engine::AdEvent::Closed:
            engine::Log::info("HandleAdClosed event received");
            tellPanels(run_->bannerPosition, false);
            break;
        case engine::AdEvent::LeftApplication:
            engine::Log::info("HandleAdLeftApplication event received");
            break;
        default:
            break;
    }
}

void AdsManager::onInterstitial(const engine::AdNotice& n, bool splash) {
    const char* kind = splash ? "InterstitialSplash" : "Interstitial";
    switch (n.event) {
        case engine::AdEvent::Loaded:
            engine::Log::info("Handle", kind, "Loaded event received");
            break;
        case engine::AdEvent::FailedToLoad:
            engine::Log::info("Handle", kind,
                              "FailedToLoad event received with message: ", n.message);
            // The two kinds count their retries separately, so a failing splash unit does not use
            // up the attempts of the ordinary one.
            startRetry(splash ? LoadKind::InterstitialSplash : LoadKind::Interstitial);
            break;
        case engine::AdEvent::Opened:
            engine::Log::info("Handle", kind, "Opened event received");
            break;
        case engine::AdEvent::Closed:
            engine::Log::info("Handle", kind, "Closed event received");
            // Destroys the advert that is speaking; the network allows it.
            if (splash) {
                RequestTavixInterstitialSplash();
            } else {
                RequestTavixInterstitial();
            }
            break;
        case engine::AdEvent::LeftApplication:
            engine::Log::info("Handle", kind, "LeftApplication event received");
            break;
        default:
            break;
    }
}

void AdsManager::onRewarded(engine::AdId ad, const engine::AdNotice& n) {
    // Each request replaces the stored id, so a late notice from an advert already replaced stops
    // here and cannot pay or trigger another request.
    if (ad != run_->tavixRewardedAd) return;
    switch (n.event) {
        case engine::AdEvent::Loaded:
            engine::Log::info("HandleRewardedAdLoaded event received");
            break;
        case engine::AdEvent::FailedToLoad:
            // Nobody asked to see this one: a load that fails pays nothing and reports nothing.
            engine::Log::info("HandleRewardedAdFailedToLoad event received with message: ",
                              n.message);
            startRetry(LoadKind::Rewarded);
            break;
        case engine::AdEvent::Opened:
            engine::Log::info("HandleRewardedAdOpening event received");
            break;
        case engine::AdEvent::FailedToShow:
            engine::Log::info("HandleRewardedAdFailedToShow event received with message: ",
                              n.message);
            // The player asked and gets an answer; the advert is used up, a fresh one loads.
            if (run_->rewardedShowPending) {
                // Cleared before the report, so a receiver that asks for another rewarded advert
                // is not turned away as if this one were still running. A failure with no show
                // pending is not reported.
                run_->rewardedShowPending = false;
                report(ShowResult::Failed);
            }
            RequestTavixRewarded();
            break;
        case engine::AdEvent::Earned:
            engine::Log::info("HandleRewardedAdRewarded event received for ", n.amount, " ",
                              n.rewardType);
            run_->isRewardedAdFinished = true;
            // Paid when the advert has gone, so the game never goes on under it.
            run_->rewardOwed = true;
            break;
        case engine::AdEvent::Closed: {
            engine::Log::info("HandleRewardedAdClosed event received");
            // The debt is copied before the flag is cleared, so one Earned notice pays once:
            // Earned sets rewardOwed, Closed takes it and reports Finished. The pending flag is
            // cleared and a replacement requested before the report, because the receiver may call
            // back into the manager.
            const bool owed = run_->rewardOwed;
            run_->rewardOwed = false;
            run_->rewardedShowPending = false;
            RequestTavixRewarded();
            if (owed) {
                report(ShowResult::Finished);
            } else if (!run_->isRewardedAdFinished) {
                report(ShowResult::Skipped);
            }
            break;
        }
        default:
            break;
    }
}

// This network gives one final result per show, so there is no separate earned step to wait for.
// Anything other than Finished or Skipped counts as Failed. The pending flag is cleared first, so
// the receiver can ask for another advert.
void AdsManager::onMervoResult(engine::AdResult result) {
    run_->rewardedShowPending = false;
    const ShowResult r = result == engine::AdResult::Finished  ? ShowResult::Finished
                         : result == engine::AdResult::Skipped ? ShowResult::Skipped
                                                               : ShowResult::Failed;
    report(r);
    switch (r) {
        case ShowResult::Failed:
            engine::Log::error("The ad failed to be shown.");
            break;
        case ShowResult::Skipped:
            engine::Log::info("The ad was skipped before reaching the end.");
            break;
        case ShowResult::Finished:
            engine::Log::info("The ad was successfully shown.");
            break;
    }
}

// ---- retries --------------------------------------------------------------------------------

int& AdsManager::attemptsLeft(LoadKind kind) {
    // Returns a reference so that retryLoad() can count down in place. Rewarded leaves the switch
    // and uses the final return, which also covers a value outside the enumeration.
    switch (kind) {
        case LoadKind::Banner:
            return run_->tavixBannerRequestAttemts;
        case LoadKind::Interstitial:
            return run_->tavixInterstitialRequestAttemts;
        case LoadKind::InterstitialSplash:
            return run_->tavixInterstitialSplashRequestAttemts;
        case LoadKind::Rewarded:
            break;
    }
    return run_->tavixRewardRequestAttemts;
}

int AdsManager::RequestAttemptsLeft(LoadKind kind) const {
    // The cast only reuses the switch above; the value is read and returned as a copy, so nothing
    // is changed.
    return const_cast<AdsManager*>(this)->attemptsLeft(kind);
}

void AdsManager::startRetry(LoadKind kind) {
    // A successful load does not refill the counter: start() fills it and each retry takes one, so
    // it limits the retries of this kind over the manager's life, not per advert.
    if (attemptsLeft(kind) <= 0) return;
    // The rewarded delay is the starting value, and the other kinds replace it below.
    float delay = ClsTavix.TavixRewardRequestRecallDelay;
    if (kind == LoadKind::Banner) delay = ClsTavix.TavixBannerRequestRecallDelay;
    if (kind == LoadKind::Interstitial) delay = ClsTavix.TavixInterstitialRequestRecallDelay;
    if (kind == LoadKind::InterstitialSplash)
        delay = ClsTavix.TavixInterstitialSplashRequestRecallDelay;
    engine().routines().start(retryLoad(engine::Ref<AdsManager>(this), kind, delay));
}

// Waits in real seconds, so a paused or slowed game clock does not hold the retry back. Static
// with a Ref, because the manager can be destroyed during the wait.
engine::Routine AdsManager::retryLoad(engine::Ref<AdsManager> self, LoadKind kind, float delay) {
    co_await engine::WaitForSecondsRealtime{delay};
    AdsManager* m = self.get();
    if (!m) co_return;
    int& left = m->attemptsLeft(kind);
    // Checked again after the wait because several retries can be queued. With one attempt left, a
    // load that fails inside the request queues another retry before the count drops to 0; that
    // retry wakes, finds 0 and stops.
    if (left <= 0) co_return;
    const ClassTavix& c = m->ClsTavix;
    int configured = c.TavixRewardRequestAttemts;
    const char* line = "Request Tavix Rewarded Attempt: ";
    switch (kind) {
        case LoadKind::Banner:
            // A banner taken down meanwhile is not brought back by its retry.
            if (m->run_->delegateShowBanner != Route::RequestTavixBanner) co_return;
            m->RequestTavixBanner();
            configured = c.TavixBannerRequestAttemts;
            line = "Request Tavix Banner Attempt: ";
            break;
        case LoadKind::Interstitial:
            m->RequestTavixInterstitial();
            configured = c.TavixInterstitialRequestAttemts;
            line = "Request Tavix Interstitial Attempt: ";
            break;
        case LoadKind::InterstitialSplash:
            m->RequestTavixInterstitialSplash();
            configured = c.TavixInterstitialSplashRequestAttemts;
            line = "Request Tavix Interstitial Splash Attempt: ";
            break;
        case LoadKind::Rewarded:
            m->RequestTavixRewarded();
            break;
    }
    --left;
    // Numbers the attempts from 1: with 3 configured, the first retry leaves 2 and logs 3 - 2 = 1,
    // and the last leaves 0 and logs 3.
    engine::Log::info(line, configured - left);
}

// ---- banner ---------------------------------------------------------------------------------

void AdsManager::setPosition(BannerPositions position) {
    // The position is kept in two forms: this one is what the panels are told, the other is what
    // the network takes. None changes only the first, so the network keeps its previous position.
    run_->bannerPosition = position;
    using P = engine::AdPosition;
    switch (position) {
        case BannerPositions::Top:
            run_->tavixBannerPosition = P::Top;
            break;
        case BannerPositions::Bottom:
            run_->tavixBannerPosition = P::Bottom;
            break;
        case BannerPositions::TopLeft:
            run_->tavixBannerPosition = P::TopLeft;
            break;
        case BannerPositions::TopRight:
            run_->tavixBannerPosition = P::TopRight;
            break;
        case BannerPositions::BottomLeft:
            run_->tavixBannerPosition = P::BottomLeft;
            break;
        case BannerPositions::BottomRight:
            run_->tavixBannerPosition = P::BottomRight;
            break;
        case BannerPositions::Center:
            run_->tavixBannerPosition = P::Center;
            break;
        case BannerPositions::None:
            break;
    }
}

void AdsManager::FncShowBanner(const std::vector<AdNetworks>& ads, BannerTypes _bannerType,
                               BannerPositions _bannerPosition) {
    if (RaceInProgress()) {
        engine::Log::info("AdsManager: no banner during a race");
        return;
    }
    const std::vector<AdNetworks> list = listOr(ads);
    // Set before any request, since the Loaded handler hides a banner that is not wanted.
    run_->bannerWanted = true;
    // A new view is needed for the first banner and for a change of type, because the size is
    // fixed when the view is created. With the same type, the existing view is shown and moved
    // instead of being loaded again.
    if (run_->delegateShowBanner == Route::None || _bannerType != run_->bannerType) {
        run_->bannerType = _bannerType;
        setPosition(_bannerPosition);
        // Without Tavix in the list a first call leaves the route at None, so nothing is requested
        // and the next call comes through this branch again.
        if (contains(list, AdNetworks::Tavix)) run_->delegateShowBanner = Route::RequestTavixBanner;
        if (run_->delegateShowBanner == Route::RequestTavixBanner) RequestTavixBanner();
        return;
    }
    setPosition(_bannerPosition);
    if (run_->delegateShowBanner == Route::RequestTavixBanner) {
        if (engine::AdNetwork* net = tavix()) {
            net->show(run_->tavixBannerView);
            net->setPosition(run_->tavixBannerView, run_->tavixBannerPosition);
        }
        tellPanels(run_->bannerPosition, true);
    }
    run_->adNetworksToRecallAd = list;
}

void AdsManager::FncHideBanner() {
    // Cleared even when no banner is routed. The view and the route are kept, so the next show of
    // the same type reveals the banner without a new load.
    run_->bannerWanted = false;
    if (run_->delegateShowBanner != Route::RequestTavixBanner) return;
    if (engine::AdNetwork* net = tavix()) net->hide(run_->tavixBannerView);
    tellPanels(run_->bannerPosition, false);
}

void AdsManager::FncDestroyBanner() {
    run_->bannerWanted = false;
    if (run_->delegateShowBanner != Route::RequestTavixBanner) return;
    // Going back to None does two things: the next FncShowBanner() requests a fresh view, and a
    // retry still waiting stops instead of bringing the banner back.
    run_->delegateShowBanner = Route::None;
    if (engine::AdNetwork* net = tavix()) net->destroy(run_->tavixBannerView);
    run_->tavixBannerView = 0;
    run_->isTavixBannerLoaded = false;
    tellPanels(run_->bannerPosition, false);
}

int AdsManager::AddBannerPanel(BannerPanel panel) {
    // Ids come from a counter and not from list positions, because removing a panel shifts the
    // entries after it. An id that is not in the list is ignored by RemoveBannerPanel().
    const int id = run_->nextPanelId++;
    run_->DelBannerAffectedPanels.push_back({id, std::move(panel)});
    return id;
}

void AdsManager::RemoveBannerPanel(int id) {
    auto& panels = run_->DelBannerAffectedPanels;
    for (size_t i = 0; i < panels.size(); ++i) {
        if (panels[i].id == id) {
            panels.erase(panels.begin() + static_cast<long>(i));
            return;
        }
    }
}

// ---- interstitials --------------------------------------------------------------------------

void AdsManager::FncShowInterstitial(const std::vector<AdNetworks>& ads) {
    showInterstitialKind(ads, false);
}

void AdsManager::FncShowInterstitialSplash(const std::vector<AdNetworks>& ads) {
    showInterstitialKind(ads, true);
}

void AdsManager::showInterstitialKind(const std::vector<AdNetworks>& ads, bool splash) {
    // A reference, so the choice made below is written to the field of the kind being shown.
    Route& route = splash ? run_->delegateShowInterstitialSplash : run_->delegateShowInterstitial;
    const char* name =
        splash ? "delegateShowInterstitialSplash == " : "delegateShowInterstitial == ";
    route = Route::None;
    // A copy: the scene load below clears the list a retry passes in.
    const std::vector<AdNetworks> list = listOr(ads);
    if (RaceInProgress()) {
        engine::Log::info("AdsManager: no interstitial during a race");
        return;
    }
    engine::AdNetwork* tx = tavix();
    engine::AdNetwork* mv = mervo();
    const engine::AdId tavixAd = splash ? run_->tavixInterstitialSplash : run_->tavixInterstitial;
    // List order is priority: the first network with an advert ready wins and the rest are not
    // asked.
    for (AdNetworks n : list) {
        if (n == AdNetworks::Tavix && tx && tavixAd && tx->isLoaded(tavixAd)) {
            route = splash ? Route::ShowTavixInterstitialSplash : Route::ShowTavixInterstitial;
            engine::Log::info(name,
                              splash ? "ShowTavixInterstitialSplash" : "ShowTavixInterstitial");
            // The scene load starts once an advert is certain, before it is shown. It also clears
            // the pending flag, so the same request cannot load the scene twice.
            runPendingSceneLoad();
            break;
        }
        if (n == AdNetworks::Mervo && mv && mv->isReady()) {
            route = Route::ShowMervoInterstitial;
            engine::Log::info(name, "ShowMervoInterstitial");
            runPendingSceneLoad();
            break;
        }
        engine::Log::info("Ads not loaded.");
    }
    if (route == Route::None) {
        engine::Log::info(name, "null");
        // With a scene waiting on the advert, a routine tries again later. The waiting flag allows
        // one such routine at a time, so repeated taps do not use up the attempts faster. With no
        // scene pending, the request simply ends.
        if (run_->loadSceneAfterAdDisplay && !run_->waitingForInterstitial) {
            run_->waitingForInterstitial = true;
            engine().routines().start(waitForInterstitial(engine::Ref<AdsManager>(this), splash));
        }
    } else if (route == Route::ShowMervoInterstitial) {
        // Readiness is asked again because a scene load may have been started since the network
        // was chosen.
        if (mv && mv->isReady()) {
            engine::Log::info("Show Mervo Interstitial");
            mv->showPlacement({});
        } else {
            engine::Log::info("Mervo Interstitial not loaded");
        }
    } else if (tx && tx->isLoaded(tavixAd)) {
        tx->show(tavixAd);
    } else {
        engine::Log::info(splash ? "Interstitial Splash is not ready yet."
                                 : "Interstitial is not ready yet.");
    }
    // Stored last, because runPendingSceneLoad() clears this list. The waiting routine reads it
    // after its delay, so a retry asks the same networks.
    run_->adNetworksToRecallAd = list;
}

// Only records the request; the scene loads when an interstitial is found or when waiting is given
// up. A second call before that replaces the first.
void AdsManager::FncLoadSceneAfterAd(int _sceneId, float _adReloadDelay, int _attempts) {
    run_->sceneId = _sceneId;
    run_->adReloadDelay = _adReloadDelay;
    run_->attempts = _attempts;
    run_->loadSceneAfterAdDisplay = true;
}

void AdsManager::runPendingSceneLoad() {
    // Does nothing unless a load is pending, so both the show path and the waiting routine can
    // call it. The request is used up even when there is no loader.
    if (!run_->loadSceneAfterAdDisplay) return;
    if (SceneLoader* loader = SceneLoader::Instance()) loader->FncLoadScene(run_->sceneId);
    run_->loadSceneAfterAdDisplay = false;
    run_->adNetworksToRecallAd.clear();
    run_->attempts = 0;
}

// Retries while the device is online and attempts remain, otherwise loads the scene without an
// advert. With 3 attempts and a delay of 5, tries follow at about 5, 10 and 15 seconds; if the
// last finds nothing, the next routine sees 0 attempts and loads the scene at once.
engine::Routine AdsManager::waitForInterstitial(engine::Ref<AdsManager> self, bool splash) {
    AdsManager* m = self.get();
    if (!m) co_return;
    const bool online = m->engine().application().internetReachability() !=
                        engine::NetworkReachability::NotReachable;
    if (online && m->run_->attempts > 0) {
        co_await engine::WaitForSecondsRealtime{m->run_->adReloadDelay};
        m = self.get();
        if (!m) co_return;
        // Has to be cleared before showInterstitialKind() runs, or that call could not start the
        // next wait and the scene would never load.
        m->run_->waitingForInterstitial = false;
        --m->run_->attempts;
        // Another show may have found an advert during the wait and started the scene load
        // already; trying again would put up a second advert.
        if (!m->run_->loadSceneAfterAdDisplay) co_return;
        const std::vector<AdNetworks> list = m->run_->adNetworksToRecallAd;
        m->showInterstitialKind(list, splash);
        co_return;
    }
    m->run_->waitingForInterstitial = false;
    m->runPendingSceneLoad();
}

// ---- rewarded -------------------------------------------------------------------------------

void AdsManager::FncShowRewarded(const std::vector<AdNetworks>& ads) {
    run_->delegateShowRewarded = Route::None;
    const std::vector<AdNetworks> list = listOr(ads);
    // One rewarded advert at a time: a second tap while one runs asks for nothing.
    if (run_->rewardedShowPending || engine().ads().showing() || RaceInProgress()) return;
    engine::AdNetwork* tx = tavix();
    engine::AdNetwork* mv = mervo();
    for (AdNetworks n : list) {
        if (n == AdNetworks::Tavix && tx && run_->tavixRewardedAd &&
            tx->isLoaded(run_->tavixRewardedAd)) {
            run_->delegateShowRewarded = Route::ShowTavixRewardedAd;
            engine::Log::info("delegateShowRewarded == ShowTavixRewardedAd");
            break;
        }
        if (n == AdNetworks::Mervo && mv && mv->isReady(ClsMervo.RewardedZone)) {
            run_->delegateShowRewarded = Route::ShowMervoRewarded;
            engine::Log::info("delegateShowRewarded == ShowMervoRewarded");
            break;
        }
    }
    if (run_->delegateShowRewarded == Route::ShowTavixRewardedAd) {
        // Both flags are set before show(), which may report a failure before it returns: the
        // pending flag lets that failure reach the receiver, and clearing the debt keeps an
        // earlier reward from being paid for this advert.
        run_->rewardedShowPending = true;
        run_->rewardOwed = false;
        tx->show(run_->tavixRewardedAd);
    } else if (run_->delegateShowRewarded == Route::ShowMervoRewarded) {
        // ShowMervoAd() raises the pending flag itself and refuses to run when it is already set,
        // so it must not be set here.
        ShowMervoAd(ClsMervo.RewardedZone);
    }
    run_->adNetworksToRecallAd = list;
}

// Tells only whether an advert is loaded. FncShowRewarded() can still decline during a race or
// while another advert is showing. Networks are tested as they are there, so both agree on what is
// ready.
bool AdsManager::FncCheckRewardedAvailable(const std::vector<AdNetworks>& ads) {
    engine::AdNetwork* tx = tavix();
    engine::AdNetwork* mv = mervo();
    for (AdNetworks n : listOr(ads)) {
        if (n == AdNetworks::Tavix && tx && run_->tavixRewardedAd &&
            tx->isLoaded(run_->tavixRewardedAd))
            return true;
        if (n == AdNetworks::Mervo && mv && mv->isReady(ClsMervo.RewardedZone)) return true;
    }
    return false;
}

// For Tavix this looks at the ordinary interstitial only; the splash one has its own id and may be
// in a different state.
bool AdsManager::FncCheckInterstitialAvailable(const std::vector<AdNetworks>& ads) {
    engine::AdNetwork* tx = tavix();
    engine::AdNetwork* mv = mervo();
    for (AdNetworks n : listOr(ads)) {
        if (n == AdNetworks::Tavix && tx && run_->tavixInterstitial &&
            tx->isLoaded(run_->tavixInterstitial))
            return true;
        if (n == AdNetworks::Mervo && mv && mv->isReady()) return true;
    }
    return false;
}

void AdsManager::ShowRewardedAd() {
    ShowMervoAd(ProductInfo::MervoRewardedZone);
}

void AdsManager::ShowMervoAd(const std::string& zone) {
    engine::AdNetwork* mv = mervo();
    if (!mv || !mv->isReady(zone) || run_->rewardedShowPending) return;
    // Set before the placement is shown, since the result may arrive during the call.
    // onMervoResult() clears it for each outcome, and until then further rewarded requests are
    // turned away.
    run_->rewardedShowPending = true;
    engine::Ref<AdsManager> self(this);
    mv->showPlacement(zone, [self](engine::AdResult r) {
        if (AdsManager* m = self.get()) m->onMervoResult(r);
    });
}

}  // namespace game
