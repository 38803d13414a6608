// An ad trigger placed on a page, popup or control: when its object becomes active, becomes
// inactive or is tapped (optionally after a delay) it asks the ad manager for one advert
// action. A rewarded trigger shows its object only while a rewarded advert is ready and hands
// the outcome to the callbacks the layout bound, once per advert that pays out.
#pragma once

#include <functional>
#include <vector>

#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/ads/AdTypes.h"

namespace game {

class AdsManager;

class AdHandler : public engine::Component {
  public:
    enum class ActionTypes : int { None = 0, Click = 1, OnActivate = 2, OnDeactivate = 3 };
    using Callbacks = std::vector<std::function<void()>>;

    std::vector<AdNetworks> IncludedAdNetworks;
    AdTypes AdType = AdTypes::None;
    BannerActions BannerAction = BannerActions::Show;
    BannerTypes BannerType = BannerTypes::Adaptive;
    BannerPositions BannerPosition = BannerPositions::Top;
    ActionTypes ActionType = ActionTypes::Click;
    float ActionDelay = 0;  // real seconds
    bool LoadSceneAfterAdDisplay = false;
    int TargetSceneId = 1;
    float AdReloadDelay = 5;
    int Attempts = 3;
    Callbacks EventFunctions;
    Callbacks RewardPassCallback;
    Callbacks RewardFailCallback;
    Callbacks RewardSkipCallback;

    // Acts now, or after ActionDelay on the scheduler (even if the object is hidden meanwhile).
    void PerformAction();
    // The manager's rewarded outcome. Heard only while the trigger is active and enabled: a
    // page that has gone pays nothing.
    void RewardCallbackHandler(ShowResult result);
    // The tap of its object (its button's click comes here).
    void OnClick();

    void awake() override;
    void onEnable() override;
    void onDisable() override;

  private:
    bool hasRewardCallbacks() const;
    void takeRewardOutcomes(AdsManager& m);
    void act();
    static engine::Routine actAfter(engine::Ref<AdHandler> self, float seconds);
};

}  // namespace game
