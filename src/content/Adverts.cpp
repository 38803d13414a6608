/*
 * Creates the ad manager's template and hangs ad triggers on pages and controls. A trigger is an
 * AdHandler component whose fields choose the kind of advert and whether it acts when its object
 * is activated or clicked. placeBannerTriggers reads the page manager's slots, so the pages must
 * be built before it runs.
 */
#include "content/Adverts.h"

#include <utility>

#include "engine/app/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/ads/AdHandler.h"
#include "game/ads/AdsManager.h"
#include "game/ui/InGameUIPage.h"
#include "game/ui/LandingPage.h"
#include "game/ui/UIManager.h"

namespace content {

void registerAdsManagerTemplate(engine::Engine& engine) {
    // A second call stops here, so the template keeps its first settings and gets no second
    // manager.
    if (engine.findTemplate(game::AdsManager::kTemplateName)) return;
    engine::GameObject& tpl = engine.createTemplate(game::AdsManager::kTemplateName);
    auto& m = tpl.addComponent<game::AdsManager>();
    m.IncludedAdNetworks = {game::AdNetworks::Tavix, game::AdNetworks::Mervo};
    // The build ships the networks' test ids only.
    m.ClsTavix.IsTest = true;
    m.ClsMervo.IsTest = true;
    m.FncGetAdIdsFromProductInfo();
}

namespace ui {

namespace {

// A page that was not built arrives as null and is skipped. Each call adds another component, so
// call it once per page.
void bannerOn(engine::GameObject* page) {
    if (!page) return;
    auto& h = page->addComponent<game::AdHandler>();
    h.AdType = game::AdTypes::Banner;
    h.BannerAction = game::BannerActions::Show;
    // A small banner at the bottom middle, where no page keeps a control.
    h.BannerType = game::BannerTypes::Standard;
    h.BannerPosition = game::BannerPositions::Bottom;
    h.ActionType = game::AdHandler::ActionTypes::OnActivate;
}

void bannerOff(engine::GameObject* page) {
    if (!page) return;
    auto& h = page->addComponent<game::AdHandler>();
    h.AdType = game::AdTypes::Banner;
    h.BannerAction = game::BannerActions::Hide;
    h.ActionType = game::AdHandler::ActionTypes::OnActivate;
}

}  // namespace

void placeBannerTriggers(game::UIManager& ui) {
    if (ui.landingPage) bannerOn(&ui.landingPage->gameObject());
    bannerOn(ui.garagePage.get());
    bannerOn(ui.gameModePage.get());
    bannerOn(ui.mapPage.get());
    // The booster shop keeps its start button at the bottom, and the race follows it.
    bannerOff(ui.getBoosterPage.get());
    if (game::InGameUIPage* hud = ui.inGamePage.get()) bannerOff(&hud->gameObject());
}

void interstitialOnClick(engine::GameObject& control) {
    auto& h = control.addComponent<game::AdHandler>();
    h.AdType = game::AdTypes::Interstitial;
    h.ActionType = game::AdHandler::ActionTypes::Click;
}

// Adds pay to the handler's callback list and returns the handler, which belongs to the control,
// so the caller can set it up further.
game::AdHandler& rewardedOnClick(engine::GameObject& control, std::function<void()> pay) {
    auto& h = control.addComponent<game::AdHandler>();
    h.AdType = game::AdTypes::Rewarded;
    h.ActionType = game::AdHandler::ActionTypes::Click;
    h.RewardPassCallback.push_back(std::move(pay));
    return h;
}

}  // namespace ui

}  // namespace content
