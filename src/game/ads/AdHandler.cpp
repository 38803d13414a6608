/*
 * Turns an object's activation, deactivation or tap into one request to the ad manager, and routes
 * a rewarded outcome back to the bound callbacks. Each trigger path ends in act(), directly or
 * through a delayed routine, which runs the event functions and then picks the manager call from
 * AdType. The manager keeps a single receiver for rewarded outcomes, so a trigger with reward
 * callbacks registers itself when it is enabled and again just before it shows.
 */
#include "game/ads/AdHandler.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/ads/AdsManager.h"

namespace game {

namespace {

// Empty entries are skipped because calling an empty std::function throws. The list is walked in
// place, so a callback must not add to or clear the list it is called from.
void callAll(const AdHandler::Callbacks& list) {
    for (const auto& f : list) {
        if (f) f();
    }
}

}  // namespace

void AdHandler::awake() {
    if (enabled() && !AdsManager::Existing()) {
        if (AdsManager* m = AdsManager::Instance()) m->FncInitializeAdNetworks();
    }
    if (auto* button = gameObject().getComponent<engine::Button>()) {
        // The listener can outlive this component, so it holds a Ref and looks the trigger up at
        // each click instead of capturing this.
        engine::Ref<AdHandler> self(this);
        button->addListener([self] {
            if (AdHandler* h = self.get()) h->OnClick();
        });
    }
}

bool AdHandler::hasRewardCallbacks() const {
    return !RewardPassCallback.empty() || !RewardFailCallback.empty() ||
           !RewardSkipCallback.empty();
}

void AdHandler::takeRewardOutcomes(AdsManager& m) {
    engine::Ref<AdHandler> self(this);
    m.SetRewardReceiver([self](ShowResult r) {
        if (AdHandler* h = self.get()) h->RewardCallbackHandler(r);
    });
}

// The receiver is set before the action runs, so an outcome that arrives during PerformAction
// already finds this trigger. Hiding comes last.
void AdHandler::onEnable() {
    AdsManager* m = AdsManager::Instance();
    if (m && hasRewardCallbacks()) takeRewardOutcomes(*m);
    if (ActionType == ActionTypes::OnActivate) PerformAction();
    if (AdType == AdTypes::Rewarded) {
        // Nothing to offer: the player cannot ask for an advert that cannot be shown.
        const bool ready = m && m->FncCheckRewardedAvailable(IncludedAdNetworks);
        if (!ready) gameObject().setActive(false);
    }
}

void AdHandler::onDisable() {
    if (ActionType == ActionTypes::OnDeactivate) PerformAction();
}

void AdHandler::OnClick() {
    if (enabled() && ActionType == ActionTypes::Click) PerformAction();
}

// A delay of zero or less acts within this call; a positive one returns at once and acts later.
void AdHandler::PerformAction() {
    if (ActionDelay > 0) {
        engine().routines().start(actAfter(engine::Ref<AdHandler>(this), ActionDelay));
        return;
    }
    act();
}

// Static, with the Ref taken by value: the coroutine's own copy survives the wait, and a trigger
// destroyed meanwhile does nothing.
engine::Routine AdHandler::actAfter(engine::Ref<AdHandler> self, float seconds) {
    co_await engine::WaitForSecondsRealtime{seconds};
    if (AdHandler* h = self.get()) h->act();
}

void AdHandler::act() {
    // These run even when there is no manager, so they must not assume that an advert follows.
    callAll(EventFunctions);
    AdsManager* m = AdsManager::Instance();
    if (!m) return;
    const bool interstitial =
        AdType == AdTypes::Interstitial || AdType == AdTypes::InterstitialSplash;
    // Has to precede the show call below, which starts the pending scene load as soon as it finds
    // an advert.
    if (interstitial && LoadSceneAfterAdDisplay)
        m->FncLoadSceneAfterAd(TargetSceneId, AdReloadDelay, Attempts);
    switch (AdType) {
        case AdTypes::Banner:
            if (BannerAction == BannerActions::Show) {
                m->FncShowBanner(IncludedAdNetworks, BannerType, BannerPosition);
            } else if (BannerAction == BannerActions::Hide) {
                m->FncHideBanner();
            } else if (BannerAction == BannerActions::Destroy) {
                m->FncDestroyBanner();
            }
            break;
        case AdTypes::Interstitial:
            m->FncShowInterstitial(IncludedAdNetworks);
            break;
        case AdTypes::InterstitialSplash:
            m->FncShowInterstitialSplash(IncludedAdNetworks);
            break;
        case AdTypes::Rewarded:
            // The trigger that asks hears the answer, even if another one became active since
            // (the store opened over the results and closed again).
            if (hasRewardCallbacks()) takeRewardOutcomes(*m);
            m->FncShowRewarded(IncludedAdNetworks);
            break;
        case AdTypes::None:
            break;
    }
}

void AdHandler::RewardCallbackHandler(ShowResult result) {
    if (!isActiveAndEnabled()) return;
    switch (result) {
        case ShowResult::Finished:
            engine::Log::info("The ad was successfully shown.");
            // The payment is noted only when a pass callback was bound to receive it.
            if (!RewardPassCallback.empty()) {
                callAll(RewardPassCallback);
                if (AdsManager* m = AdsManager::Existing()) m->NoteRewardPaid();
            }
            break;
        case ShowResult::Skipped:
            engine::Log::info("The ad was skipped before reaching the end.");
            callAll(RewardSkipCallback);
            break;
        case ShowResult::Failed:
            engine::Log::error("The ad failed to be shown.");
            callAll(RewardFailCallback);
            break;
    }
}

}  // namespace game
