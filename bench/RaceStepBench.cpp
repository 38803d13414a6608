// The physics step of the real race against bare Bullet holding the same objects. The race of
// `rushline --race --world 0 --car 0 --gates-every 2000` runs frame by frame; each fixed step
// times PhysicsWorld::step alone, and a bare Bullet world that mirrors the race's objects (same
// shapes, places, velocities, flags; Bullet's own continuous collision for a continuous body)
// steps from the same state. The program prints the median ratio over blocks of steps and fails
// when it is above 2. It also reports what the steps allocated: Bullet when a new pair meets a
// body's compound shape (as bare Bullet does), and the game's callbacks, which run inside the
// step (whose frames bench_track holds to zero).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

#include "AllocCounter.h"
#include "BenchGame.h"
#include "BulletAllocCounter.h"
#include "engine/app/Engine.h"
#include "engine/app/HeadlessDriver.h"
#include "engine/physics/BulletBackend.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "harness/RaceDirector.h"

namespace {

using Clock = std::chrono::steady_clock;

// The race may cost at most this many bare Bullet steps.
constexpr double kMaxRatio = 2.0;
// Steps per measurement; the verdict is the median over the blocks, so that a stall of the
// machine spoils one block, not the result.
constexpr int kBlockSteps = 100;

double nanosSince(Clock::time_point t) {
    return static_cast<double>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t).count());
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// ---- bare Bullet ----------------------------------------------------------------------------

// A Bullet world holding copies of another world's objects (sharing their shapes).
class Mirror {
  public:
    Mirror() {
        world_.setGravity(btVector3(0, 0, 0));
        world_.getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
        world_.setForceUpdateAllAabbs(false);
    }
    ~Mirror() { clear(); }
    Mirror(const Mirror&) = delete;
    Mirror& operator=(const Mirror&) = delete;

    // Takes the race's objects where they are now (rebuilding when the set changed).
    void follow(const btCollisionWorld& race) {
        const btCollisionObjectArray& objects = race.getCollisionObjectArray();
        if (!holds(objects)) build(objects);
        for (size_t i = 0; i < copies_.size(); ++i) {
            const btCollisionObject& from = *sources_[i];
            btCollisionObject& to = *copies_[i];
            to.setWorldTransform(from.getWorldTransform());
            to.setInterpolationWorldTransform(from.getInterpolationWorldTransform());
            const btRigidBody* body = btRigidBody::upcast(&from);
            if (!body) continue;
            btRigidBody* copy = btRigidBody::upcast(&to);
            copy->setLinearVelocity(body->getLinearVelocity());
            copy->setAngularVelocity(body->getAngularVelocity());
        }
    }

    void step(float dt) { world_.stepSimulation(dt, 0, dt); }
    size_t objectCount() const { return copies_.size(); }

  private:
    bool holds(const btCollisionObjectArray& objects) const {
        if (static_cast<size_t>(objects.size()) != sources_.size()) return false;
        for (int i = 0; i < objects.size(); ++i) {
            if (objects[i] != sources_[static_cast<size_t>(i)]) return false;
        }
        return true;
    }

    void clear() {
        for (auto& o : copies_) {
            if (btRigidBody* b = btRigidBody::upcast(o.get())) {
                world_.removeRigidBody(b);
            } else {
                world_.removeCollisionObject(o.get());
            }
        }
        copies_.clear();
        sources_.clear();
    }

    void build(const btCollisionObjectArray& objects) {
        clear();
        for (int i = 0; i < objects.size(); ++i) {
            const btCollisionObject* o = objects[i];
            sources_.push_back(o);
            if (const btRigidBody* b = btRigidBody::upcast(o)) {
                copies_.push_back(copyBody(*b));
                world_.addRigidBody(btRigidBody::upcast(copies_.back().get()));
            } else {
                auto c = std::make_unique<btCollisionObject>();
                c->setCollisionShape(const_cast<btCollisionShape*>(o->getCollisionShape()));
                c->setWorldTransform(o->getWorldTransform());
                c->setCollisionFlags(o->getCollisionFlags());
                c->forceActivationState(o->getActivationState());
                world_.addCollisionObject(c.get());
                copies_.push_back(std::move(c));
            }
        }
    }

    static std::unique_ptr<btCollisionObject> copyBody(const btRigidBody& b) {
        const btScalar inverse = b.getInvMass();
        const btVector3 ii = b.getInvInertiaDiagLocal();
        auto invert = [](btScalar x) { return x > 0 ? 1 / x : btScalar(0); };
        btRigidBody::btRigidBodyConstructionInfo info(
            invert(inverse), nullptr, const_cast<btCollisionShape*>(b.getCollisionShape()),
            btVector3(invert(ii.x()), invert(ii.y()), invert(ii.z())));
        info.m_startWorldTransform = b.getWorldTransform();
        info.m_linearDamping = 0;
        info.m_angularDamping = 0;
        auto copy = std::make_unique<btRigidBody>(info);
        copy->setFlags(b.getFlags());
        copy->setGravity(btVector3(0, 0, 0));
        copy->setCollisionFlags(b.getCollisionFlags());
        copy->setLinearFactor(b.getLinearFactor());
        copy->setAngularFactor(b.getAngularFactor());
        copy->forceActivationState(DISABLE_DEACTIVATION);
        // Our continuous collision becomes Bullet's: a sphere swept once the body moves more
        // than the distance at which our sweep starts.
        if (b.getUserIndex() == engine::physics::kBodyObject) {
            const auto* impl = static_cast<const engine::Rigidbody::Impl*>(b.getUserPointer());
            if (impl->owner.continuousCollision()) {
                float thinnest = 1e30f;
                for (const engine::Collider::Impl* c : impl->solids)
                    thinnest = std::min(thinnest, c->smallestHalfExtent());
                if (thinnest < 1e29f) {
                    copy->setCcdMotionThreshold(0.5f * thinnest);
                    copy->setCcdSweptSphereRadius(thinnest);
                }
            }
        }
        return copy;
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    std::vector<const btCollisionObject*> sources_;
    std::vector<std::unique_ptr<btCollisionObject>> copies_;
};

// ---- the race -------------------------------------------------------------------------------

struct Measurements {
    std::vector<double> raceBlockNs;  // per block of steps
    std::vector<double> bareBlockNs;
    uint64_t raceAllocations = 0;  // operator new, the callbacks' included
    uint64_t bulletAllocations = 0;
    int64_t steps = 0;
    size_t objects = 0;
};

Measurements g_result;
bool g_ran = false;

// Last in every fixed update, so what follows it is the physics step and then the engine's
// physics hook, where the watch stops.
class StepWatch : public engine::Component {
  public:
    static constexpr int kExecutionOrder = std::numeric_limits<int>::max();

    void fixedUpdate() override {
        if (!measuring) return;
        // Which of the two runs first (its caches warm for the other) changes every block.
        if (bareFirst()) timeBare();
        allocationsBefore = bench::allocationCount();
        bulletBefore = bench::bulletAllocationCount();
        started = Clock::now();
        running = true;
    }

    void afterPhysics() {
        if (!running) return;
        blockRaceNs += nanosSince(started);
        out->raceAllocations += bench::allocationCount() - allocationsBefore;
        out->bulletAllocations += bench::bulletAllocationCount() - bulletBefore;
        running = false;
        if (!bareFirst()) timeBare();
        ++out->steps;
        if (++blockSteps == kBlockSteps) {
            out->raceBlockNs.push_back(blockRaceNs);
            out->bareBlockNs.push_back(blockBareNs);
            blockRaceNs = blockBareNs = 0;
            blockSteps = 0;
            ++block;
        }
    }

    bool measuring = false;
    Measurements* out = nullptr;
    const btDiscreteDynamicsWorld* race = nullptr;

  private:
    bool bareFirst() const { return block % 2 == 0; }
    void timeBare() {
        mirror.follow(*race);
        out->objects = std::max(out->objects, mirror.objectCount());
        const Clock::time_point t = Clock::now();
        mirror.step(engine().time().fixedDeltaTime());
        blockBareNs += nanosSince(t);
    }

    Mirror mirror;
    Clock::time_point started;
    uint64_t allocationsBefore = 0;
    uint64_t bulletBefore = 0;
    bool running = false;
    int blockSteps = 0;
    int block = 0;
    double blockRaceNs = 0;
    double blockBareNs = 0;
};

struct Race : bench::BenchGame {
    bool start() {
        if (!BenchGame::start(7)) return false;
        engine::GameObject& o = engine->createObject("RaceTest", engine->find("LevelRoot"));
        auto& director = o.addComponent<harness::RaceDirector>();
        director.world = 0;
        director.car = 0;
        director.gatesEvery = 2000;
        director.scriptedDriving = true;
        watch = &engine->createObject("StepWatch").addComponent<StepWatch>();
        engine->setPhysicsStep([this](float) { watch->afterPhysics(); });
        // Past the countdown and into the run.
        for (int i = 0; i < 1800; ++i)
            driver->step();
        engine::GameObject* player = engine->findWithTag("Player");
        auto* body = player ? player->getComponent<engine::Rigidbody>() : nullptr;
        if (!body || !body->impl()->world) return false;
        watch->race = &body->impl()->world->world;
        return true;
    }

    StepWatch* watch = nullptr;
};

void BM_RaceStepAgainstBareBullet(benchmark::State& state) {
    Race race;
    if (!race.start()) {
        state.SkipWithError("the race did not start or has no player body");
        return;
    }
    Measurements m;
    race.watch->out = &m;
    race.watch->measuring = true;
    for (auto _ : state)
        race.driver->step();
    race.watch->measuring = false;
    const double raceUs = median(m.raceBlockNs) / kBlockSteps / 1000;
    const double bareUs = median(m.bareBlockNs) / kBlockSteps / 1000;
    state.counters["race_step_us"] = raceUs;
    state.counters["bare_step_us"] = bareUs;
    state.counters["objects"] = static_cast<double>(m.objects);
    g_result = std::move(m);
    g_ran = true;
}
// A minute of racing per run.
BENCHMARK(BM_RaceStepAgainstBareBullet)->Unit(benchmark::kMillisecond)->Iterations(3600);

}  // namespace

int main(int argc, char** argv) {
    bench::countBulletAllocations();
    if (!bench::runCountedBenchmarks(argc, argv)) return 1;
    if (!g_ran) return 0;  // filtered out
    const Measurements& m = g_result;
    if (m.raceBlockNs.size() < 5) {
        std::printf("race step: too few steps measured (%lld)\n", static_cast<long long>(m.steps));
        return 1;
    }
    std::vector<double> ratios;
    for (size_t i = 0; i < m.raceBlockNs.size(); ++i) {
        if (m.bareBlockNs[i] > 0) ratios.push_back(m.raceBlockNs[i] / m.bareBlockNs[i]);
    }
    const double ratio = median(ratios);
    std::printf("race physics step: %.2f us, bare Bullet: %.2f us (%zu objects, %lld steps)\n",
                median(m.raceBlockNs) / kBlockSteps / 1000,
                median(m.bareBlockNs) / kBlockSteps / 1000, m.objects,
                static_cast<long long>(m.steps));
    std::printf("race / bare Bullet: %.2f (median of %zu blocks of %d steps; at most %.1f)\n",
                ratio, ratios.size(), kBlockSteps, kMaxRatio);
    std::printf("allocations in race steps: Bullet %llu, operator new %llu (callbacks included)\n",
                static_cast<unsigned long long>(m.bulletAllocations),
                static_cast<unsigned long long>(m.raceAllocations));
    if (ratio > kMaxRatio) {
        std::printf("ratio check: failed\n");
        return 1;
    }
    std::printf("ratio check: ok\n");
    return 0;
}
