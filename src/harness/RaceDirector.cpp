#include "harness/RaceDirector.h"

#include <algorithm>

#include "content/Templates.h"
#include "engine/app/Engine.h"
#include "engine/app/RoleRef.h"
#include "engine/base/Log.h"
#include "engine/events/Events.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/base/GameEvents.h"
#include "game/base/GameSetup.h"
#include "game/base/TrafficDirection.h"
#include "game/effects/TankOperation.h"
#include "game/race/GameCore.h"
#include "game/race/GamePlay.h"
#include "game/track/LevelRoot.h"
#include "game/traffic/ObjectsPool.h"
#include "game/traffic/SpawnManager.h"
#include "game/ui/BoosterManager.h"
#include "game/ui/UIGaragePage.h"
#include "game/ui/UIManager.h"
#include "game/vehicles/PlayerDynamics.h"
#include "harness/DrivingScript.h"
#include "harness/LookaheadDriver.h"
#include "harness/RaceBot.h"
#include "math/GameUtils.h"

namespace harness {

using State = game::GamePlay::GameplayStates;

namespace {
// The HUD shows the mission for 3.1 s, then counts down 3 s; the car gets its top speed back
// at the end of the countdown.
constexpr float kCountdownEnd = 6.1f;
constexpr float kGatesAhead = 400;
constexpr float kGatesBehind = 60;
}  // namespace

void RaceDirector::registerEvents(engine::EventTable& t) {
    t.on(game::GameEvents::OnTimeEnded, &RaceDirector::OnTimeEnded);
    t.on(game::GameEvents::OnBonusCollected, &RaceDirector::OnBonusCollected);
}

void RaceDirector::OnBonusCollected(const game::BonusData& data) {
    const auto kind = static_cast<size_t>(data.type);
    if (kind < pickups.size()) ++pickups[kind];
}

std::map<std::string, int> RaceDirector::PoolSizes() const {
    std::map<std::string, int> sizes;
    game::ObjectsPool* pools = game::ObjectsPool::Existing();
    if (!pools) return sizes;
    for (int t = 0; t < static_cast<int>(game::ObjectType::Count); ++t) {
        const auto type = static_cast<game::ObjectType>(t);
        if (const game::Pool* pool = pools->PoolOf(type))
            sizes[std::string(game::toString(type))] = pool->Count();
    }
    return sizes;
}

int RaceDirector::TrafficSpawned() const {
    game::SpawnManager* spawner = engine::findRole<game::SpawnManager>();
    return spawner ? spawner->trafficSpawned : 0;
}

int RaceDirector::PoliceSpawned() const {
    game::SpawnManager* spawner = engine::findRole<game::SpawnManager>();
    return spawner ? spawner->policeSpawned : 0;
}

int RaceDirector::PoliceRams() const {
    game::SpawnManager* spawner = engine::findRole<game::SpawnManager>();
    return spawner ? spawner->policeRams : 0;
}

void RaceDirector::OnTimeEnded() {
    game::GamePlay* gp = game::GamePlay::Existing();
    result = gp && gp->CarHealth() <= 0 ? "health" : "time";
}

void RaceDirector::start() {
    // Room for a long run, so that a race frame allocates nothing to report it.
    timeAdded.reserve(256);
    skyChangeTimes.reserve(256);
    nitroTimes.reserve(256);
    startRoutine(requestRun());
}

engine::Routine RaceDirector::requestRun() {
    game::GamePlay* gp = game::GamePlay::Instance();
    game::GameCore* core = game::GameCore::Instance();
    game::UIManager* ui = game::UIManager::Instance();
    if (!core || !gp || !ui) co_return;
    if (auto* spawner = gp->gameObject().getComponent<game::SpawnManager>()) {
        if (noTraffic) {
            engine().destroy(spawner);
        } else if (gatesEvery > 0) {
            spawner->placeCheckpoints = false;  // the gates are the test's own
        }
    }
    co_await engine::WaitUntil{[gp] { return !gp->IsLoadingLevel(); }};
    // As a player would: the garage picks the car, the map the world, and the booster shop
    // starts the run.
    // A new day's bonus greets the player on the landing page; a test drive closes it.
    if (engine::GameObject* daily = ui->dailyBonusPage.get()) daily->setActive(false);
    ui->ShowPage(game::UIPages::Garage);
    if (engine::GameObject* page = ui->garagePage.get()) {
        // A test drive: any car of the configuration, owned or not. The booster shop makes the
        // car this page shows; a layout without the page gets one here.
        auto* shown = page->getComponent<game::UIGaragePage>();
        if (!shown) shown = &page->addComponent<game::UIGaragePage>();
        shown->SetCurrCarID(car);
    }
    if (mode >= 0) core->SetAskUserDir(static_cast<game::TrafficDirection>(mode));
    core->SetCurrentWorld(world);
    ui->ShowPage(game::UIPages::BuyBooster);
    engine::GameObject* shopPage = ui->getBoosterPage.get();
    auto* shop = shopPage ? shopPage->getComponent<game::BoosterManager>() : nullptr;
    if (!shop) co_return;
    // By reference: the frame keeps the handle (a capture that owns one trips the compiler's
    // coroutine temporaries).
    engine::Ref<game::BoosterManager> shopRef(shop);
    co_await engine::WaitUntil{[&shopRef] { return !shopRef || shopRef->ReadyToPlay(); }};
    if (shopRef) shopRef->OnClickedPlay();
}

void RaceDirector::runShown() {
    started = true;
    startRoutine(countdown());
    nextGateZ_ = gatesEvery;
    if (bot) {
        auto* driver = gameObject().getComponent<RaceBot>();
        if (!driver) driver = &gameObject().addComponent<RaceBot>();
        driver->level = *bot;
        return;
    }
    // Without a player the driving script takes the wheel once the countdown is over.
    if (scriptedDriving || engine().headless()) {
        auto* driver = gameObject().getComponent<engine::ScriptedInputPlayer>();
        if (!driver) driver = &gameObject().addComponent<engine::ScriptedInputPlayer>();
        DrivingScriptOptions options;
        options.start = kCountdownEnd;
        // On an empty road the script weaves; in traffic the lookahead driver steers.
        if (!noTraffic) options.tapsPerSwing = 0;
        driver->play(drivingScript(options), engine().time().realtimeSinceStartup());
        if (!noTraffic && !gameObject().getComponent<LookaheadDriver>())
            gameObject().addComponent<LookaheadDriver>();
    }
}

engine::Routine RaceDirector::countdown() {
    co_await engine::WaitForSecondsRealtime{kCountdownEnd};
    game::GamePlay* gp = game::GamePlay::Existing();
    // The run has begun (and counted its charges from zero): hand out the ones asked for.
    if (gp && nitro > 0) gp->SetNitroCounter(nitro);
}

void RaceDirector::placeGates(float carZ) {
    if (gatesEvery <= 0) return;
    engine::GameObject* tpl = engine().findTemplate(content::kCheckpointGateTemplate);
    if (!tpl) return;
    game::LevelRoot* root = game::LevelRoot::Existing();
    while (nextGateZ_ < carZ + kGatesAhead) {
        // Reuse a gate the car has left behind; a reused gate is re-armed on activation.
        engine::GameObject* gate = nullptr;
        for (auto& ref : gates_) {
            if (ref && ref->transform().position().z < carZ - kGatesBehind) {
                gate = ref.get();
                break;
            }
        }
        if (!gate) {
            gate = &engine().instantiate(*tpl, root ? &root->gameObject() : nullptr);
            gates_.emplace_back(gate);
        }
        gate->setActive(false);
        gate->transform().setPosition({0, 0, nextGateZ_});
        gate->setActive(true);
        nextGateZ_ += gatesEvery;
    }
}

float RaceDirector::distance() const {
    game::GamePlay* gp = game::GamePlay::Existing();
    engine::GameObject* player = gp ? gp->PlayerObject() : nullptr;
    auto* dynamics = player ? player->getComponent<game::PlayerDynamics>() : nullptr;
    return dynamics ? dynamics->Distance() : 0.0f;
}

void RaceDirector::update() {
    game::GamePlay* gp = game::GamePlay::Existing();
    if (!gp) return;
    if (!started) {
        game::UIManager* ui = game::UIManager::Existing();
        if (ui && ui->IsHudActive() && gp->PlayerObject()) runShown();
        if (!started) return;
    }
    // The sky the run starts under is the reference; each change after it is an ambience.
    const std::string& sky = engine().render().currentSkyMaterial();
    if (!skySeen_) {
        skySeen_ = true;
        lastSky_ = sky;
    } else if (sky != lastSky_) {
        lastSky_ = sky;
        ++skyChanges;
        skyChangeTimes.push_back(engine().time().realtimeSinceStartup());
    }
    engine::GameObject* player = gp->PlayerObject();
    auto* dynamics = player ? player->getComponent<game::PlayerDynamics>() : nullptr;
    if (dynamics) {
        topSpeedKmh = std::max(topSpeedKmh, dynamics->Speed() * Tessel::GameUtils::ToKmh);
        placeGates(player->transform().position().z);
        if (scriptedDriving && gp->Gameplaystarted()) fireTank(*player);
        if (lastLane_ >= 0 && dynamics->currentLane != lastLane_) ++laneChanges;
        lastLane_ = dynamics->currentLane;
    }
    // The pools have what a run needs once it is under way; they must not grow after that.
    if (!poolsMeasured_ && gp->Gameplaystarted()) {
        poolsMeasured_ = true;
        poolSizesStart = PoolSizes();
    }
    const bool nitroOn = gp->IsNitroActive();
    if (nitroOn && !nitroWasOn_)
        nitroTimes.push_back(static_cast<float>(engine().time().realtimeSinceStartup()));
    nitroWasOn_ = nitroOn;
    // Each checkpoint moves the counter on; the gain is what the clock added.
    if (gp->CheckpointCounter() > lastCounter_ && lastCounter_ > 0) {
        ++checkpoints;
        timeAdded.push_back(gp->LastCheckpointGain());
    }
    lastCounter_ = gp->CheckpointCounter();
}

void RaceDirector::fireTank(engine::GameObject& player) {
    // Nobody presses the fire button in a scripted run; the tank shoots on a beat instead.
    if (!player.getComponent<game::TankOperation>()) return;
    const double now = engine().time().time();
    if (now < nextShot_) return;
    nextShot_ = now + kTankFireEvery;
    engine::send(&player, game::GameEvents::FireTank);
}

}  // namespace harness
