/*
 * Plays the menus by polling. On every frame update() names the page on top, logs it, turns the
 * race bot on or off and, at most once per kThinkSeconds, hands the name to actOnPage(), which
 * picks the button to go for. A press is spread over several actions, because pressByFocus() makes
 * one focus move per call and returns true only on the call that submits. The page handlers are
 * therefore entered again and again, look their button up afresh each time, and change their
 * "tried" and "recorded" flags only once a step is finished. The length of records decides when
 * the landing page quits instead of starting another run.
 */
#include "harness/MenuPilot.h"

#include <cmath>

#include "engine/ads/AdService.h"
#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"
#include "game/base/GameSetup.h"
#include "game/base/MissionType.h"
#include "game/race/DataForUI.h"
#include "game/race/GamePlay.h"
#include "game/race/MissionMan.h"
#include "game/race/PlayerDataPersistant.h"
#include "game/traffic/ObjectsPool.h"
#include "game/ui/Booster.h"
#include "game/ui/BoosterManager.h"
#include "game/ui/GameOverPage.h"
#include "game/ui/GarageCarPowerData.h"
#include "game/ui/InGameUIPage.h"
#include "game/ui/LandingPage.h"
#include "game/ui/PopupsMan.h"
#include "game/ui/UIGaragePage.h"
#include "game/ui/UIManager.h"
#include "harness/RaceBot.h"

namespace harness {

namespace {

bool shown(const engine::GameObject* o) {
    return o && o->activeInHierarchy();
}

// Page times, the results wait and the pacing of actions share this clock, so their values can be
// compared directly.
float now(engine::Engine& e) {
    return static_cast<float>(e.time().realtimeSinceStartup());
}

// The first active, interactable button named `name` at or under `root`, in tree order.
engine::Button* findButton(engine::GameObject* root, std::string_view name) {
    // An inactive object ends the search of its whole subtree; a null root, as for a page that
    // does not exist, simply finds nothing.
    if (!root || !root->activeInHierarchy()) return nullptr;
    if (root->name() == name) {
        auto* b = root->getComponent<engine::Button>();
        // A matching name without a usable button does not end the search: the children are still
        // tried.
        if (b && b->interactable) return b;
    }
    for (engine::GameObject* child : root->children()) {
        if (engine::Button* b = findButton(child, name)) return b;
    }
    return nullptr;
}

template <class T>
T* pageComponent(const engine::Ref<engine::GameObject>& page) {
    engine::GameObject* o = page.get();
    return o ? o->getComponent<T>() : nullptr;
}

}  // namespace

void MenuPilot::start() {
    pages.reserve(64);
    pageTimes.reserve(64);
    startCoins = game::PlayerDataPersistant::Instance().Coins();
    // A negative count cast to size_t would ask for an enormous block, so anything below one
    // reserves a single record.
    records.reserve(static_cast<size_t>(runs > 0 ? runs : 1));
    purchases.reserve(64);
    // The listeners hold a Ref and check it on each call, rather than capturing this, so that a
    // call arriving after the pilot is gone does nothing.
    engine::Ref<MenuPilot> self(this);
    game::PlayerDataPersistant::Instance().AddPurchaseListener(
        [self](game::PurchaseKind kind, int cost) {
            if (MenuPilot* p = self.get())
                p->purchases.push_back({std::string(game::toString(kind)), cost});
        });
    // Pages asked for and gone within one frame (a world already loaded starts the run at
    // once from the booster shop) are heard here.
    if (game::UIManager* ui = game::UIManager::Existing()) {
        ui->onPageShown([self](game::UIPages page) {
            if (MenuPilot* p = self.get()) p->notePage(game::toString(page));
        });
    }
}

void MenuPilot::notePage(std::string_view page) {
    // Both the page listener and update() report pages, so a page equal to the last one is
    // dropped; coming back to it after another page is logged again. The two reports merge only
    // where toString() spells a page as visiblePage() does. Each accepted page adds one entry to
    // both vectors, which keeps their indices paired.
    if (page.empty() || (!pages.empty() && pages.back() == page)) return;
    pages.emplace_back(page);
    pageTimes.push_back(now(engine()));
}

// Several of these objects can be active at once and the first match wins, so the order runs from
// what lies on top to what lies beneath: results before the HUD, popups before the page they
// cover. The names are string literals, so the returned view stays valid.
std::string_view MenuPilot::visiblePage() const {
    game::UIManager* ui = game::UIManager::Existing();
    if (!ui) return {};
    game::InGameUIPage* hud = ui->inGamePage.get();
    if (hud && hud->gameOverPage && shown(&hud->gameOverPage->gameObject())) return "Results";
    if (game::PopupsMan* pm = ui->popupsMan.get(); pm && shown(&pm->gameObject()))
        return pm->FromGamePlay() ? "Pause" : "Popup";
    if (shown(ui->QuitPanelMode.get())) return "QuitPage";
    if (shown(ui->dailyBonusPage.get())) return "DailyBonus";
    if (hud && shown(&hud->gameObject())) return "InGame";
    if (shown(ui->getBoosterPage.get())) return "BuyBooster";
    if (shown(ui->mapPage.get())) return "Map";
    if (shown(ui->gameModePage.get())) return "GameMode";
    if (shown(ui->garagePage.get())) return "Garage";
    if (ui->landingPage && shown(&ui->landingPage->gameObject())) return "LandingPage";
    return {};
}

// Unlike findButton(), this does not look at interactable. A null result can go straight to
// pressByFocus(), which returns false, and the next action looks again.
engine::Button* MenuPilot::buttonAt(const char* path) const {
    engine::GameObject* root = engine().find("UIRoot");
    engine::GameObject* o = root ? root->findChild(path) : nullptr;
    return o && o->activeInHierarchy() ? o->getComponent<engine::Button>() : nullptr;
}

// Each call does one thing: submit, move one step or, after kMaxMoves, select directly. A target
// three moves away thus takes four calls. Callers must keep passing the same target, since a
// different one restarts the move count.
bool MenuPilot::pressByFocus(engine::Button* target) {
    auto* events = engine().findObjectOfType<engine::UiEventSystem>();
    if (!events || !target) return false;
    if (target_.get() != target) {
        target_ = target;
        movesForTarget_ = 0;
    }
    auto* focused = dynamic_cast<engine::Component*>(events->selected());
    if (focused == target) {
        events->submit();
        target_.reset();
        return true;
    }
    if (movesForTarget_ >= kMaxMoves) {
        // The layout left it out of reach of the arrows: take it as a pointer would.
        ++directSelects;
        engine::Log::warning("MenuPilot: the focus does not reach ", target->gameObject().name());
        // Nothing is pressed here; the next call finds the button focused and submits it.
        events->select(target);
        return false;
    }
    const auto* to = target->gameObject().getComponent<engine::RectTransform>();
    const auto* from =
        focused ? focused->gameObject().getComponent<engine::RectTransform>() : nullptr;
    // With nothing focused, or no rectangle to measure, the move goes right.
    engine::UiVec dir{1, 0};
    if (to && from) {
        const engine::UiVec d =
            to->canvasRect().at({0.5f, 0.5f}) - from->canvasRect().at({0.5f, 0.5f});
        // One axis at a time, the longer first, as arrow keys go; back and forth on one axis
        // means the target lies along the other.
        const engine::UiVec h{d.x > 0 ? 1.0f : -1.0f, 0}, v{0, d.y > 0 ? 1.0f : -1.0f};
        dir = std::fabs(d.x) >= std::fabs(d.y) ? h : v;
        // Example: with d = (100, 40) the choice is right, but if the last move was left the focus
        // is bouncing, so it goes along y instead. The next test cannot undo this, because a
        // horizontal last move has no y part. A zero offset on the other axis keeps the first
        // choice.
        if (d.y != 0 && dir.x != 0 && dir.x == -lastDir_.x) dir = v;
        if (d.x != 0 && dir.y != 0 && dir.y == -lastDir_.y) dir = h;
    }
    lastDir_ = dir;
    events->navigate(dir);
    ++movesForTarget_;
    ++focusMoves;
    return false;
}

// The bot is added on the first race and kept, then only enabled and disabled; botLevel is read
// just that once, so later changes do not reach it.
void MenuPilot::driving(bool on) {
    auto* driver = gameObject().getComponent<RaceBot>();
    if (on && !driver) {
        driver = &gameObject().addComponent<RaceBot>();
        driver->level = botLevel;
    }
    if (driver) driver->setEnabled(on);
}

// Whatever manager is absent leaves its fields at their defaults. The credited coins and xp are
// not known here; actOnPage() fills them in after the main menu button is pressed.
void MenuPilot::readResults() {
    game::GamePlay* gp = game::GamePlay::Existing();
    game::UIManager* ui = game::UIManager::Existing();
    RunRecord r;
    // Without a GamePlay the result also reads "time".
    r.result = gp && gp->CarHealth() <= 0 ? "health" : "time";
    if (ui && ui->data4UI) r.distance = ui->data4UI->InterfaceDistance();
    r.coinsCollected = gp ? gp->CoinsCollected() : 0;
    if (game::MissionMan* m = game::MissionMan::Existing()) {
        if (const game::GameMission* mission = m->CurrentMission()) {
            r.missionType = std::string(game::toString(mission->type));
            r.missionProgress = mission->currState;
            r.missionTarget = mission->targetState;
            r.missionDone = mission->isDone;
        }
    }
    r.advertContinues = advertContinues_;
    if (const game::ObjectsPool* pools = game::ObjectsPool::Existing()) {
        for (int t = 0; t < static_cast<int>(game::ObjectType::Count); ++t) {
            if (const game::Pool* pool = pools->PoolOf(static_cast<game::ObjectType>(t)))
                r.pooledObjects += pool->Count();
        }
    }
    records.push_back(r);
}

void MenuPilot::actOnPage(std::string_view page) {
    if (page == "Results") {
        game::InGameUIPage* hud = game::UIManager::Existing()->inGamePage.get();
        game::GameOverPage* results = hud ? hud->gameOverPage.get() : nullptr;
        if (!results) return;
        if (shown(results->saveMePanel.get())) {
            // One second chance a run for watching a video, when the offer is there.
            engine::Button* advert = buttonAt("HudCanvas/HUD/Results/SaveMe/WatchAdvert");
            if (advert && advertContinues_ == 0) {
                // Counted only on the actual press, so the steps of focus before it keep heading
                // for the advert. A second offer in the same run is declined.
                if (pressByFocus(advert)) ++advertContinues_;
                return;
            }
            pressByFocus(buttonAt("HudCanvas/HUD/Results/SaveMe/NoThanks"));
            return;
        }
        // Negative means the wait has not begun. It starts at the first action that finds the
        // second-chance panel gone, not when the page appears.
        if (resultsSince_ < 0) resultsSince_ = now(engine());
        if (now(engine()) - resultsSince_ < kReadResultsSeconds) return;
        // This branch runs again for each focus move towards the main menu button; the flag keeps
        // it to one record per run.
        if (!runRecorded_) {
            readResults();
            runRecorded_ = true;
        }
        if (pressByFocus(buttonAt("HudCanvas/HUD/Results/Results/MainMenu"))) {
            const game::GameOverPage::Credit& c = results->LastCredit();
            // The record exists by now, since runRecorded_ is set only after readResults() has
            // added one.
            records.back().coinsCredited = c.coins + c.missionReward;
            records.back().xpCredited = c.xp;
        }
        return;
    }
    resultsSince_ = -1;
    // Seeing any other page ends the visit, even a popup over the garage, after which an upgrade
    // is tried again.
    if (page != "Garage") upgradeTried_ = false;
    if (page != "BuyBooster") boosterTried_ = false;
    if (page == "InGame") {
        runRecorded_ = false;
        return;
    }
    if (page == "BuyBooster") {
        runRecorded_ = false;
        // Reset here and not on "InGame": a continued run shows that page again, and resetting
        // there would allow a second video in the same run.
        advertContinues_ = 0;
        onBoosterShop();
    } else if (page == "LandingPage") {
        onLanding();
    } else if (page == "Garage") {
        onGarage();
    } else if (page == "DailyBonus" && dailyBonus.empty()) {
        // Offered on arrival: today's bonus has not been claimed.
        game::UIManager* ui = game::UIManager::Existing();
        // The balance is compared around the submit, so the bonus counts as claimed only if the
        // coins have risen by the time the press returns. Once dailyBonus is set, this page is
        // just closed by the last branch.
        const int before = game::PlayerDataPersistant::Instance().Coins();
        engine::Button* claim = findButton(ui ? ui->dailyBonusPage.get() : nullptr, "Claim");
        if (!claim) {
            dailyBonus = "already claimed";
            ui->OnBack();
        } else if (pressByFocus(claim)) {
            dailyBonus = game::PlayerDataPersistant::Instance().Coins() > before
                             ? "claimed"
                             : "already claimed";
        }
    } else if (page == "GameMode") {
        pressByFocus(buttonAt("MenuCanvas/GameModePage/OneWay"));
    } else if (page == "Map") {
        pressByFocus(buttonAt("MenuCanvas/MapPage/World0"));
    } else if (page == "QuitPage") {
        pressByFocus(buttonAt("MenuCanvas/QuitPage/Card/No"));
    } else if (page == "Popup" || page == "Pause" || page == "DailyBonus") {
        if (game::UIManager* ui = game::UIManager::Existing()) ui->OnBack();
    }
}

void MenuPilot::onLanding() {
    // No bonus was offered on arrival: today's is claimed already.
    if (dailyBonus.empty()) dailyBonus = "already claimed";
    // Runs are counted by recorded results, so zero or fewer quits at the first landing page.
    if (static_cast<int>(records.size()) >= runs) {
        engine().application().quit();
        return;
    }
    pressByFocus(buttonAt("MenuCanvas/LandingPage/Play"));
}

void MenuPilot::onGarage() {
    game::UIManager* ui = game::UIManager::Existing();
    auto* garage = ui ? pageComponent<game::UIGaragePage>(ui->garagePage) : nullptr;
    if (!upgradeTried_ && garage) {
        // One step of the first stat that has room, when the coins allow.
        engine::Button* upgrade = nullptr;
        if (game::PlayerDataPersistant::Instance().CanAfford(
                game::UIGaragePage::CAR_UPGRADE_COST)) {
            for (const auto& row : garage->BarData()) {
                if (row && row->Progress() < game::UIGaragePage::MAX_PROGRESS) {
                    upgrade = findButton(&row->gameObject(), "Upgrade");
                    if (upgrade) break;
                }
            }
        }
        // Nothing to buy also counts as tried; otherwise the flag waits for the press. Either way
        // Play is left for a later action.
        if (!upgrade || pressByFocus(upgrade)) upgradeTried_ = true;
        return;
    }
    pressByFocus(buttonAt("MenuCanvas/GaragePage/Play"));
}

void MenuPilot::onBoosterShop() {
    game::UIManager* ui = game::UIManager::Existing();
    auto* shop = ui ? pageComponent<game::BoosterManager>(ui->getBoosterPage) : nullptr;
    if (!shop) return;
    if (!boosterTried_) {
        // The first booster not yet bought that the coins pay for.
        const auto& prices = game::GameSetup::Instance().boostersPrices;
        engine::Button* buy = nullptr;
        for (const auto& b : shop->boosters) {
            // An empty slot gets an index past the end, so the range test below skips it before b
            // is dereferenced.
            const auto type = b ? static_cast<size_t>(b->type) : prices.size();
            if (type >= prices.size() || b->equipped || !b->infoBuyBtn) continue;
            if (!game::PlayerDataPersistant::Instance().CanAfford(prices[type])) continue;
            buy = b->infoBuyBtn.get();
            break;
        }
        if (!buy || pressByFocus(buy)) boosterTried_ = true;
        return;
    }
    if (shop->PlayButton && shop->PlayButton->interactable) pressByFocus(shop->PlayButton.get());
}

void MenuPilot::update() {
    const std::string_view page = visiblePage();
    notePage(page);
    // Done on every frame, ahead of the advert and pacing checks, so the bot stops as soon as the
    // race is no longer the page on top.
    driving(page == "InGame");
    // An advert over the game takes every press; the pilot watches it to its end.
    if (engine().ads().showing()) return;
    if (now(engine()) < nextActionAt_) return;
    // Counted from now rather than from the previous due time, so a long advert is not followed by
    // a burst of actions.
    nextActionAt_ = now(engine()) + kThinkSeconds;
    actOnPage(page);
}

}  // namespace harness
