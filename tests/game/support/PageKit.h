// The menu pages on top of the race fixture: the page manager on a UI root with every page of
// its table as a child (plain objects, and the garage), the popup holder with four popups and
// three input-mode toggles, two coin labels and a screen list (the landing page, the garage).
// The page manager plays the pages' role instead of the fake. After construction the first frame has run: the
// landing page's screen shows, every other page is hidden.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/events/EventTable.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/support/RaceFixture.h"
#include "game/ui/GameOverPage.h"
#include "game/ui/InGameUIPage.h"
#include "game/ui/LandingPage.h"
#include "game/ui/PopupsMan.h"
#include "game/ui/Tgl.h"
#include "game/ui/UIGaragePage.h"
#include "game/ui/UIManager.h"

namespace page_kit {

using testing_support::Journal;

// Writes "label:Event" for the events of the menu flow that reach its object.
class FlowLog : public engine::Component {
  public:
    FlowLog(Journal* j, std::string l) : journal(j), label(std::move(l)) {}
    Journal* journal;
    std::string label;

    static void registerEvents(engine::EventTable& t) {
        namespace E = game::GameEvents;
        t.on(E::RaceStarted, &FlowLog::raceStarted);
        t.on(E::OnSlideshowEvent, &FlowLog::slideshow);
        t.on(E::OnResetCameraEvent, &FlowLog::resetCamera);
        t.on(E::OnChangeVehicleSpawnData, &FlowLog::spawnData);
        t.on(E::OnUpdateGameplayTime, &FlowLog::timeAdded);
        t.on(E::OnCheckpointEnter, &FlowLog::checkpoint);
        t.on(E::ReactivatePlayer, &FlowLog::reactivate);
    }

  private:
    void add(const char* what) { journal->add(label + ":" + what); }
    void raceStarted() { add("RaceStarted"); }
    void slideshow() { add("OnSlideshowEvent"); }
    void resetCamera() { add("OnResetCameraEvent"); }
    void spawnData() { add("OnChangeVehicleSpawnData"); }
    void timeAdded(bool justStarted) {
        add(justStarted ? "OnUpdateGameplayTime(1)" : "OnUpdateGameplayTime(0)");
    }
    void checkpoint() { add("OnCheckpointEnter"); }
    void reactivate() { add("ReactivatePlayer"); }
};

class PageTest : public race_fakes::RaceTest {
  protected:
    explicit PageTest(engine::EngineConfig config = defaultConfig()) : RaceTest(config) {
        game::UIManager::mainMenu = false;  // the first frame must set it
        pages->setEnabled(false);           // the page manager plays the pages' role
        gp->gameObject().addComponent<FlowLog>(&j, "gameplay");
        camera->gameObject().addComponent<FlowLog>(&j, "camera");
        carTemplate->addComponent<FlowLog>(&j, "car");
        if (engine::GameObject* car = gp->PlayerObject()) car->addComponent<FlowLog>(&j, "car");

        root = &make("UI");
        ui = &root->addComponent<game::UIManager>();
        garage = &page("Garage");
        garagePage = &garage->addComponent<game::UIGaragePage>();
        hud = &page("Hud");
        hudPage = &hud->addComponent<game::InGameUIPage>();
        results = &make("Results", hud);
        results->setActive(false);
        hudPage->gameOverPage = &results->addComponent<game::GameOverPage>();
        for (int i = 0; i < 3; ++i) {
            hudPage->inputModeUI.emplace_back(&make("Controls" + std::to_string(i), hud));
        }
        map = &page("Map");
        quit = &page("QuitDialog");
        booster = &page("Booster");
        landing = &page("Landing");
        gameMode = &page("GameMode");
        daily = &page("DailyBonus");
        buildPopups();

        ui->garagePage = garage;
        ui->inGamePage = hudPage;
        ui->mapPage = map;
        ui->QuitPanelMode = quit;
        ui->getBoosterPage = booster;
        ui->landingPage = &landing->addComponent<game::LandingPage>();
        ui->gameModePage = gameMode;
        ui->dailyBonusPage = daily;
        ui->popupsMan = popups;
        // Screen 0 is the landing page's, screen 1 the garage's.
        ui->gameScreens = {landing, garage};
        for (const char* name : {"CoinsTop", "CoinsStore"}) {
            labels.push_back(&make(name, root).addComponent<engine::Text>());
            ui->coinCountText.emplace_back(labels.back());
        }
        ui->onPageShown([this](game::UIPages p) { j.add("page:" + std::string(toString(p))); });
        frame();
        j.lines.clear();
    }
    ~PageTest() override { game::UIManager::mainMenu = true; }

    // A page of the table: a child of the UI root, hidden until shown.
    engine::GameObject& page(const std::string& name) {
        engine::GameObject& o = make(name, root);
        o.setActive(false);
        return o;
    }

    void buildPopups() {
        holder = &page("Popups");
        popups = &holder->addComponent<game::PopupsMan>();
        for (const char* name : {"Options", "Ranks", "Social", "Store"}) {
            popups->popups.emplace_back(&make(name, holder));
        }
        engine::GameObject& options = *popups->popups[0];
        pauseButtons = &make("ResumeQuit", &options);
        popups->gamePauseBtns = pauseButtons;
        for (int i = 0; i < 3; ++i) {
            engine::GameObject& t = make("Mode" + std::to_string(i), &options);
            images.push_back(&t.addComponent<engine::Image>());
            popups->tgls.emplace_back(&t.addComponent<game::Tgl>());
        }
    }

    // The table's pages by name.
    std::map<std::string, engine::GameObject*> tablePages() const {
        return {{"garage", garage},   {"hud", hud},           {"map", map},
                {"popups", holder},   {"quit", quit},         {"booster", booster},
                {"landing", landing}, {"gameMode", gameMode}, {"daily", daily}};
    }
    std::set<std::string> shown() const {
        std::set<std::string> names;
        for (const auto& [name, o] : tablePages()) {
            if (o->activeSelf()) names.insert(name);
        }
        return names;
    }
    void showOnly(const std::set<std::string>& names) {
        for (const auto& [name, o] : tablePages())
            o->setActive(names.count(name) > 0);
    }
    std::set<std::string> allPages() const {
        std::set<std::string> names;
        for (const auto& entry : tablePages())
            names.insert(entry.first);
        return names;
    }

  public:
    // Reached from the tables of cases, outside the fixture.
    engine::GameObject* root = nullptr;
    game::UIManager* ui = nullptr;
    engine::GameObject *garage = nullptr, *hud = nullptr, *results = nullptr, *map = nullptr,
                       *quit = nullptr, *booster = nullptr, *landing = nullptr, *gameMode = nullptr,
                       *daily = nullptr, *holder = nullptr, *pauseButtons = nullptr;
    game::UIGaragePage* garagePage = nullptr;
    game::InGameUIPage* hudPage = nullptr;
    game::PopupsMan* popups = nullptr;
    std::vector<engine::Image*> images;  // of the input-mode toggles
    std::vector<engine::Text*> labels;
};

}  // namespace page_kit
