// One physics step of a traffic scene: the player car (continuous collision, 400 km/h), 50
// traffic cars in 5 lanes and 20 gate triggers along a 400-unit road that every body wraps
// around. BM_EngineStep runs it through our physics world (components, transforms, callbacks),
// BM_BulletStep builds the same bodies in bare Bullet. The program prints both times and their
// ratio, and fails when a warmed-up engine step allocates.

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "AllocCounter.h"
#include "engine/app/Engine.h"
#include "engine/app/HeadlessDriver.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace {

using Tessel::Vector3G;

// Seconds per step. At kCarSpeed the car moves 2.22 units in one, while car and gate overlap over
// 5 units of travel (4.5 + 0.5), so it spends at least two steps in every gate.
constexpr float kStep = 0.02f;
constexpr float kRoadLength = 400;
constexpr int kLanes = 5;
constexpr int kCarsPerLane = 10;
// Twenty gates 20 units apart fill the 400-unit road, so the spacing also holds across the wrap:
// from the last gate at 390 to the first at 10 is 20 again.
constexpr int kGates = 20;
constexpr float kCarSpeed = 111;  // 400 km/h
const Vector3G kCarSize{2, 1.5f, 4.5f};
const Vector3G kTrafficSize{2, 1.5f, 4.5f};
// Centred on x = 0, a gate reaches from -12 to 12 and so spans the traffic lanes as well as the
// player's lane at 9.
const Vector3G kGateSize{24, 4, 0.5f};
constexpr float kCarLane = 9;  // its own lane, beside the traffic
// Enough laps of the road for every pair the scene makes to have been made once.
constexpr int kWarmupSteps = 3000;

// Gives -6, -3, 0, 3 and 6. Cars 2 wide leave a gap of 1 between lanes, and the outermost traffic
// side, at 7, stays 1 short of the player car's side at 8.
float laneX(int lane) {
    return -6.0f + 3.0f * static_cast<float>(lane);
}
// From 20 to 30 units per second. The lanes differ so that they slide past one another and
// neighbours keep changing, while cars within a lane keep their distance.
float laneSpeed(int lane) {
    return 20.0f + 2.5f * static_cast<float>(lane);
}
// Ten cars 40 apart fill a lane, and each lane is shifted by 8. The furthest start is lane 4, car
// 9: 360 + 32 = 392, still on the road.
float trafficZ(int lane, int car) {
    return 40.0f * static_cast<float>(car) + 8.0f * static_cast<float>(lane);
}
float gateZ(int gate) {
    return 20.0f * static_cast<float>(gate) + 10.0f;
}

// ran tells a benchmark that was filtered out from one that was measured; main prints only what
// ran.
struct Timing {
    double nsPerStep = 0;
    bool ran = false;
};

Timing g_engine;
Timing g_bullet;
// The worst run is kept as a count and its steps, not as a rate, so main can report both. Starting
// at 0 over 1 keeps the first comparison from dividing by zero.
uint64_t g_worstAllocs = 0;
int64_t g_worstSteps = 1;
std::string g_broken;

// The library may call a benchmark several times with growing step counts; each call overwrites
// the last, so the final run's time is the one printed.
void recordTiming(Timing& t, std::chrono::steady_clock::duration d, int64_t steps) {
    t.nsPerStep =
        static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count()) /
        static_cast<double>(steps > 0 ? steps : 1);
    t.ran = true;
}

// ---- through the engine ---------------------------------------------------------------------

class GateCounter : public engine::Component {
  public:
    void onTriggerEnter(engine::Collider&) override { ++enters; }
    void onTriggerExit(engine::Collider&) override { ++exits; }
    int64_t enters = 0;
    int64_t exits = 0;
};

struct EngineScene {
    static engine::EngineConfig config() {
        engine::EngineConfig c;
        c.seed = 1;
        return c;
    }

    EngineScene() : engine(config()), driver(engine) {
        engine::GameObject& car = engine.createObject("PlayerCar");
        car.setLayer(engine.physics().layers().NameToLayer("Player"));
        // Half the car's height, which puts the underside of the box at y = 0. The scene has no
        // ground, hence no gravity on any body.
        car.transform().setPosition({kCarLane, 0.75f, 0});
        auto& body = car.addComponent<engine::Rigidbody>();
        body.setMass(100);
        body.setUseGravity(false);
        body.setContinuousCollision(true);
        body.setVelocity({0, 0, kCarSpeed});
        car.addComponent<engine::BoxCollider>().setSize(kCarSize);
        carCounter = &car.addComponent<GateCounter>();
        bodies.push_back(&body);
        for (int lane = 0; lane < kLanes; ++lane) {
            for (int i = 0; i < kCarsPerLane; ++i) {
                engine::GameObject& t = engine.createObject("TrafficCar");
                t.setLayer(engine.physics().layers().NameToLayer("Traffic"));
                t.transform().setPosition({laneX(lane), 0.75f, trafficZ(lane, i)});
                auto& b = t.addComponent<engine::Rigidbody>();
                b.setMass(1000);
                b.setUseGravity(false);
                b.setVelocity({0, 0, laneSpeed(lane)});
                t.addComponent<engine::BoxCollider>().setSize(kTrafficSize);
                bodies.push_back(&b);
            }
        }
        for (int g = 0; g < kGates; ++g) {
            engine::GameObject& gate = engine.createObject("Checkpoint");
            gate.setLayer(engine.physics().layers().NameToLayer("Checkpoint"));
            gate.transform().setPosition({0, 2, gateZ(g)});
            auto& box = gate.addComponent<engine::BoxCollider>();
            box.setSize(kGateSize);
            box.setIsTrigger(true);
            gates.push_back(&gate.addComponent<GateCounter>());
        }
    }

    // What the endless road does: a body past the end goes back to the start.
    void wrap() {
        for (engine::Rigidbody* b : bodies) {
            Vector3G p = b->position();
            // Subtracting the length instead of setting zero keeps the overshoot: 401.5 becomes
            // 1.5, so the spacing within a lane survives the wrap. One subtraction is enough, as
            // even the player car moves just 2.22 units per step.
            if (p.z > kRoadLength) {
                p.z -= kRoadLength;
                // The position is read from the body but written through the object's transform,
                // so the cost of moving an object that way is part of the timed step.
                b->gameObject().transform().setPosition(p);
            }
        }
    }

    void step() {
        wrap();
        engine.physics().step(kStep);
    }

    int64_t gateEnters() const {
        int64_t n = 0;
        for (const GateCounter* g : gates)
            n += g->enters;
        return n;
    }

    // Must stay declared before the driver, which is constructed from it. The raw pointers below
    // refer to components created through this engine.
    engine::Engine engine;
    engine::HeadlessDriver driver;
    std::vector<engine::Rigidbody*> bodies;
    std::vector<GateCounter*> gates;
    GateCounter* carCounter = nullptr;
};

void BM_EngineStep(benchmark::State& state) {
    EngineScene scene;
    // 3000 steps are 60 seconds of simulated time: about 16 laps for the player car and 3 for the
    // slowest lane at their set speeds.
    for (int i = 0; i < kWarmupSteps; ++i)
        scene.step();
    const int64_t entersBefore = scene.gateEnters();
    const int64_t carBefore = scene.carCounter->enters;
    // Both gate counts and this snapshot are taken after the warm-up, so that only the measured
    // steps are judged.
    const uint64_t allocsBefore = bench::allocationCount();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        scene.step();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // Read before the counters below are filled in, since adding a named counter may itself
    // allocate.
    const uint64_t allocs = bench::allocationCount() - allocsBefore;
    const int64_t steps = state.iterations();
    recordTiming(g_engine, elapsed, steps);
    // Compares rates, not counts: 3 allocations in 1000 steps outrank 10 in 10000. A run without
    // allocations never replaces the stored one.
    if (steps > 0 && static_cast<double>(allocs) / static_cast<double>(steps) >
                         static_cast<double>(g_worstAllocs) / static_cast<double>(g_worstSteps)) {
        g_worstAllocs = allocs;
        g_worstSteps = steps;
    }
    state.counters["allocs_per_step"] = benchmark::Counter(
        static_cast<double>(allocs) / static_cast<double>(steps > 0 ? steps : 1));
    // The car crosses a gate every 0.18 s: a run of a few dozen steps must have seen some.
    if (steps >= 50 &&
        (scene.gateEnters() == entersBefore || scene.carCounter->enters == carBefore)) {
        // Fifty steps are one second, in which the car covers 111 units and passes about five
        // gates. Shorter calibration runs are exempt. The text stays in a global so that main can
        // still fail the program after the benchmarks end.
        g_broken = "no gate was entered: the scene does not measure trigger delivery";
        state.SkipWithError(g_broken.c_str());
    }
}
BENCHMARK(BM_EngineStep);

// ---- bare Bullet ----------------------------------------------------------------------------

struct BulletScene {
    // Bullet's box shapes take half extents, hence the factor 0.5: a 4.5-long car becomes 2.25.
    BulletScene()
        : dispatcher(&config),
          world(&dispatcher, &broadphase, &solver, &config),
          carShape(btVector3(kCarSize.x, kCarSize.y, kCarSize.z) * 0.5f),
          trafficShape(btVector3(kTrafficSize.x, kTrafficSize.y, kTrafficSize.z) * 0.5f),
          gateShape(btVector3(kGateSize.x, kGateSize.y, kGateSize.z) * 0.5f) {
        world.setGravity(btVector3(0, 0, 0));
        addBody(carShape, 100, {kCarLane, 0.75f, 0}, kCarSpeed);
        // Bullet's own continuous collision for the car.
        bodies.back()->setCcdMotionThreshold(0.5f);
        // The sphere fits inside the box, whose smallest half extent is 0.75. At 2.22 units per
        // step the car exceeds the motion threshold of 0.5, so the sweep is active at full speed.
        bodies.back()->setCcdSweptSphereRadius(0.7f);
        for (int lane = 0; lane < kLanes; ++lane) {
            for (int i = 0; i < kCarsPerLane; ++i)
                addBody(trafficShape, 1000, {laneX(lane), 0.75f, trafficZ(lane, i)},
                        laneSpeed(lane));
        }
        for (int g = 0; g < kGates; ++g) {
            auto gate = std::make_unique<btCollisionObject>();
            gate->setCollisionShape(&gateShape);
            gate->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(0, 2, gateZ(g))));
            // The counterpart of a trigger: contacts with it push nothing. No callback is attached
            // on this side.
            gate->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                    btCollisionObject::CF_NO_CONTACT_RESPONSE);
            world.addCollisionObject(gate.get());
            gates.push_back(std::move(gate));
        }
    }

    // The vectors are declared after the world and so are destroyed before it. Without this the
    // world would be left holding pointers to deleted objects.
    ~BulletScene() {
        for (auto& g : gates)
            world.removeCollisionObject(g.get());
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
    }

    // The world keeps only a raw pointer; the unique_ptr in bodies owns the body, and moving it
    // there leaves the body's address unchanged. With no motion state, the start transform comes
    // from the construction info.
    void addBody(btBoxShape& shape, float mass, const Vector3G& at, float speed) {
        btVector3 inertia(0, 0, 0);
        shape.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_startWorldTransform =
            btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z));
        auto b = std::make_unique<btRigidBody>(info);
        b->setLinearVelocity(btVector3(0, 0, speed));
        // Keeps Bullet from putting the body to sleep, which would make later steps cheaper.
        b->forceActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(b.get());
        bodies.push_back(std::move(b));
    }

    void step() {
        for (auto& b : bodies) {
            btTransform t = b->getWorldTransform();
            if (t.getOrigin().z() > kRoadLength) {
                // Changes a local copy, which takes effect only with the setWorldTransform below.
                t.getOrigin().setZ(t.getOrigin().z() - kRoadLength);
                b->setWorldTransform(t);
            }
        }
        // Zero substeps makes Bullet advance once by exactly kStep. With the defaults it would cut
        // time into steps of 1/60 s and carry the remainder over.
        world.stepSimulation(kStep, 0);
    }

    // The order of these members matters: the dispatcher needs the config, the world needs the
    // four before it, and the shapes must outlive the bodies that point to them.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    btBoxShape carShape;
    btBoxShape trafficShape;
    btBoxShape gateShape;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btCollisionObject>> gates;
};

void BM_BulletStep(benchmark::State& state) {
    BulletScene scene;
    for (int i = 0; i < kWarmupSteps; ++i)
        scene.step();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        scene.step();
    recordTiming(g_bullet, std::chrono::steady_clock::now() - start, state.iterations());
}
BENCHMARK(BM_BulletStep);

// Has to look at the arguments before the benchmark library parses them, because its parser
// removes the flags it recognises from argv.
bool listingOnly(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // The bare flag and forms such as =true count as a listing; =false and =0 switch it off.
        if (a.starts_with("--benchmark_list_tests") && !a.ends_with("=false") && !a.ends_with("=0"))
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const bool listing = listingOnly(argc, argv);
    if (!bench::runCountedBenchmarks(argc, argv)) return 1;
    if (listing) return 0;

    if (g_engine.ran) std::printf("engine step: %.1f us\n", g_engine.nsPerStep / 1000);
    if (g_bullet.ran) std::printf("bare Bullet step: %.1f us\n", g_bullet.nsPerStep / 1000);
    // With a filter only one side may have run, and then there is no ratio to print.
    if (g_engine.ran && g_bullet.ran && g_bullet.nsPerStep > 0) {
        std::printf("engine / bare Bullet: %.2f\n", g_engine.nsPerStep / g_bullet.nsPerStep);
    }
    // Judged before the allocations: a scene that delivers no triggers could reach zero
    // allocations without having exercised the callbacks.
    if (!g_broken.empty()) {
        std::printf("allocation check: BM_EngineStep is broken: %s\n", g_broken.c_str());
        return 1;
    }
    if (!g_engine.ran) return 0;  // filtered out
    const double perStep = static_cast<double>(g_worstAllocs) / static_cast<double>(g_worstSteps);
    std::printf("allocations per engine step after warm-up: %g\n", perStep);
    // Tests the count, not the printed rate, so a single allocation in a million steps still
    // fails.
    if (g_worstAllocs > 0) {
        std::printf("allocation check: failed (expected 0; %llu allocations in %lld steps)\n",
                    static_cast<unsigned long long>(g_worstAllocs),
                    static_cast<long long>(g_worstSteps));
        return 1;
    }
    std::printf("allocation check: ok\n");
    return 0;
}
