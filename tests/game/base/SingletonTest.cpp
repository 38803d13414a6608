/*
 * Exercises a per-type single component from its first lookup to its destruction, and a helper
 * that switches the active flag down a tree. Instance() may create the component on an object of
 * its own, while Existing() only looks for one, so the cases pair the two to tell a lookup from a
 * creation. The small component classes record or trigger lookups inside awake(), the moment when
 * a creation can call back into the lookup. One case replaces the engine and expects a fresh
 * start.
 */
#include <gtest/gtest.h>

#include "game/base/MethodExtensions.h"
#include "game/base/Singleton.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using testing_support::EngineTest;

namespace {

class Service : public game::Singleton<Service> {
  public:
    int value = 0;
    // Stays at 1 over repeated Instance() calls, since a second creation would run awake() again.
    int awakes = 0;
    void awake() override {
        ++awakes;
        // A singleton that asks for itself while being created gets itself, not a second one.
        self = Service::Instance();
    }
    Service* self = nullptr;
};

// Asks in its creation for singletons nobody asked for yet, so the engine makes slots for them
// while this one's own lookup is still under way.
class Newcomer : public game::Singleton<Newcomer> {};
class Late : public game::Singleton<Late> {};
class Host : public game::Singleton<Host> {
  public:
    void awake() override {
        Newcomer::Instance();
        Late::Instance();
    }
};

class SingletonTest : public EngineTest {};

TEST_F(SingletonTest, ACreationThatMakesOtherSingletonsLeavesItsOwnSlotIntact) {
    Host* h = Host::Instance();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Host::Instance(), h);
    EXPECT_EQ(Host::Existing(), h);
    EXPECT_NE(Newcomer::Existing(), nullptr);
    EXPECT_NE(Late::Existing(), nullptr);
    // Counted by a scan of the scene, because comparing Instance() results alone would not show a
    // stray second Host.
    std::vector<Host*> all;
    eng().findObjectsOfType(all);
    EXPECT_EQ(all.size(), 1u);
}

TEST_F(SingletonTest, CreatesOneInstanceOnAnObjectKeptAcrossLoadsWhenNoneExists) {
    Service* s = Service::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->gameObject().name(), "(singleton) Service");
    EXPECT_EQ(s->gameObject().scene(), &eng().scenes().persistentScene());
    EXPECT_EQ(Service::Instance(), s);
    EXPECT_EQ(s->self, s);
    EXPECT_EQ(s->awakes, 1);
    std::vector<Service*> all;
    eng().findObjectsOfType(all);
    EXPECT_EQ(all.size(), 1u);
}

TEST_F(SingletonTest, UsesTheFirstInstanceFoundInTheScene) {
    GameObject& a = make("a");
    a.addComponent<Service>().value = 1;
    // Both exist before the first Instance() call, so the lookup has to choose; it takes the one
    // made first and reads 1 rather than 2.
    make("b").addComponent<Service>().value = 2;
    EXPECT_EQ(Service::Instance()->value, 1);
    EXPECT_EQ(Service::Existing()->value, 1);
}

TEST_F(SingletonTest, ExistingNeverCreates) {
    EXPECT_EQ(Service::Existing(), nullptr);
    EXPECT_EQ(eng().find("(singleton) Service"), nullptr);
}

// A lookup that found nothing is remembered only until the scene changes.
TEST_F(SingletonTest, AnInstanceMadeOrShownAfterAFailedLookupIsFound) {
    EXPECT_EQ(Service::Existing(), nullptr);
    // The repeated miss covers the remembered failure, which must not hide the component added
    // below.
    EXPECT_EQ(Service::Existing(), nullptr);
    GameObject& hidden = make("hidden");
    hidden.setActive(false);
    hidden.addComponent<Service>().value = 3;
    EXPECT_EQ(Service::Existing(), nullptr) << "inactive objects are not found";
    hidden.setActive(true);
    ASSERT_NE(Service::Existing(), nullptr);
    EXPECT_EQ(Service::Existing()->value, 3);

    // A disabled instance does not play its role, but the scene still has it.
    Service::Existing()->setEnabled(false);
    EXPECT_EQ(Service::Existing()->value, 3);
}

TEST_F(SingletonTest, AfterItsDestructionInstanceWarnsAndReturnsNull) {
    Service* s = Service::Instance();
    eng().destroy(&s->gameObject());
    frame();
    // Opened after the destruction, so that the count covers only what the Instance() call below
    // logs.
    engine::LogCapture log;
    EXPECT_EQ(Service::Instance(), nullptr);
    EXPECT_TRUE(Service::IsQuitting());
    EXPECT_EQ(log.count(engine::LogLevel::Warning,
                        "[Singleton] Instance 'Service' already destroyed on application quit. "
                        "Won't create again - returning null."),
              1u);
    EXPECT_EQ(Service::Existing(), nullptr);
}

TEST_F(SingletonTest, ANewEngineStartsWithoutInstancesOrQuittingFlags) {
    Service::Instance();
    eng().destroy(&Service::Instance()->gameObject());
    frame();
    // The driver was built on a reference to the engine, so it goes first, and the old engine is
    // gone before the new one is built.
    driver_.reset();
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>(engineConfig());
    driver_ = std::make_unique<engine::HeadlessDriver>(*engine_);
    EXPECT_FALSE(Service::IsQuitting());
    EXPECT_NE(Service::Instance(), nullptr);
}

TEST_F(SingletonTest, SetActiveRecursivelySetsEveryDescendantsOwnFlag) {
    GameObject& root = make("root");
    GameObject& a = make("a", &root);
    GameObject& a1 = make("a1", &a);
    GameObject& b = make("b", &root);
    // With its own flag already off, a1 would stay off if only the root were switched back on, so
    // the second pass shows that each flag is written.
    a1.setActive(false);
    game::MethodExtensions::SetActiveRecursivelyL(root, false);
    for (GameObject* o : {&root, &a, &a1, &b})
        EXPECT_FALSE(o->activeSelf()) << o->name();
    game::MethodExtensions::SetActiveRecursivelyL(root, true);
    for (GameObject* o : {&root, &a, &a1, &b}) {
        EXPECT_TRUE(o->activeSelf()) << o->name();
        EXPECT_TRUE(o->activeInHierarchy()) << o->name();
    }
}

}  // namespace
