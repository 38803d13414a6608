// The physics step of the real race against bare Bullet holding the same objects. The race of
// `rushline --race --world 0 --car 0 --gates-every 2000` runs frame by frame; each fixed step
// times PhysicsWorld::step alone, and a bare Bullet world that mirrors the objects the race has
// switched on (same shapes, places, velocities, flags; Bullet's groups and masks for our layers;
// Bullet's own continuous collision for a continuous body) steps from the same state. A second
// bare world also keeps the switched-off objects, as the race's world does, to tell what they
// cost. The program prints the median ratio over blocks of steps and fails when it is above 2
// (unless --no-ratio-verdict). It also reports what the steps allocated: Bullet when a new pair
// meets a body's compound shape (as bare Bullet does), and the game's callbacks, which run inside
// the step (whose frames bench_track holds to zero).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <string_view>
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

// A Bullet world holding copies of the objects that take part in another world's step
// (switched on and shaped; pooled objects kept while switched off take part in nothing),
// sharing their shapes. Bullet's own group and mask stand for our layers, as a program on bare
// Bullet would filter its pairs. Objects come and go one by one, as in the race, so that the
// pairs of the others are kept.
class Mirror {
  public:
    // keepSwitchedOff: the switched-off objects stay in this world too, as in the race's, where
    // they meet nothing and simulate nothing; this tells what keeping them costs Bullet.
    explicit Mirror(bool keepSwitchedOff = false) : keepSwitchedOff_(keepSwitchedOff) {
        world_.setGravity(btVector3(0, 0, 0));
        world_.getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
        world_.setForceUpdateAllAabbs(false);
    }
    ~Mirror() {
        for (auto& [source, copy] : copies_)
            remove(copy);
    }
    Mirror(const Mirror&) = delete;
    Mirror& operator=(const Mirror&) = delete;

    // Takes the race's objects where they are now.
    void follow(const btCollisionWorld& race) {
        ++generation_;
        const btCollisionObjectArray& objects = race.getCollisionObjectArray();
        census_ = Census{};
        census_.objects = static_cast<size_t>(objects.size());
        for (int i = 0; i < objects.size(); ++i) {
            const btCollisionObject* o = objects[i];
            int group = 0, mask = 0;
            if (!filterOf(*o, group, mask)) continue;
            auto it = copies_.find(o);
            if (it != copies_.end() && (it->second.group != group || it->second.mask != mask)) {
                remove(it->second);
                copies_.erase(it);
                it = copies_.end();
            }
            if (it == copies_.end()) it = copies_.emplace(o, add(*o, group, mask)).first;
            it->second.generation = generation_;
            place(*o, *it->second.object);
        }
        for (auto it = copies_.begin(); it != copies_.end();) {
            if (it->second.generation == generation_) {
                ++it;
                continue;
            }
            remove(it->second);
            it = copies_.erase(it);
        }
    }

    void step(float dt) { world_.stepSimulation(dt, 0, dt); }
    size_t objectCount() const { return copies_.size(); }

    // What the race's world held at the last follow().
    struct Census {
        size_t objects = 0;
        size_t meeting = 0;    // switched on, with layers to meet others by
        size_t shapeless = 0;  // switched-on bodies without a solid collider: they meet nothing
    };
    const Census& census() const { return census_; }

  private:
    struct Copy {
        std::unique_ptr<btCollisionObject> object;
        int group = 0;
        int mask = 0;
        uint64_t generation = 0;
    };

    // False for an object switched off (kept in the race's world for its pool); otherwise
    // Bullet's group and mask for its layers (none for a switched-on body without solids).
    bool filterOf(const btCollisionObject& o, int& group, int& mask) {
        engine::physics::Side side;
        if (engine::physics::sideOf(&o, side)) {
            group = static_cast<int>(side.layers);
            mask = static_cast<int>(side.collides);
            ++census_.meeting;
            return true;
        }
        group = mask = 0;
        if (o.getUserIndex() == engine::physics::kBodyObject &&
            static_cast<const engine::Rigidbody::Impl*>(o.getUserPointer())->world) {
            ++census_.shapeless;
            return true;
        }
        return keepSwitchedOff_;
    }

    Copy add(const btCollisionObject& o, int group, int mask) {
        Copy c{nullptr, group, mask, generation_};
        if (const btRigidBody* b = btRigidBody::upcast(&o)) {
            c.object = copyBody(*b);
            world_.addRigidBody(btRigidBody::upcast(c.object.get()), group, mask);
            if (b->getActivationState() == DISABLE_SIMULATION)
                c.object->forceActivationState(DISABLE_SIMULATION);
            return c;
        }
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(const_cast<btCollisionShape*>(o.getCollisionShape()));
        c.object->setWorldTransform(o.getWorldTransform());
        c.object->setCollisionFlags(o.getCollisionFlags());
        c.object->forceActivationState(o.getActivationState());
        world_.addCollisionObject(c.object.get(), group, mask);
        return c;
    }

    void remove(Copy& c) {
        if (btRigidBody* b = btRigidBody::upcast(c.object.get())) {
            world_.removeRigidBody(b);
        } else {
            world_.removeCollisionObject(c.object.get());
        }
    }

    // Moving bodies have their boxes updated by the step; a static object moved by the game
    // has its box updated by whoever moved it, here as in the race.
    void place(const btCollisionObject& from, btCollisionObject& to) {
        const bool moved = !(to.getWorldTransform() == from.getWorldTransform());
        to.setWorldTransform(from.getWorldTransform());
        to.setInterpolationWorldTransform(from.getInterpolationWorldTransform());
        const btRigidBody* body = btRigidBody::upcast(&from);
        if (!body) {
            if (moved) world_.updateSingleAabb(&to);
            return;
        }
        btRigidBody* copy = btRigidBody::upcast(&to);
        copy->setLinearVelocity(body->getLinearVelocity());
        copy->setAngularVelocity(body->getAngularVelocity());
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
    std::map<const btCollisionObject*, Copy> copies_;
    uint64_t generation_ = 0;
    Census census_;
    bool keepSwitchedOff_ = false;
};

// ---- the race -------------------------------------------------------------------------------

struct Measurements {
    std::vector<double> raceBlockNs;  // per block of steps
    std::vector<double> bareBlockNs;
    std::vector<double> keptBlockNs;  // bare Bullet with the switched-off objects kept
    uint64_t raceAllocations = 0;     // operator new, the callbacks' included
    uint64_t bulletAllocations = 0;
    int64_t steps = 0;
    size_t objects = 0;  // the most the bare world held
    // The most the race's world held: in all, meeting others, and switched-on bodies that meet
    // nothing; the rest of its objects are switched off.
    size_t raceObjects = 0;
    size_t raceMeeting = 0;
    size_t raceShapeless = 0;
    bool mirrorBroken = false;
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
            out->keptBlockNs.push_back(blockKeptNs);
            blockRaceNs = blockBareNs = blockKeptNs = 0;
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
        // Every object the race has switched on, and nothing else, is in the bare world.
        const Mirror::Census& seen = mirror.census();
        if (mirror.objectCount() != seen.meeting + seen.shapeless || seen.meeting == 0)
            out->mirrorBroken = true;
        out->raceObjects = std::max(out->raceObjects, mirror.census().objects);
        out->raceMeeting = std::max(out->raceMeeting, mirror.census().meeting);
        out->raceShapeless = std::max(out->raceShapeless, mirror.census().shapeless);
        const Clock::time_point t = Clock::now();
        mirror.step(engine().time().fixedDeltaTime());
        blockBareNs += nanosSince(t);
        kept.follow(*race);
        const Clock::time_point k = Clock::now();
        kept.step(engine().time().fixedDeltaTime());
        blockKeptNs += nanosSince(k);
    }

    Mirror mirror;
    Mirror kept{true};
    Clock::time_point started;
    uint64_t allocationsBefore = 0;
    uint64_t bulletBefore = 0;
    bool running = false;
    int blockSteps = 0;
    int block = 0;
    double blockRaceNs = 0;
    double blockBareNs = 0;
    double blockKeptNs = 0;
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
    // --no-ratio-verdict: check that the race and its bare mirror ran, and leave the timing to
    // scripts/bench (ctest runs no timing verdicts).
    bool ratioVerdict = true;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) != "--no-ratio-verdict") continue;
        ratioVerdict = false;
        for (int j = i; j + 1 < argc; ++j)
            argv[j] = argv[j + 1];
        --argc;
        break;
    }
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
    std::printf("bare Bullet with the switched-off objects kept in its world: %.2f us\n",
                median(m.keptBlockNs) / kBlockSteps / 1000);
    std::printf(
        "race world: up to %zu objects, of which up to %zu meet others and %zu are bodies "
        "without solid colliders; the rest are switched off, kept for their pools\n",
        m.raceObjects, m.raceMeeting, m.raceShapeless);
    std::printf("race / bare Bullet: %.2f (median of %zu blocks of %d steps; at most %.1f)\n",
                ratio, ratios.size(), kBlockSteps, kMaxRatio);
    std::printf("allocations in race steps: Bullet %llu, operator new %llu (callbacks included)\n",
                static_cast<unsigned long long>(m.bulletAllocations),
                static_cast<unsigned long long>(m.raceAllocations));
    if (m.mirrorBroken) {
        std::printf("race step: the bare world did not hold what the race had switched on\n");
        return 1;
    }
    if (!ratioVerdict) {
        std::printf("ratio check: not judged\n");
        return 0;
    }
    if (ratio > kMaxRatio) {
        std::printf("ratio check: failed\n");
        return 1;
    }
    std::printf("ratio check: ok\n");
    return 0;
}
