/*
 * Registers the panel with the ad manager while it is enabled and turns each banner notice into an
 * animator state. A notice arrives through the callback given in onEnable(), is reduced to top or
 * bottom by the first ShowBanner(), and ends in play(). The id kept in run_ is what onDisable()
 * hands back to end the registration.
 */
#include "game/ads/AffectedByBanner.h"

#include "engine/ui/UiAnimator.h"
#include "game/ads/AdsManager.h"

namespace game {

void AffectedByBanner::onEnable() {
    AdsManager* m = AdsManager::Instance();
    if (!m) return;
    // The callback holds a Ref, not a bare pointer, so a notice that comes after the panel is gone
    // finds null and does nothing.
    engine::Ref<AffectedByBanner> self(this);
    run_->panelId = m->AddBannerPanel([self](BannerPositions pos, bool on) {
        if (AffectedByBanner* p = self.get()) p->ShowBanner(pos, on);
    });
    // A banner shown before this panel was enabled sent its notice too early to be heard, so the
    // panel catches up from the stored position.
    if (m->GetBannerPosition() == BannerPositions::Top) FncTopBannerIsShown();
    if (m->GetBannerPosition() == BannerPositions::Bottom) FncBottomBannerIsShown();
}

void AffectedByBanner::onDisable() {
    // Existing() rather than Instance(), which could make a new manager just to unregister from
    // it.
    if (AdsManager* m = AdsManager::Existing()) m->RemoveBannerPanel(run_->panelId);
    run_->panelId = 0;
}

void AffectedByBanner::ShowBanner(BannerPositions bannerPos, bool isBannerOn) {
    switch (bannerPos) {
        case BannerPositions::Top:
        case BannerPositions::TopLeft:
        case BannerPositions::TopRight:
            ShowBanner(true, isBannerOn);
            break;
        case BannerPositions::Bottom:
        case BannerPositions::BottomLeft:
        case BannerPositions::BottomRight:
            ShowBanner(false, isBannerOn);
            break;
        // These positions touch neither edge, so the panel stays where it is.
        case BannerPositions::Center:
        case BannerPositions::None:
            break;
    }
}

void AffectedByBanner::ShowBanner(bool isTop, bool isBannerOn) {
    if (isTop) {
        isBannerOn ? FncTopBannerIsShown() : FncTopBannerIsHidden();
    } else {
        isBannerOn ? FncBottomBannerIsShown() : FncBottomBannerIsHidden();
    }
}

void AffectedByBanner::play(const char* state) {
    if (engine::UiAnimator* a = myAnimator.get()) a->Play(state);
}

void AffectedByBanner::FncTopBannerIsShown() {
    play("TopBannerShow");
}

void AffectedByBanner::FncTopBannerIsHidden() {
    play("TopBannerHide");
}

void AffectedByBanner::FncBottomBannerIsShown() {
    play("BottomBannerShow");
}

void AffectedByBanner::FncBottomBannerIsHidden() {
    play("BottomBannerHide");
}

}  // namespace game
