// A small race scene: the level root with the gameplay object, a world template with a track,
// a car template, the camera, the UI root and the services the race controller talks to, all
// stand-ins that record into the fixture's journal. After construction one frame has run, so
// the race sits in Offgame with the default car, as after start-up.
#pragma once

#include "game/base/GameSetup.h"
#include "game/base/TimeManager.h"
#include "game/race/GameCore.h"
#include "game/race/GamePlay.h"
#include "game/race/PlayerDataPersistant.h"
#include "game/support/RaceFakes.h"
#include "game/track/LevelRoot.h"
#include "support/EngineFixture.h"

namespace race_fakes {

// The records are built by copying: both cars start from one CarData, and w1 and w2 start from w0,
// so a field that isn't set again keeps the first value. All three worlds therefore need 0 xp and
// 0 coins, and a change to w0 reaches the other two. The worlds differ in traffic direction and
// lanes: 5 one-way, 4 two-way, 3 where the user is asked.
inline game::GameSetup raceSetup() {
    game::GameSetup s;
    game::GameSetup::CarData car;
    car.car = "TestCar";
    car._name = "Test";
    s.GameCars = {car, car};
    // Edits the copy inside the vector, so the first car keeps the default cost and only the
    // second costs 500.
    s.GameCars[1]._name = "Second";
    s.GameCars[1].cost = 500;
    game::GameSetup::WorldInfo w0;
    w0.worldName = "Zero";
    w0.trafficDirection = game::TrafficDirection::OneWay;
    w0.laneCount = 5;
    w0.xpNeededToUnlock = 0;
    w0.coinsNeededToUnlock = 0;
    game::GameSetup::WorldInfo w1 = w0;
    w1.worldName = "One";
    w1.trafficDirection = game::TrafficDirection::TwoWay;
    w1.laneCount = 4;
    w1.includeRoadBlock = true;
    game::GameSetup::WorldInfo w2 = w0;
    w2.worldName = "Two";
    w2.trafficDirection = game::TrafficDirection::AskUser;
    w2.laneCount = 3;
    w2.trafficPrefabs.obj_Prefab = {"TrafficCar"};
    s.worldInfo = {w0, w1, w2};
    return s;
}

class RaceTest : public testing_support::EngineTest {
  protected:
    explicit RaceTest(engine::EngineConfig config = defaultConfig()) : EngineTest(config) {
        // The setup and the stored player data are replaced before the first object is made, so no
        // component added below can meet what an earlier test left.
        game::GameSetup::SetInstance(raceSetup());
        game::PlayerDataPersistant::ResetInstance();
        make("TimeManager").addComponent<game::TimeManager>();

        engine::GameObject& services = make("Services");
        sounds = &services.addComponent<FakeSounds>(&j);
        boosters = &services.addComponent<FakeBoosters>(&j);
        missions = &services.addComponent<FakeMissions>();
        stats = &services.addComponent<FakeStats>(&j);
        pools = &services.addComponent<FakePools>(&j);

        engine::GameObject& ui = make("UIRoot");
        pages = &ui.addComponent<FakePages>(&j);
        hud = &ui.addComponent<FakeHud>();
        ui.addComponent<Recorder>(&j, "ui");

        engine::GameObject& camera = make("MainCamera");
        camera.setTag("MainCamera");
        // The local object reference hides the member of the same name, hence the explicit this.
        this->camera = &camera.addComponent<FakeCamera>(&j);
        camera.addComponent<Recorder>(&j, "camera");

        engine::GameObject& root = make("LevelRoot");
        root.addComponent<game::LevelRoot>();
        root.addComponent<Recorder>(&j, "level");
        engine::GameObject& gameplay = make("GamePlay", &root);
        traffic = &gameplay.addComponent<FakeTraffic>(&j);
        gp = &gameplay.addComponent<game::GamePlay>();
        gameplay.addComponent<Recorder>(&j, "gameplay");

        carTemplate = &eng().createTemplate("TestCar");
        carTemplate->addComponent<FakeCar>(&j);
        carTemplate->addComponent<Recorder>(&j, "car");
        engine::GameObject& world = eng().createTemplate("TestWorld");
        world.addComponent<FakeTrack>(&j);
        world.addComponent<Recorder>(&j, "env");
        gp->car1 = carTemplate;

        engine::GameObject& coreObject = make("GameCore");
        // Kept inactive while the component is added, so that gameWorldPrefab is set before the
        // activation that builds the world from it.
        coreObject.setActive(false);
        core = &coreObject.addComponent<game::GameCore>();
        core->gameWorldPrefab = &world;
        coreObject.setActive(true);  // creates world 0 and preloads it
        frame();
        // Drops what start-up recorded, so a test reads only the entries it caused itself.
        j.lines.clear();
    }

    game::TimeSource& master() { return game::TimeManager::Instance()->MasterSource(); }
    // Asks the race for its player object on each call instead of keeping a pointer; null while
    // there is no player or when it carries no FakeCar.
    FakeCar* car() {
        engine::GameObject* p = gp->PlayerObject();
        return p ? p->getComponent<FakeCar>() : nullptr;
    }
    engine::GameObject* environment() { return eng().find("THISISWORLD0"); }
    // Puts the race where a run is under way: HUD shown, states driven, clock started.
    void startRun() {
        pages->hudActive = true;
        // Racing is entered twice, here and again after Start and ReadyToRace; the clock calls
        // follow the second entry.
        gp->ChangeState(game::GamePlay::GameplayStates::Racing);
        gp->ChangeState(game::GamePlay::GameplayStates::Start);
        gp->ChangeState(game::GamePlay::GameplayStates::ReadyToRace);
        gp->ChangeState(game::GamePlay::GameplayStates::Racing);
        gp->OnInitGameplayTime();
        gp->RaceStarted();
        // The entries of the state changes above are dropped too, so a test's journal begins with
        // the run under way.
        j.lines.clear();
    }
    // Counts 60 frames to a second and rounds to the nearest: 0.33 s is 19.8, plus 0.5 is 20.3, so
    // 20 frames where plain truncation would run 19.
    void seconds(float s) { frame(static_cast<int>(s * 60.0f + 0.5f)); }

    // Borrowed pointers to components on scene objects; the fixture never deletes them.
    FakeSounds* sounds = nullptr;
    FakeBoosters* boosters = nullptr;
    FakeMissions* missions = nullptr;
    FakeStats* stats = nullptr;
    FakePools* pools = nullptr;
    FakePages* pages = nullptr;
    FakeHud* hud = nullptr;
    FakeCamera* camera = nullptr;
    FakeTraffic* traffic = nullptr;
    game::GamePlay* gp = nullptr;
    game::GameCore* core = nullptr;
    // The template that gp->car1 points to, not the car in play; car() finds that one.
    engine::GameObject* carTemplate = nullptr;
};

}  // namespace race_fakes
