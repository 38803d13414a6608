// A road for the traffic tests: the level root with the gameplay object and its spawner, a
// player car that the test moves (its controller switched off), and stand-ins for the race
// controller's rules, the world, the coin counter, the effects and a pool that copies templates
// and records what it hands out and gets back. One physics step per frame.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/RoleRef.h"
#include "engine/events/Events.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/base/GameSetup.h"
#include "game/base/TimeManager.h"
#include "game/base/links/RaceCoins.h"
#include "game/base/links/RaceEffects.h"
#include "game/base/links/RacePools.h"
#include "game/base/links/RaceRules.h"
#include "game/base/links/RaceWorld.h"
#include "game/pickups/BonusActivity.h"
#include "game/support/RaceFakes.h"
#include "game/track/LevelRoot.h"
#include "game/traffic/OpponentDynamics.h"
#include "game/traffic/SpawnManager.h"
#include "game/vehicles/PlayerDynamics.h"
#include "support/EngineFixture.h"

namespace traffic_kit {

using game::ObjectType;
using Tessel::Vector3G;

// Used both as the engine's fixed step and as the divisor in seconds(), so the two must stay the
// same value.
constexpr float kDt = 1.0f / 60.0f;
// Turns a lane fraction into an x position: the outer lanes at -0.75 and 0.75 lie at -6.5625 and
// 6.5625.
constexpr float kLaneScale = 8.75f;

// Reports a race that is always under way. The public fields are the switches: a test sets them,
// and the overrides read them back on the next call.
class FakeRules : public engine::Component, public game::RaceRules {
  public:
    using Roles = engine::RoleList<game::RaceRules>;
    // Indexed by lane number; with the default, no lane counts as the wrong direction.
    std::array<bool, 8> wrongLanes{};
    bool magnet = false, nitro = false;
    int health = 3;

    game::GameplayStates GameState() const override { return game::GameplayStates::Racing; }
    bool Gameplaystarted() const override { return true; }
    int CarHealth() const override { return health; }
    void SetCarHealth(int h) override { health = h; }
    // Requests are only counted; no police car is made.
    int policeRequests = 0;
    void SpawnPoliceCar() override { ++policeRequests; }
    // The bounds are tested before the array is read, so lane -1 or lane 8 answers false instead
    // of indexing outside the eight entries.
    bool IsInWrongDirection(int lane) override {
        return lane >= 0 && lane < static_cast<int>(wrongLanes.size()) &&
               wrongLanes[static_cast<size_t>(lane)];
    }
    bool IsMagnetActive() const override { return magnet; }
    bool IsNitroActive() const override { return nitro; }
    float CollisionProtectionTime() const override { return 1; }
    // Code under test gets no camera and no rules object from here, so whatever uses them must
    // cope with null.
    engine::GameObject* MainCamera() override { return nullptr; }
    engine::GameObject* RulesObject() override { return nullptr; }
    void UpdateRunParameter(game::RunParameters, int) override {}
    void SetCurrentRunScore(int) override {}
};

// The lanes spread from -0.75 to 0.75 as the world core spreads them.
class FakeWorld : public engine::Component, public game::RaceWorld {
  public:
    using Roles = engine::RoleList<game::RaceWorld>;
    game::GameSetup::WorldInfo info;
    std::vector<float> lanes;
    float scale = 1.125f;

    // Sets the lane count, the direction and the fractions together, which keeps info and lanes in
    // step; changing info.laneCount alone would leave the old fractions. Needs n of at least 2,
    // because the spacing divides by n - 1. Five lanes are 0.375 apart: -0.75, -0.375, 0, 0.375,
    // 0.75. Four are 0.5 apart: -0.75, -0.25, 0.25, 0.75.
    void setLanes(int n, game::TrafficDirection direction) {
        info.laneCount = n;
        info.trafficDirection = direction;
        lanes.assign(static_cast<size_t>(n), 0.0f);
        for (int i = 0; i < n; ++i)
            lanes[static_cast<size_t>(i)] = 1.5f / static_cast<float>(n - 1) * i - 0.75f;
    }
    // The x a test expects for a lane: lane 3 of 5 is 0.375 * 8.75 = 3.28125. The index isn't
    // checked, so the lane must exist.
    float laneX(int lane) const { return lanes[static_cast<size_t>(lane)] * kLaneScale; }

    // Hands out the member itself, so a change made through this reference stays for later
    // callers.
    game::GameSetup::WorldInfo& CurrentWorldInfo() override { return info; }
    std::string TrackObjectName() const override { return "THISISWORLD0"; }
    float CurrScaleValue() override { return scale; }
    int CurrentWorld() const override { return 0; }
    const std::vector<float>& Lanes() const override { return lanes; }
    engine::GameObject* DefaultEndlessBlock() override { return nullptr; }
};

// Keeps the number of calls apart from the sum of coins, so one call for 10 differs from ten calls
// for 1. The position and the flag are ignored.
class FakeCoins : public engine::Component, public game::RaceCoins {
  public:
    using Roles = engine::RoleList<game::RaceCoins>;
    int calls = 0, coins = 0;
    void OnCoinsForCollision(const Vector3G&, int howMany, bool) override {
        ++calls;
        coins += howMany;
    }
};

// Copies the template of a type on request (or hands back one that was returned) and records
// every request, return and effect.
class TemplatePools : public engine::Component, public game::RacePools, public game::RaceEffects {
  public:
    using Roles = engine::RoleList<game::RacePools, game::RaceEffects>;
    // Count serves as the array size, which holds as long as it stays the last enumerator and the
    // others run from 0 without gaps.
    static constexpr size_t kTypes = static_cast<size_t>(ObjectType::Count);

    // A type that was never added stays null, and RequestObject then hands out nothing.
    std::array<const engine::GameObject*, kTypes> templates{};
    // Inactive objects waiting for reuse, one list per type.
    std::array<std::vector<engine::GameObject*>, kTypes> spare;
    // Logs that only grow: an object that is handed out, returned and handed out again stands in
    // handedOut twice.
    std::vector<std::pair<ObjectType, engine::GameObject*>> handedOut, returned;
    std::vector<ObjectType> effects;  // attached and at a point, in order
    int explosionReleases = 0;

    // Keeps only the address, so the template must outlive the pool. Adding a type again replaces
    // its template for new copies, but spares of the old one are still handed out first.
    void add(ObjectType t, const engine::GameObject& tpl) { templates[index(t)] = &tpl; }
    // Counts requests that were met, not distinct objects.
    int handedOutOf(ObjectType t) const {
        int n = 0;
        for (const auto& h : handedOut)
            n += h.first == t ? 1 : 0;
        return n;
    }
    int effectsOf(ObjectType t) const {
        int n = 0;
        for (ObjectType e : effects)
            n += e == t ? 1 : 0;
        return n;
    }
    // Looks through the whole log, so it stays true after the object has been handed out again.
    bool wasReturned(const engine::GameObject* o) const {
        for (const auto& r : returned) {
            if (r.second == o) return true;
        }
        return false;
    }

    void ClearWorldPools() override {}
    void AddPools(const std::vector<game::PoolData>&) override {}
    engine::GameObject* RequestObject(ObjectType t) override {
        const engine::GameObject* tpl = templates[index(t)];
        // Leaves before the log is written: a request for an unknown type isn't recorded.
        if (!tpl) return nullptr;
        std::vector<engine::GameObject*>& free = spare[index(t)];
        engine::GameObject* o = nullptr;
        if (free.empty()) {
            o = &engine().instantiate(*tpl);
        } else {
            // The object returned last goes out first. It was switched off on its return, so it
            // has to be made active again here.
            o = free.back();
            free.pop_back();
            o->setActive(true);
        }
        handedOut.emplace_back(t, o);
        return o;
    }
    // Deactivates the object instead of destroying it, so the pointers in the logs stay usable.
    // The type must be the one it was requested with, as it picks the spare list. Each hand-out
    // allows one return: a second would list the object twice, and two later requests would share
    // it.
    void NotifyDestroyingParent(engine::GameObject& o, ObjectType t) override {
        returned.emplace_back(t, &o);
        // Vehicles get their reset message before they are switched off, while they are still
        // active; other types are put away without one.
        if (t == ObjectType::TrafficVehicle || t == ObjectType::Police)
            engine::send(&o, game::GameEvents::OnResetVehicle, engine::Delivery::Silent);
        o.setActive(false);
        spare[index(t)].push_back(&o);
    }
    void NotifyDestroyingExplosion(engine::GameObject*) override { ++explosionReleases; }
    void ReturnEffectsOf(engine::GameObject&) override {}
    void RequestEffectInPoint(const Vector3G&, const Vector3G&, ObjectType t) override {
        // Only the type is kept. RequestEffect below adds to the same list, so effectsOf counts
        // both kinds together.
        effects.push_back(t);
    }
    void EffectFinshed(engine::GameObject&) override {}
    void RequestEffect(engine::GameObject&, const Vector3G&, ObjectType t, bool) override {
        effects.push_back(t);
    }

  private:
    static size_t index(ObjectType t) { return static_cast<size_t>(t); }
};

// Writes down "OnShieldActive" as the player car hears it.
class ShieldLog : public engine::Component {
  public:
    // One entry per message in order of arrival, so both switching on and switching off can be
    // checked.
    std::vector<bool> heard;
    static void registerEvents(engine::EventTable& t) {
        t.on(game::GameEvents::OnShieldActive, &ShieldLog::onShield);
    }
    void onShield(bool on) { heard.push_back(on); }
};

class TrafficTest : public testing_support::EngineTest {
  protected:
    TrafficTest() {
        eng().time().setFixedDeltaTime(kDt);
        make("TimeManager").addComponent<game::TimeManager>();
        engine::GameObject& services = make("Services");
        rules = &services.addComponent<FakeRules>();
        world = &services.addComponent<FakeWorld>();
        // The lanes are laid out before the spawner and the vehicles exist, so none of them meets
        // an empty lane list.
        world->setLanes(5, game::TrafficDirection::OneWay);
        coins = &services.addComponent<FakeCoins>();
        pools = &services.addComponent<TemplatePools>();
        missions = &services.addComponent<race_fakes::FakeMissions>();
        sounds = &services.addComponent<race_fakes::FakeSounds>(&j);

        engine::GameObject& rootObject = make("LevelRoot");
        rootObject.addComponent<game::LevelRoot>();
        root = &rootObject;
        engine::GameObject& gameplay = make("GamePlay", &rootObject);
        spawner = &gameplay.addComponent<game::SpawnManager>();

        engine::GameObject& car = make("Player", &rootObject);
        // Inactive while it is put together, so the body, the box and the switched-off controller
        // are in place when the car comes alive below.
        car.setActive(false);
        car.setTag("Player");
        car.setLayer(eng().physics().layers().NameToLayer("Player"));
        carBody = &car.addComponent<engine::Rigidbody>();
        carBody->setMass(100);
        carBody->setUseGravity(false);
        // With height and rotation frozen and gravity off, a hit can only push the car along x and
        // z.
        carBody->setConstraints(engine::RigidbodyConstraints::FreezePositionY |
                                engine::RigidbodyConstraints::FreezeRotation);
        carBox = &car.addComponent<engine::BoxCollider>();
        carBox->setSize({2, 1.4f, 4.4f});
        carDynamics = &car.addComponent<game::PlayerDynamics>();
        carDynamics->setEnabled(false);  // the tests drive the car
        shieldLog = &car.addComponent<ShieldLog>();
        // Parked beside the road: the outermost lane centre is at 6.5625, so traffic in the lanes
        // passes far from x = 40 until a test calls movePlayer.
        car.transform().setPosition({40, 0, 0});
        car.setActive(true);
        player = &car;

        trafficTemplate = &makeVehicleTemplate("TrafficCar");
        pools->add(ObjectType::TrafficVehicle, *trafficTemplate);
        frame();
    }

    // A traffic car: 2 x 1.5 x 4.5, mass 1000, indicators with a colourable surface.
    engine::GameObject& makeVehicleTemplate(const std::string& name) {
        engine::GameObject& t = eng().createTemplate(name);
        t.setTag("Traffic");
        t.setLayer(eng().physics().layers().NameToLayer("Traffic"));
        auto& body = t.addComponent<engine::Rigidbody>();
        body.setMass(1000);
        // The fixture builds no ground, so with gravity the vehicles would fall away.
        body.setUseGravity(false);
        t.addComponent<engine::BoxCollider>().setSize({2, 1.5f, 4.5f});
        // Made as children of the template, so the arrows belong to what gets copied.
        engine::GameObject& left = make("ArrowLeft", &t);
        left.addComponent<engine::MeshRenderer>();
        engine::GameObject& right = make("ArrowRight", &t);
        right.addComponent<engine::MeshRenderer>();
        auto& v = t.addComponent<game::OpponentDynamics>();
        v.vehicleId = game::OpponentId::Traffic1;
        v.Arrowleft = &left;
        v.ArrowRight = &right;
        return t;
    }

    // A copy of the traffic template placed by hand: lane, z, then reset as the spawner does,
    // without the spontaneous lane change the reset may grant (tests arm it themselves).
    game::OpponentDynamics& placeVehicle(int lane, float z,
                                         const engine::GameObject* tpl = nullptr) {
        // Falls back to the plain traffic car when no template is given.
        engine::GameObject& o = eng().instantiate(tpl ? *tpl : *trafficTemplate);
        eng().world().runStarts();  // its own first reset now, not at the next frame
        // Only z is placed here and x stays 0; the lane is passed as a number, before the reset
        // message goes out.
        o.transform().setPosition({0, 0, z});
        auto* v = o.getComponent<game::OpponentDynamics>();
        v->SetCurrentLane(lane);
        engine::send(&o, game::GameEvents::OnReset);
        // Has to come after the reset, which could otherwise grant the lane change again.
        v->laneAlreadyChanged = true;
        v->canChangeLane = false;
        return *v;
    }

    // Writes body and transform alike, so physics and code that reads the transform, such as
    // playerZ(), agree at once without waiting for a step.
    void movePlayer(const Vector3G& p) {
        carBody->setPosition(p);
        player->transform().setPosition(p);
    }
    float playerZ() const { return player->transform().position().z; }
    game::TimeSource& master() { return game::TimeManager::Instance()->MasterSource(); }
    // Adding 0.5 rounds to the nearest frame, so a quotient that float error leaves just under a
    // whole number doesn't lose a frame: 0.25 s gives 15.
    void seconds(float s) { frame(static_cast<int>(s / kDt + 0.5f)); }

    FakeRules* rules = nullptr;
    FakeWorld* world = nullptr;
    FakeCoins* coins = nullptr;
    TemplatePools* pools = nullptr;
    race_fakes::FakeMissions* missions = nullptr;
    race_fakes::FakeSounds* sounds = nullptr;
    engine::GameObject* root = nullptr;
    game::SpawnManager* spawner = nullptr;
    engine::GameObject* player = nullptr;
    engine::Rigidbody* carBody = nullptr;
    engine::BoxCollider* carBox = nullptr;
    game::PlayerDynamics* carDynamics = nullptr;
    ShieldLog* shieldLog = nullptr;
    engine::GameObject* trafficTemplate = nullptr;
};

}  // namespace traffic_kit
