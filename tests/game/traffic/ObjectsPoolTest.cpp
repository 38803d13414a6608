/*
 * Exercises a pool of ready-made game objects from building to teardown against a real test
 * engine: templates are registered first, a pools object is brought alive with a list of
 * descriptions, and copies are then taken, shown, returned and destroyed. The base fixture
 * supplies these steps, and derived fixtures add a vehicle with explosions or a set of base and
 * world descriptions. Checks read the pool entries directly, together with two side channels: a
 * captured log for errors and a journal in which a probe component records resets. Templates must
 * exist before the pools object is activated, because activation builds the copies from the
 * template names. Tables of cases run the same steps for object types that are treated
 * differently.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/events/EventTable.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/effects/EffectActivity.h"
#include "game/traffic/ObjectsPool.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using engine::LogLevel;
using game::ObjectsPool;
using game::ObjectType;
using game::PoolData;
using Tessel::Vector3G;

namespace {

// Global because the pool copies the probe along with its template, so a test has no moment to
// hand each copy a journal. It is set for the lifetime of a fixture and null otherwise.
testing_support::Journal* gPoolJournal = nullptr;

// Stands in for a traffic vehicle's behaviour: writes down that it was reset, with its name.
class PoolResetProbe : public engine::Component {
  public:
    // Binds the event to reset(), so an entry appears in the journal when the object is sent
    // OnResetVehicle, without the pool knowing the probe.
    static void registerEvents(engine::EventTable& t) {
        t.on(game::GameEvents::OnResetVehicle, &PoolResetProbe::reset);
    }
    void reset() {
        // The null check covers a reset that arrives when no fixture is alive. The object's own
        // name is logged, so a test can tell which copy was reset.
        if (gPoolJournal) gPoolJournal->add("reset " + gameObject().name());
    }
};

// Common ground for the pool tests: helpers to make templates and pools, and ways to look at
// copies without changing what is under test.
class ObjectsPoolTest : public testing_support::EngineTest {
  protected:
    // The base class is constructed first, so the inherited journal already exists when its
    // address is taken.
    ObjectsPoolTest() { gPoolJournal = &j; }
    // This body runs before the base class is torn down, so a probe that outlives it finds null
    // rather than a dead journal.
    ~ObjectsPoolTest() override { gPoolJournal = nullptr; }

    // A template with a child; the template's name is its tag, so copies tell where they came
    // from.
    GameObject& templ(const std::string& name) {
        GameObject& t = eng().createTemplate(name);
        t.setTag(name);
        // The child lets tests check that hiding and showing reach below the root. It is child(0)
        // of each copy, and several tests rely on that index.
        eng().createObject("Body", &t);
        return t;
    }
    GameObject& vehicleTempl(const std::string& name) {
        GameObject& t = templ(name);
        // Added to the template, not to a copy, so that copies built at the start and copies grown
        // later both carry the probe.
        t.addComponent<PoolResetProbe>();
        return t;
    }

    // The pools object as a scene holds it: its base list is set before it comes alive.
    ObjectsPool& makePools(std::vector<PoolData> base) {
        GameObject& o = make("ObjectsPool");
        // Switched off before the component is added. Otherwise the component would come alive at
        // once, with poolList still empty, and the list set afterwards would come too late for the
        // build.
        o.setActive(false);
        ObjectsPool& p = o.addComponent<ObjectsPool>();
        p.poolList = std::move(base);
        // This is the step that builds the pools, so errors about the descriptions are logged
        // here, before the caller gets the reference back.
        o.setActive(true);
        return p;
    }

    // Lists used and free copies alike, in entry order. A pointer can be null if an entry's object
    // is gone, so callers that dereference check it first.
    static std::vector<GameObject*> objectsOf(const game::Pool& pool) {
        std::vector<GameObject*> out;
        for (const auto& e : pool.pool)
            out.push_back(e.gameObject.get());
        return out;
    }
    // Every free copy, taken one by one.
    std::vector<GameObject*> takeAll(ObjectsPool& p, ObjectType type) {
        std::vector<GameObject*> taken;
        // Ends because GetUnusedObjectFromPool gives null on an exhausted pool instead of growing
        // it; with RequestObject this loop would not stop. PoolOf is dereferenced unchecked, so
        // the type must have a pool.
        while (GameObject* o = p.GetUnusedObjectFromPool(*p.PoolOf(type)))
            taken.push_back(o);
        return taken;
    }
    // True when the object sits in the persistent scene, which is what carries a copy across level
    // loads.
    bool kept(const GameObject& o) { return o.scene() == &eng().scenes().persistentScene(); }

    // Being a member of this class, it is already capturing when a test body or a derived
    // fixture's constructor builds pools, so build errors are counted too.
    engine::LogCapture log;
};

// ---- building -------------------------------------------------------------------------------

TEST_F(ObjectsPoolTest, TwoTemplatesTimesThreeMakeSixInactiveNamedCopiesKeptAcrossLoads) {
    templ("GateA");
    templ("GateB");
    ObjectsPool& p = makePools({{ObjectType::Checkpoint, {"GateA", "GateB"}, 3}});

    const game::Pool* pool = p.PoolOf(ObjectType::Checkpoint);
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(pool->Count(), 6);
    EXPECT_EQ(pool->FreeCount(), 6);
    // The counter feeds the names. It equals the number of copies here because none has been grown
    // or destroyed.
    EXPECT_EQ(p.InstancesCounter(ObjectType::Checkpoint), 6);
    // Copy i of every template in turn; the counter runs over the type.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Checkpoint_0_0", "GateA"}, {"Checkpoint_1_0", "GateB"}, {"Checkpoint_2_1", "GateA"},
        {"Checkpoint_3_1", "GateB"}, {"Checkpoint_4_2", "GateA"}, {"Checkpoint_5_2", "GateB"}};
    // Entry i holds template i % 2 and copy number i / 2. Entry 3, for example, is the second
    // template's copy 1, so it is named Checkpoint_3_1 and tagged GateB.
    for (size_t i = 0; i < expected.size(); ++i) {
        GameObject* o = pool->pool[i].gameObject.get();
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->name(), expected[i].first);
        EXPECT_EQ(o->tag(), expected[i].second);
        EXPECT_FALSE(o->activeSelf()) << o->name();
        ASSERT_EQ(o->childCount(), 1u);
        // activeSelf is asked rather than activeInHierarchy: a child of a hidden root is inactive
        // in the hierarchy anyway, so only its own flag shows that the pool switched it off as
        // well.
        EXPECT_FALSE(o->child(0)->activeSelf()) << o->name();
        EXPECT_EQ(o->parent(), nullptr);
        EXPECT_TRUE(kept(*o)) << o->name();
        EXPECT_EQ(o->transform().position(), Vector3G::zero);
    }
}

// One description and the type then asked for. Either the description yields no copies or it
// describes another type; both must look like a missing pool.
struct PoolNoPoolCase {
    const char* name;
    PoolData description;
    ObjectType asked;
};
// Found by GoogleTest through argument lookup. Without it, a failing case would be printed as raw
// bytes instead of its name.
void PrintTo(const PoolNoPoolCase& c, std::ostream* os) {
    *os << c.name;
}

class ObjectsPoolNoPoolTest : public ObjectsPoolTest,
                              public ::testing::WithParamInterface<PoolNoPoolCase> {};

// Walks through each way of using a type that has no pool: requests give null with an error,
// effects do nothing, and a return is refused with an error.
TEST_P(ObjectsPoolNoPoolTest, GivesNothingAndSaysSoOncePerCall) {
    templ("GateA");
    ObjectsPool& p = makePools({GetParam().description});
    const ObjectType type = GetParam().asked;
    EXPECT_EQ(p.PoolOf(type), nullptr);
    // Drops whatever building the odd description logged, so the count below comes from the
    // requests alone.
    log.clear();

    EXPECT_EQ(p.RequestObject(type), nullptr);
    EXPECT_EQ(p.GetUnusedObject(type), nullptr);
    const std::string error =
        "ERROR - NO OBJECTS FOUND IN POOL Of Name>>> " + std::string(game::toString(type));
    // Two, because RequestObject and GetUnusedObject each report the failure once. A count of 4
    // would mean one of them logs again on its way through the other.
    EXPECT_EQ(log.count(LogLevel::Error, error), 2u);

    // Effects of a missing pool simply do not show.
    GameObject& car = make("Car");
    p.RequestEffect(car, Vector3G::zero, type, true);
    p.RequestEffectInPoint(Vector3G::zero, Vector3G::zero, type);
    // The effect was asked for with attachment to the car, so a copy made in spite of the missing
    // pool would show up as a child.
    EXPECT_EQ(car.childCount(), 0u);

    // Giving one back names the object and leaves it as it is.
    GameObject& stray = make("Stray");
    p.NotifyDestroyingParent(stray, type);
    // This message ends in the object's name, where the request errors above end in the type's
    // name, so the earlier two are not counted here.
    EXPECT_EQ(log.count(LogLevel::Error, "ERROR - NO OBJECTS FOUND IN POOL Of Name>>> Stray"), 1u);
    EXPECT_TRUE(stray.activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Descriptions, ObjectsPoolNoPoolTest,
    ::testing::Values(
        PoolNoPoolCase{"NoTemplates", {ObjectType::Smoke, {}, 3}, ObjectType::Smoke},
        PoolNoPoolCase{"QuantityZero", {ObjectType::Sparks, {"GateA"}, 0}, ObjectType::Sparks},
        PoolNoPoolCase{
            "QuantityNegative", {ObjectType::Explosion, {"GateA"}, -2}, ObjectType::Explosion},
        PoolNoPoolCase{"NotDescribed", {ObjectType::Checkpoint, {"GateA"}, 1}, ObjectType::Smoke}),
    [](const ::testing::TestParamInfo<PoolNoPoolCase>& info) {
        // The name becomes part of the test's identifier, so case names must be unique and use
        // only letters, digits and underscores.
        return std::string(info.param.name);
    });

TEST_F(ObjectsPoolTest, AMissingTemplateIsNamedAndSkipped) {
    templ("GateA");
    ObjectsPool& p = makePools({{ObjectType::Checkpoint, {"NoSuchGate", "GateA"}, 2}});
    // One error although two copies per template are asked for: a missing template is reported per
    // name, not per copy.
    EXPECT_EQ(log.count(LogLevel::Error, "NoSuchGate"), 1u);
    ASSERT_NE(p.PoolOf(ObjectType::Checkpoint), nullptr);
    for (GameObject* o : objectsOf(*p.PoolOf(ObjectType::Checkpoint))) {
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->tag(), "GateA");
    }
    // Two, not four: the missing template leaves no empty entries behind, so the free count and
    // the random start work on real copies alone.
    EXPECT_EQ(p.PoolOf(ObjectType::Checkpoint)->Count(), 2);
}

TEST_F(ObjectsPoolTest, ASecondDescriptionOfATypeIsReportedAndTheFirstUsed) {
    templ("GateA");
    templ("GateB");
    // The quantities 2 and 5 differ on purpose, so the count below tells apart the first
    // description used (2), the second used (5) and both merged (7).
    ObjectsPool& p =
        makePools({{ObjectType::Checkpoint, {"GateA"}, 2}, {ObjectType::Checkpoint, {"GateB"}, 5}});
    EXPECT_EQ(log.count(LogLevel::Error, "Checkpoint"), 1u);
    const game::Pool* pool = p.PoolOf(ObjectType::Checkpoint);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->Count(), 2);
    EXPECT_EQ(pool->pool[0].gameObject->tag(), "GateA");
    // Counts templates, not copies: the pool holds two copies but was described with one template.
    EXPECT_EQ(p.ObjectTypePrefabNumber(ObjectType::Checkpoint), 1);
    EXPECT_EQ(p.ObjectTypeToPrefab(ObjectType::Checkpoint, 0), "GateA");
}

TEST_F(ObjectsPoolTest, EffectCopiesCarryAnEffectActivityOfTheirPool) {
    GameObject& flash = templ("CoinFlash");
    // Content that names the wrong pool on the template.
    flash.addComponent<game::EffectActivity>().effectType = ObjectType::Sparks;
    templ("Blast");
    templ("Gate");
    ObjectsPool& p = makePools({{ObjectType::CarExplosion, {"Blast"}, 1},
                                {ObjectType::Explosion, {"Blast"}, 1},
                                {ObjectType::Smoke, {"Blast"}, 1},
                                {ObjectType::Sparks, {"Blast"}, 1},
                                {ObjectType::PickupCoins, {"CoinFlash"}, 1},
                                {ObjectType::Checkpoint, {"Gate"}, 1}});
    for (ObjectType t : {ObjectType::CarExplosion, ObjectType::Explosion, ObjectType::Smoke,
                         ObjectType::Sparks, ObjectType::PickupCoins}) {
        GameObject* o = p.PoolOf(t)->pool[0].gameObject.get();
        ASSERT_NE(o, nullptr);
        std::vector<game::EffectActivity*> fx;
        o->getComponents(fx);
        // Exactly one in both situations: added where the template has none, reused where it has
        // one. A second activity on CoinFlash's copy would make this 2.
        ASSERT_EQ(fx.size(), 1u) << game::toString(t);
        EXPECT_EQ(fx[0]->effectType, t);
    }
    // A checkpoint is not an effect, so its copies must not be given the component.
    EXPECT_EQ(
        p.PoolOf(ObjectType::Checkpoint)->pool[0].gameObject->getComponent<game::EffectActivity>(),
        nullptr);
}

TEST_F(ObjectsPoolTest, PoolsAreBuiltWhenThePoolsObjectComesAlive) {
    templ("GateA");
    GameObject& o = make("ObjectsPool");
    o.setActive(false);
    ObjectsPool& p = o.addComponent<ObjectsPool>();
    p.poolList = {{ObjectType::Checkpoint, {"GateA"}, 3}};
    // Setting the list alone builds nothing; the pool appears with the activation that follows.
    EXPECT_EQ(p.PoolOf(ObjectType::Checkpoint), nullptr);
    o.setActive(true);
    ASSERT_NE(p.PoolOf(ObjectType::Checkpoint), nullptr);
    EXPECT_EQ(p.PoolOf(ObjectType::Checkpoint)->Count(), 3);
}

TEST_F(ObjectsPoolTest, ACopyOfThePoolsObjectCarriesTheDescriptionsNotThePools) {
    templ("GateA");
    ObjectsPool& p = makePools({{ObjectType::Checkpoint, {"GateA"}, 3}});
    p.gameObject().setActive(false);  // so that the copy is not created either
    // The copy inherits the inactive state, so what it holds at this point comes from copying and
    // not from a build of its own.
    GameObject& copyObject = eng().instantiate(p.gameObject());
    ObjectsPool* copy = copyObject.getComponent<ObjectsPool>();
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->poolList.size(), 1u);
    EXPECT_EQ(copy->poolList[0].obj_Prefab, std::vector<std::string>{"GateA"});
    // The pools and counters are per-instance state. If they were copied, two pools objects would
    // hand out the same game objects.
    EXPECT_EQ(copy->PoolOf(ObjectType::Checkpoint), nullptr);
    EXPECT_EQ(copy->InstancesCounter(ObjectType::Checkpoint), 0);
    EXPECT_EQ(p.PoolOf(ObjectType::Checkpoint)->Count(), 3);
}

// ---- taking ---------------------------------------------------------------------------------

TEST_F(ObjectsPoolTest, TakingGivesEveryFreeCopyOnceThenNothing) {
    templ("GateA");
    templ("GateB");
    ObjectsPool& p = makePools({{ObjectType::Checkpoint, {"GateA", "GateB"}, 3}});
    const std::vector<GameObject*> all = objectsOf(*p.PoolOf(ObjectType::Checkpoint));

    const std::vector<GameObject*> taken = takeAll(p, ObjectType::Checkpoint);
    EXPECT_EQ(std::set<GameObject*>(taken.begin(), taken.end()),
              std::set<GameObject*>(all.begin(), all.end()));
    // The set comparison alone would accept a copy handed out twice; together with a size of 6 it
    // proves that each came out once.
    EXPECT_EQ(taken.size(), 6u);
    EXPECT_EQ(p.PoolOf(ObjectType::Checkpoint)->FreeCount(), 0);
    // Taken from the pool, not shown.
    for (GameObject* o : taken)
        EXPECT_FALSE(o->activeSelf());
}

TEST_F(ObjectsPoolTest, TakingStartsAtARandomCopy) {
    templ("GateA");
    ObjectsPool& p = makePools({{ObjectType::Checkpoint, {"GateA"}, 6}});
    game::Pool& pool = *p.PoolOf(ObjectType::Checkpoint);
    // With every copy free, a start at entry 0 would give the same copy every time.
    std::set<GameObject*> seen;
    // With a uniform start, the chance of one given copy never coming up in 120 draws is
    // (5/6)^120, about 3 in 10 billion, so a failure points at the choice of start and not at bad
    // luck.
    for (int i = 0; i < 120; ++i) {
        GameObject* o = p.GetUnusedObjectFromPool(pool);
        ASSERT_NE(o, nullptr);
        seen.insert(o);
        // Put back at once, so each round starts with all six free and the result depends on the
        // starting entry alone.
        pool.SetFreeObject(*o);
    }
    EXPECT_EQ(seen.size(), 6u);
}

TEST_F(ObjectsPoolTest, ADestroyedCopyIsNeverHandedOut) {
    templ("GateA");
    ObjectsPool& p = makePools({{ObjectType::Checkpoint, {"GateA"}, 4}});
    GameObject* gone = p.PoolOf(ObjectType::Checkpoint)->pool[2].gameObject.get();
    eng().destroy(gone);
    // No frame runs between the destroy and this, so the pool must pass over the copy straight
    // away.
    const std::vector<GameObject*> taken = takeAll(p, ObjectType::Checkpoint);
    EXPECT_EQ(taken.size(), 3u);
    // The pointer to the destroyed copy is only compared, never dereferenced.
    for (GameObject* o : taken)
        EXPECT_NE(o, gone);
}

TEST_F(ObjectsPoolTest, RequestObjectShowsTheCopyWithItsChildren) {
    templ("GateA");
    ObjectsPool& p = makePools({{ObjectType::Checkpoint, {"GateA"}, 2}});
    GameObject* o = p.RequestObject(ObjectType::Checkpoint);
    ASSERT_NE(o, nullptr);
    // Unlike GetUnusedObjectFromPool, which leaves the copy hidden, RequestObject also switches on
    // the root and its children.
    EXPECT_TRUE(o->activeInHierarchy());
    EXPECT_TRUE(o->child(0)->activeInHierarchy());
    EXPECT_EQ(p.PoolOf(ObjectType::Checkpoint)->FreeCount(), 1);
}

// Says which template a type uses when its pool runs out and has to grow.
struct PoolGrowthCase {
    const char* name;
    ObjectType type;
    bool randomTemplate;  // else always the first
};
void PrintTo(const PoolGrowthCase& c, std::ostream* os) {
    *os << c.name;
}

class ObjectsPoolGrowthTest : public ObjectsPoolTest,
                              public ::testing::WithParamInterface<PoolGrowthCase> {};

TEST_P(ObjectsPoolGrowthTest, AnExhaustedPoolGrowsByOneUsedCopy) {
    const PoolGrowthCase& c = GetParam();
    templ("KindA");
    templ("KindB");
    ObjectsPool& p = makePools({{c.type, {"KindA", "KindB"}, 1}});
    game::Pool& pool = *p.PoolOf(c.type);
    // Empties the pool without growing it, so each request in the loop below has to make a new
    // copy.
    ASSERT_EQ(takeAll(p, c.type).size(), 2u);

    std::set<std::string> templatesUsed;
    constexpr int kGrown = 24;
    for (int i = 0; i < kGrown; ++i) {
        GameObject* o = p.RequestObject(c.type);
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(o->activeInHierarchy());
        EXPECT_TRUE(kept(*o));
        // In a grown copy's name the last number is the template's index, while in a copy from the
        // first build it is the copy number.
        const std::string index = o->tag() == "KindA" ? "0" : "1";
        // The counter goes on from the two copies already built, so the first grown vehicle is
        // TrafficVehicle_2_0 or TrafficVehicle_2_1 and the last has counter 25.
        EXPECT_EQ(o->name(),
                  std::string(game::toString(c.type)) + "_" + std::to_string(2 + i) + "_" + index);
        templatesUsed.insert(o->tag());
    }
    EXPECT_EQ(pool.Count(), 2 + kGrown);
    // Grown copies join the pool as used. If one were entered as free, a later request could hand
    // it out while it is still on the road.
    EXPECT_EQ(pool.FreeCount(), 0);
    if (c.randomTemplate) {
        // If both templates are equally likely, 24 draws miss one of them with a chance of 2 /
        // 2^24, about 1 in 8 million.
        EXPECT_EQ(templatesUsed, (std::set<std::string>{"KindA", "KindB"}));
    } else {
        EXPECT_EQ(templatesUsed, (std::set<std::string>{"KindA"}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Types, ObjectsPoolGrowthTest,
    ::testing::Values(PoolGrowthCase{"TrafficVehicle", ObjectType::TrafficVehicle, true},
                      PoolGrowthCase{"Police", ObjectType::Police, false},
                      PoolGrowthCase{"Sparks", ObjectType::Sparks, false},
                      PoolGrowthCase{"BonusCoin", ObjectType::BonusCoin, false}),
    [](const ::testing::TestParamInfo<PoolGrowthCase>& info) {
        return std::string(info.param.name);
    });

// ---- returning ------------------------------------------------------------------------------

struct PoolReturnCase {
    const char* name;
    ObjectType type;
    bool reset;  // told "OnResetVehicle" first
};
void PrintTo(const PoolReturnCase& c, std::ostream* os) {
    *os << c.name;
}

class ObjectsPoolReturnTest : public ObjectsPoolTest,
                              public ::testing::WithParamInterface<PoolReturnCase> {};

TEST_P(ObjectsPoolReturnTest, ReturningDetachesAndHidesTheCopyWithItsChildren) {
    const PoolReturnCase& c = GetParam();
    // The probe is on the template for all types, so a reset count of 0 means that the event was
    // not sent and not that nobody listened.
    vehicleTempl("Van");
    ObjectsPool& p = makePools({{c.type, {"Van"}, 2}});
    GameObject& road = make("Road");
    GameObject* o = p.RequestObject(c.type);
    ASSERT_NE(o, nullptr);
    // Its user places it under a vehicle of the level.
    o->setParent(&road);
    // Parenting under a level object moves the copy out of the persistent scene. Returning must
    // undo that too, or the copy would be lost with the level.
    ASSERT_FALSE(kept(*o));

    p.NotifyDestroyingParent(*o, c.type);

    EXPECT_EQ(o->parent(), nullptr);
    EXPECT_TRUE(kept(*o));
    EXPECT_FALSE(o->activeSelf());
    // The child's own flag is checked, since RequestObject had switched it on and a hidden root
    // alone would not clear it.
    EXPECT_FALSE(o->child(0)->activeSelf());
    EXPECT_EQ(p.PoolOf(c.type)->FreeCount(), 2);
    EXPECT_EQ(road.childCount(), 0u);
    EXPECT_EQ(j.count("reset " + o->name()), c.reset ? 1u : 0u);
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Types, ObjectsPoolReturnTest,
    ::testing::Values(PoolReturnCase{"TrafficVehicle", ObjectType::TrafficVehicle, true},
                      PoolReturnCase{"Police", ObjectType::Police, true},
                      PoolReturnCase{"RoadBlocker", ObjectType::RoadBlocker, false},
                      PoolReturnCase{"Checkpoint", ObjectType::Checkpoint, false}),
    [](const ::testing::TestParamInfo<PoolReturnCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(ObjectsPoolTest, ReturningTwiceIsHarmless) {
    templ("GateA");
    ObjectsPool& p = makePools({{ObjectType::Checkpoint, {"GateA"}, 3}});
    std::vector<GameObject*> taken = takeAll(p, ObjectType::Checkpoint);
    ASSERT_EQ(taken.size(), 3u);
    p.NotifyDestroyingParent(*taken[0], ObjectType::Checkpoint);
    p.NotifyDestroyingParent(*taken[0], ObjectType::Checkpoint);
    game::Pool& pool = *p.PoolOf(ObjectType::Checkpoint);
    // A second return must not enter the copy twice. If it did, the two takes below would give the
    // same object to two users.
    EXPECT_EQ(pool.FreeCount(), 1);
    EXPECT_EQ(p.GetUnusedObjectFromPool(pool), taken[0]);
    EXPECT_EQ(p.GetUnusedObjectFromPool(pool), nullptr);
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_F(ObjectsPoolTest, AnObjectThePoolDoesNotHoldStaysWhereItIs) {
    templ("GateA");
    ObjectsPool& p = makePools({{ObjectType::Checkpoint, {"GateA"}, 1}});
    GameObject& road = make("Road");
    GameObject& other = make("Other", &road);
    // Calls the pool directly, below NotifyDestroyingParent, to check that the pool itself
    // compares the object with its entries before detaching anything.
    p.PoolOf(ObjectType::Checkpoint)->SetFreeObject(other);
    EXPECT_EQ(other.parent(), &road);
    EXPECT_EQ(p.PoolOf(ObjectType::Checkpoint)->FreeCount(), 1);
}

TEST_F(ObjectsPoolTest, AFinishedEffectGoesBackToThePoolOfItsType) {
    templ("Blast");
    ObjectsPool& p = makePools({{ObjectType::Smoke, {"Blast"}, 1}});
    GameObject* fx = p.RequestObject(ObjectType::Smoke);
    ASSERT_NE(fx, nullptr);
    // No type is passed, so the right pool must be worked out from the copy itself.
    p.EffectFinshed(*fx);
    EXPECT_FALSE(fx->activeSelf());
    EXPECT_EQ(p.PoolOf(ObjectType::Smoke)->FreeCount(), 1);
}

TEST_F(ObjectsPoolTest, AnEffectOnAReturnedObjectGoesBackWithIt) {
    vehicleTempl("Van");
    templ("Spark");
    ObjectsPool& p =
        makePools({{ObjectType::TrafficVehicle, {"Van"}, 1}, {ObjectType::Sparks, {"Spark"}, 1}});
    GameObject* car = p.RequestObject(ObjectType::TrafficVehicle);
    // On a part of the car, as hits are shown.
    p.RequestEffect(*car->child(0), Vector3G::zero, ObjectType::Sparks, true);
    GameObject* spark = p.PoolOf(ObjectType::Sparks)->pool[0].gameObject.get();
    ASSERT_EQ(spark->parent(), car->child(0));

    p.NotifyDestroyingParent(*car, ObjectType::TrafficVehicle);

    EXPECT_EQ(spark->parent(), nullptr);
    EXPECT_FALSE(spark->activeSelf());
    EXPECT_EQ(p.PoolOf(ObjectType::Sparks)->FreeCount(), 1);
    // Out again, the car shows without it.
    ASSERT_EQ(p.RequestObject(ObjectType::TrafficVehicle), car);
    EXPECT_EQ(car->child(0)->childCount(), 0u);
}

TEST_F(ObjectsPoolTest, EffectsUnderAnObjectAboutToBeDestroyedGoBackAndSurviveIt) {
    // A hit effect's template carries its own activity, as the shipped ones do.
    templ("Spark").addComponent<game::EffectActivity>();
    ObjectsPool& p = makePools({{ObjectType::FrontCollision, {"Spark"}, 1}});
    // The player car is not pooled: a car change destroys it with whatever plays on it.
    GameObject& playerCar = make("PlayerCar");
    GameObject& body = make("Body", &playerCar);
    p.RequestEffect(body, Vector3G::zero, ObjectType::FrontCollision, true);
    // A Ref rather than a plain pointer, because it tests false once its object is destroyed and
    // so can show whether the spark survived.
    engine::Ref<GameObject> spark(*p.PoolOf(ObjectType::FrontCollision)->pool[0].gameObject);
    ASSERT_EQ(spark->parent(), &body);

    // Must come before the destroy: a child dies with its parent, and the pool would lose this
    // copy for good.
    p.ReturnEffectsOf(playerCar);
    eng().destroy(&playerCar);
    // The check waits for a frame, so a destruction that completes during the frame would be
    // noticed as well.
    frame();

    ASSERT_TRUE(spark) << "destroyed with the car";
    EXPECT_EQ(p.PoolOf(ObjectType::FrontCollision)->FreeCount(), 1);
    // So the next hit takes it rather than making another copy.
    GameObject& next = make("NextCar");
    p.RequestEffect(next, Vector3G::zero, ObjectType::FrontCollision, true);
    // Still 1: the returned copy was free for the second hit. A lost copy would have made the pool
    // grow.
    EXPECT_EQ(p.PoolOf(ObjectType::FrontCollision)->Count(), 1);
    EXPECT_EQ(spark->parent(), &next);
}

// ---- explosions under a vehicle -------------------------------------------------------------

class ObjectsPoolExplosionTest : public ObjectsPoolTest {
  protected:
    // All four pools share one template, so tags cannot tell the copies apart and the pool must go
    // by something else. With two copies each, a free count of 2 means returned and 1 means still
    // out.
    ObjectsPoolExplosionTest() {
        templ("Blast");
        pools = &makePools({{ObjectType::CarExplosion, {"Blast"}, 2},
                            {ObjectType::Explosion, {"Blast"}, 2},
                            {ObjectType::Smoke, {"Blast"}, 2},
                            {ObjectType::Sparks, {"Blast"}, 2}});
        car = &make("Car");
        // An ordinary part of the car, there to show that returning explosions leaves other
        // children alone.
        make("Wheel", car);
    }
    GameObject* under(GameObject& parent, ObjectType type) {
        GameObject* o = pools->RequestObject(type);
        // Parented directly instead of through RequestEffect, so that placement rules stay out of
        // these tests. Null is passed on for the caller to check.
        if (o) o->setParent(&parent);
        return o;
    }
    int freeIn(ObjectType type) { return pools->PoolOf(type)->FreeCount(); }

    ObjectsPool* pools = nullptr;
    GameObject* car = nullptr;
};

TEST_F(ObjectsPoolExplosionTest, TheVehiclesExplosionsGoBackEachToItsOwnPool) {
    GameObject* carBlast = under(*car, ObjectType::CarExplosion);
    GameObject* blast = under(*car, ObjectType::Explosion);
    GameObject* smoke = under(*car, ObjectType::Smoke);
    GameObject* sparks = under(*car, ObjectType::Sparks);
    ASSERT_TRUE(carBlast && blast && smoke && sparks);

    // With a vehicle given, the search is limited to what hangs on it, and car explosions,
    // explosions and smoke are taken back while sparks stay.
    pools->NotifyDestroyingExplosion(car);

    // "CarExplosion_…" also contains "Explosion": it still belongs to the CarExplosion pool.
    for (GameObject* o : {carBlast, blast, smoke}) {
        EXPECT_EQ(o->parent(), nullptr) << o->name();
        EXPECT_FALSE(o->activeSelf()) << o->name();
    }
    EXPECT_EQ(freeIn(ObjectType::CarExplosion), 2);
    EXPECT_EQ(freeIn(ObjectType::Explosion), 2);
    EXPECT_EQ(freeIn(ObjectType::Smoke), 2);
    // Sparks and the car's own parts are not explosions.
    EXPECT_EQ(sparks->parent(), car);
    EXPECT_EQ(freeIn(ObjectType::Sparks), 1);
    EXPECT_NE(car->findChild("Wheel"), nullptr);
    EXPECT_TRUE(car->findChild("Wheel")->activeSelf());
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_F(ObjectsPoolExplosionTest, WithoutAVehicleEveryExplosionSmokeAndSparksInUseGoesBack) {
    GameObject& other = make("OtherCar");
    under(*car, ObjectType::Explosion);
    under(other, ObjectType::Smoke);
    under(other, ObjectType::Sparks);
    under(*car, ObjectType::Sparks);
    GameObject* carBlast = under(*car, ObjectType::CarExplosion);

    // Null switches to going through whole pools whatever the parent. The set of types differs
    // too: sparks are now taken back and car explosions are left.
    pools->NotifyDestroyingExplosion(nullptr);

    EXPECT_EQ(freeIn(ObjectType::Explosion), 2);
    EXPECT_EQ(freeIn(ObjectType::Smoke), 2);
    EXPECT_EQ(freeIn(ObjectType::Sparks), 2);
    // One of two: the car explosion is still out, in contrast to the call with a vehicle, which
    // returns it.
    EXPECT_EQ(freeIn(ObjectType::CarExplosion), 1);
    EXPECT_EQ(carBlast->parent(), car);
    EXPECT_EQ(car->childCount(), 2u);  // the wheel and the car explosion
    EXPECT_EQ(other.childCount(), 0u);
}

// ---- effects --------------------------------------------------------------------------------

struct PoolEffectPlaceCase {
    const char* name;
    ObjectType type;
    float raise;  // along world up
};
void PrintTo(const PoolEffectPlaceCase& c, std::ostream* os) {
    *os << c.name;
}

class ObjectsPoolEffectPlaceTest : public ObjectsPoolTest,
                                   public ::testing::WithParamInterface<PoolEffectPlaceCase> {};

TEST_P(ObjectsPoolEffectPlaceTest, AnEffectShowsAtItsObjectPlusTheOffset) {
    const PoolEffectPlaceCase& c = GetParam();
    templ("Blast");
    ObjectsPool& p = makePools({{c.type, {"Blast"}, 1}});
    GameObject& car = make("Car");
    car.transform().setPosition({3, 0, 40});
    // The quarter turn makes a wrong frame visible: turned with the car, the offset's z of 1 would
    // move the effect along x instead of taking z from 40 to 41.
    car.transform().setEulerAngles({0, 90, 0});

    // The last argument is false, so the effect is placed at the car but not attached to it; the
    // null parent below confirms this. With true it would follow the car.
    p.RequestEffect(car, {0, 0.25f, 1}, c.type, false);

    GameObject* fx = p.PoolOf(c.type)->pool[0].gameObject.get();
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->activeInHierarchy());
    EXPECT_EQ(p.PoolOf(c.type)->FreeCount(), 0);
    // The offset is in world axes, not turned with the car.
    const Vector3G at = fx->transform().position();
    EXPECT_NEAR(at.x, 3, 1e-4);
    // Offset and raise add up on the car's height of 0: an explosion ends at 0.25 + 0.5 = 0.75,
    // smoke at 1.25 and sparks at 0.25.
    EXPECT_NEAR(at.y, 0.25f + c.raise, 1e-4);
    EXPECT_NEAR(at.z, 41, 1e-4);
    EXPECT_NEAR(fx->transform().eulerAngles().y, 90, 1e-2);
    EXPECT_EQ(fx->parent(), nullptr);

    // At a point, the offset is added without a raise.
    p.NotifyDestroyingParent(*fx, c.type);
    p.RequestEffectInPoint({1, 2, 3}, {0, 1, 0}, c.type);
    // (1, 2, 3) plus (0, 1, 0) for all the types, including explosion and smoke, which are raised
    // when shown on an object.
    EXPECT_EQ(fx->transform().position(), Vector3G(1, 3, 3));
    EXPECT_TRUE(fx->activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(
    Types, ObjectsPoolEffectPlaceTest,
    ::testing::Values(PoolEffectPlaceCase{"Explosion", ObjectType::Explosion, 0.5f},
                      PoolEffectPlaceCase{"Smoke", ObjectType::Smoke, 1.0f},
                      PoolEffectPlaceCase{"Sparks", ObjectType::Sparks, 0.0f},
                      PoolEffectPlaceCase{"CarExplosion", ObjectType::CarExplosion, 0.0f}),
    [](const ::testing::TestParamInfo<PoolEffectPlaceCase>& info) {
        return std::string(info.param.name);
    });

// ---- world sets -----------------------------------------------------------------------------

class ObjectsPoolWorldTest : public ObjectsPoolTest {
  protected:
    ObjectsPoolWorldTest() {
        templ("Spark");
        vehicleTempl("CarA");
        vehicleTempl("CarB");
        templ("Barrier");
        templ("Gate");
        // The description lists are members with initialisers, so they are ready when this body
        // runs. All templates for both worlds are made first, since the tests build from them
        // later.
        pools = &makePools(base);
    }
    // Refs taken before a swap tell afterwards whether those very objects died, which plain
    // pointers could not do. The type must have a pool.
    std::vector<engine::Ref<GameObject>> refsOf(ObjectType type) {
        std::vector<engine::Ref<GameObject>> out;
        for (GameObject* o : objectsOf(*pools->PoolOf(type)))
            out.emplace_back(o);
        return out;
    }
    // Keeps the order, so comparing the result also checks that world types stand behind the base
    // types.
    static std::vector<ObjectType> typesOf(const std::vector<PoolData>& list) {
        std::vector<ObjectType> out;
        for (const PoolData& d : list)
            out.push_back(d.objType);
        return out;
    }
    void expectAllGone(const std::vector<engine::Ref<GameObject>>& refs) {
        for (const auto& r : refs)
            EXPECT_FALSE(r) << "a copy of the old world survived";
    }
    void expectAllLive(const game::Pool& pool) {
        for (const auto& e : pool.pool)
            EXPECT_TRUE(e.gameObject) << "a pool holds a destroyed copy";
    }

    const std::vector<PoolData> base{{ObjectType::Sparks, {"Spark"}, 2},
                                     {ObjectType::Checkpoint, {"Gate"}, 2}};
    const std::vector<PoolData> worldA{{ObjectType::TrafficVehicle, {"CarA"}, 2}};
    const std::vector<PoolData> worldB{{ObjectType::TrafficVehicle, {"CarB"}, 3},
                                       {ObjectType::RoadBlocker, {"Barrier"}, 1}};
    ObjectsPool* pools = nullptr;
};

TEST_F(ObjectsPoolWorldTest, LoadingWorldBAfterAReplacesAsSetAndRebuildsTheBase) {
    pools->AddNewItems(worldA);
    ASSERT_NE(pools->PoolOf(ObjectType::TrafficVehicle), nullptr);
    // Taken before the world is replaced, because afterwards the pool holds other objects and the
    // old ones could no longer be reached.
    const auto carsA = refsOf(ObjectType::TrafficVehicle);
    const auto sparksBefore = refsOf(ObjectType::Sparks);
    ASSERT_EQ(carsA.size(), 2u);
    // One car of A is on the road, with a spark of the base pool on it.
    GameObject* car = pools->RequestObject(ObjectType::TrafficVehicle);
    pools->RequestEffect(*car, Vector3G::zero, ObjectType::Sparks, true);

    // ClearWorldPools is not called first: adding a world must itself remove the one before it.
    pools->AddNewItems(worldB);

    // Checked without running a frame, so the old copies must be gone by the time AddNewItems
    // returns.
    expectAllGone(carsA);
    EXPECT_EQ(typesOf(pools->poolList),
              (std::vector<ObjectType>{ObjectType::Sparks, ObjectType::Checkpoint,
                                       ObjectType::TrafficVehicle, ObjectType::RoadBlocker}));
    const game::Pool* traffic = pools->PoolOf(ObjectType::TrafficVehicle);
    ASSERT_NE(traffic, nullptr);
    EXPECT_EQ(traffic->Count(), 3);
    for (GameObject* o : objectsOf(*traffic))
        EXPECT_EQ(o->tag(), "CarB");
    ASSERT_NE(pools->PoolOf(ObjectType::RoadBlocker), nullptr);
    EXPECT_EQ(pools->PoolOf(ObjectType::RoadBlocker)->Count(), 1);
    // The base pool is made afresh, whole, and none of its old copies is left behind.
    const game::Pool* sparks = pools->PoolOf(ObjectType::Sparks);
    ASSERT_NE(sparks, nullptr);
    EXPECT_EQ(sparks->Count(), 2);
    // Both are free although one spark was in use on a car of the old world, since the new copies
    // have no users yet.
    EXPECT_EQ(sparks->FreeCount(), 2);
    expectAllLive(*sparks);
    expectAllGone(sparksBefore);
}

TEST_F(ObjectsPoolWorldTest, ClearingTheWorldPoolsLeavesOnlyTheBase) {
    pools->AddNewItems(worldB);
    const auto carsB = refsOf(ObjectType::TrafficVehicle);
    const auto barriers = refsOf(ObjectType::RoadBlocker);
    GameObject* car = pools->RequestObject(ObjectType::TrafficVehicle);
    pools->RequestEffect(*car, Vector3G::zero, ObjectType::Sparks, true);
    // The effect was attached last, so it is the last child; child(0) is the body that came from
    // the template.
    engine::Ref<GameObject> spark = car->child(car->childCount() - 1);
    ASSERT_EQ(spark->tag(), "Spark");
    GameObject* gate = pools->RequestObject(ObjectType::Checkpoint);
    gate->setParent(car);
    // A grown copy belongs to the world's set too.
    for (int i = 0; i < 3; ++i)
        pools->RequestObject(ObjectType::TrafficVehicle);
    // World B has three cars and one is already out. Two of the three requests take the remaining
    // cars and the third grows the pool to 4.
    ASSERT_EQ(pools->PoolOf(ObjectType::TrafficVehicle)->Count(), 4);
    // Grown entries are appended, so index 3 is the copy added beyond the described three.
    engine::Ref<GameObject> grown = pools->PoolOf(ObjectType::TrafficVehicle)->pool[3].gameObject;

    pools->ClearWorldPools();

    expectAllGone(carsB);
    expectAllGone(barriers);
    EXPECT_FALSE(grown);
    EXPECT_EQ(pools->PoolOf(ObjectType::TrafficVehicle), nullptr);
    EXPECT_EQ(pools->PoolOf(ObjectType::RoadBlocker), nullptr);
    EXPECT_EQ(typesOf(pools->poolList),
              (std::vector<ObjectType>{ObjectType::Sparks, ObjectType::Checkpoint}));
    // The spark playing on a destroyed car went back to its pool first.
    ASSERT_TRUE(spark);
    EXPECT_EQ(spark->parent(), nullptr);
    // Unlike a world change, clearing keeps the base copies, so both being free depends on the
    // playing spark having been returned before its car was destroyed.
    EXPECT_EQ(pools->PoolOf(ObjectType::Sparks)->FreeCount(), 2);
    // The gate someone hung on the car went with it; its entry is gone too.
    const game::Pool& gates = *pools->PoolOf(ObjectType::Checkpoint);
    // A gate is no effect, so it is not rescued from the car. Its entry must be dropped, leaving 1
    // of 2, or the pool would hold a dead object.
    EXPECT_EQ(gates.Count(), 1);
    expectAllLive(gates);
    EXPECT_EQ(pools->RequestObject(ObjectType::TrafficVehicle), nullptr);
}

TEST_F(ObjectsPoolWorldTest, ABaseDescriptionOfAWorldTypeSurvivesTheWorld) {
    // Against the content's rule, but the base must not lose its own pool for it.
    pools->poolList.push_back({ObjectType::RoadBlocker, {"Barrier"}, 2});
    // The description was added after the pools object came alive, so the pools are filled again
    // to give it a pool before the world arrives.
    pools->FillPools();
    pools->AddNewItems(worldB);
    EXPECT_EQ(log.count(LogLevel::Error, "RoadBlocker"), 1u);
    // The base description asks for 2 and world B for 1, so 2 shows that the earlier description
    // won and the world's was reported and ignored.
    EXPECT_EQ(pools->PoolOf(ObjectType::RoadBlocker)->Count(), 2);

    pools->ClearWorldPools();
    // Clearing must remove the world's own descriptions and not all entries of a matching type, or
    // the base's RoadBlocker would vanish here.
    EXPECT_EQ(typesOf(pools->poolList),
              (std::vector<ObjectType>{ObjectType::Sparks, ObjectType::Checkpoint,
                                       ObjectType::RoadBlocker}));
    ASSERT_NE(pools->PoolOf(ObjectType::RoadBlocker), nullptr);
    EXPECT_EQ(pools->PoolOf(ObjectType::RoadBlocker)->Count(), 2);
    expectAllLive(*pools->PoolOf(ObjectType::RoadBlocker));
}

TEST_F(ObjectsPoolWorldTest, SwappingWorldsAgainAndAgainLeavesNothingBehind) {
    pools->AddNewItems(worldA);
    frame();
    // Measured after a frame, so that objects on their way out are not part of the reference
    // number.
    const size_t liveWithA = eng().liveObjectCount();
    for (int i = 0; i < 3; ++i) {
        // Each round goes through both routes, clearing first and replacing directly, and ends in
        // world A again, so the live count must match exactly. A single leaked copy per swap would
        // show in the first round.
        pools->ClearWorldPools();
        pools->AddNewItems(worldB);
        pools->AddNewItems(worldA);
        frame();
        EXPECT_EQ(eng().liveObjectCount(), liveWithA) << "swap " << i;
    }
}

TEST_F(ObjectsPoolWorldTest, DestroyingThePoolElementsEmptiesEveryPool) {
    pools->AddNewItems(worldA);
    const auto cars = refsOf(ObjectType::TrafficVehicle);
    const auto sparks = refsOf(ObjectType::Sparks);
    pools->DestroyPoolElements();
    expectAllGone(cars);
    expectAllGone(sparks);
    // The pools stay in place with no entries, so PoolOf still gives a pool here, whereas after
    // ClearWorldPools it gives null for a world type.
    EXPECT_EQ(pools->PoolOf(ObjectType::TrafficVehicle)->Count(), 0);
    EXPECT_EQ(pools->PoolOf(ObjectType::Sparks)->Count(), 0);
    // The next world rebuilds everything.
    pools->AddNewItems(worldB);
    // Back to the described 2 and not 0: adding a world builds the base pools again from their
    // descriptions as well.
    EXPECT_EQ(pools->PoolOf(ObjectType::Sparks)->Count(), 2);
    EXPECT_EQ(pools->PoolOf(ObjectType::TrafficVehicle)->Count(), 3);
}

TEST(ObjectsPoolBonus, TheFiveBonusTypesAreBonuses) {
    // Goes over the whole enumeration, with Count as its end marker, so a type added later is
    // checked too.
    for (int i = 0; i < static_cast<int>(ObjectType::Count); ++i) {
        const auto t = static_cast<ObjectType>(i);
        // Relies on the bonus types standing together at the start of the enumeration with
        // BonusNitro last. A bonus placed after it would be expected not to be one.
        EXPECT_EQ(ObjectsPool::IsABonus(t), i <= static_cast<int>(ObjectType::BonusNitro))
            << game::toString(t);
    }
}

}  // namespace
