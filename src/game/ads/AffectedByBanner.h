// A panel that moves out of the banner's way: while it is active it hears the ad manager's
// banner changes and plays its animator's top or bottom show and hide states.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopy.h"
#include "game/ads/AdTypes.h"

namespace engine {
class UiAnimator;
}

namespace game {

class AffectedByBanner : public engine::Component {
  public:
    engine::Ref<engine::UiAnimator> myAnimator;

    void ShowBanner(BannerPositions bannerPos, bool isBannerOn);
    void ShowBanner(bool isTop, bool isBannerOn);
    void FncTopBannerIsShown();
    void FncTopBannerIsHidden();
    void FncBottomBannerIsShown();
    void FncBottomBannerIsHidden();

    void onEnable() override;
    void onDisable() override;

  private:
    void play(const char* state);
    struct Runtime {
        int panelId = 0;  // the manager's registration while active
    };
    engine::ResetOnCopy<Runtime> run_;
};

}  // namespace game
