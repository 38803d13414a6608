#include "harness/PageShowRun.h"

#include <nlohmann/json.hpp>

#include "engine/ads/AdService.h"
#include "engine/app/Engine.h"
#include "game/ads/AdsManager.h"
#include "engine/scene/GameObject.h"
#include "game/race/GameCore.h"
#include "game/ui/LandingPage.h"
#include "game/ui/UIGaragePage.h"
#include "game/ui/UIManager.h"

namespace harness {

PageShowRun::PageShowRun(std::string page, int car) : page_(std::move(page)), car_(car) {}

void PageShowRun::start(engine::Engine& engine, int mainScene) {
    engine.routines().start(openPage(engine, mainScene));
}

engine::Routine PageShowRun::openPage(engine::Engine& engine, int mainScene) {
    using game::UIPages;
    // The landing page shows once the main scene is up (after the splash).
    co_await engine::WaitUntil{[&engine, mainScene] {
        game::UIManager* ui = game::UIManager::Existing();
        return engine.scenes().activeScene().buildIndex() == mainScene && ui && ui->landingPage &&
               ui->landingPage->gameObject().activeInHierarchy();
    }};
    // A moment on the landing page, as a player takes: the menu camera settles behind the car.
    co_await engine::WaitForSecondsRealtime{kLandingSeconds};
    game::UIManager* ui = game::UIManager::Existing();
    if (!ui) co_return;
    // The daily bonus greets a new day over the landing page; the player closes it first.
    if (page_ != "daily") {
        if (engine::GameObject* daily = ui->dailyBonusPage.get()) daily->setActive(false);
    }
    // Over the landing page, as a player opens them from it.
    if (page_ == "garage" || page_ == "booster") {
        ui->ShowPage(UIPages::Garage);
        engine::GameObject* page = ui->garagePage.get();
        if (auto* garage = page ? page->getComponent<game::UIGaragePage>() : nullptr) {
            garage->SetCurrCarID(car_);
            garage->ChangeSelectedCar();
        }
    }
    if (page_ == "gamemode") ui->ShowPage(UIPages::GameMode);
    if (page_ == "map") ui->ShowPage(UIPages::Map);
    if (page_ == "booster") {
        ui->ShowPage(UIPages::Map);
        if (game::GameCore* core = game::GameCore::Existing()) core->SetCurrentWorld(0);
        ui->ShowPage(UIPages::BuyBooster);
    }
    if (page_ == "daily") ui->ShowPage(UIPages::DailyBonus);
    if (page_ == "ranks") ui->ShowPopup(1);
    if (page_ == "options") ui->ShowPopup(0);
    if (page_ == "store") ui->ShowPurchaseScreen();
    if (page_ == "interstitial" || page_ == "rewarded") {
        const bool rewarded = page_ == "rewarded";
        co_await engine::WaitUntil{[rewarded] {
            game::AdsManager* m = game::AdsManager::Existing();
            return m && (rewarded ? m->FncCheckRewardedAvailable({})
                                  : m->FncCheckInterstitialAvailable({}));
        }};
        game::AdsManager* m = game::AdsManager::Existing();
        if (!m) co_return;
        if (rewarded) {
            m->FncShowRewarded({});
        } else {
            m->FncShowInterstitial({});
        }
        shown_ = engine.ads().showing();
        co_return;
    }
    shown_ = true;
}

void PageShowRun::writeReport(nlohmann::json& report) const {
    report["page"] = page_;
    report["page_shown"] = shown_;
}

}  // namespace harness
