/*
 * Exercises event delivery by name through engine::send and engine::broadcast. The test components
 * fill an EventTable with name-to-handler pairs and write what they receive into the fixture's
 * journal, so expected order and content are checked as lists of strings. The return value of a
 * delivery is checked as the number of handlers that ran, and a LogCapture that is alive during
 * the call shows which errors were logged. Tests build small object trees with make, attach
 * listeners, deliver, then compare; frame() is needed where a destruction has to finish.
 */
#include <gtest/gtest.h>

#include "engine/events/Events.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "support/EngineFixture.h"

using engine::Delivery;
using engine::GameObject;
using engine::LogLevel;
using testing_support::EngineTest;
using testing_support::Journal;

namespace {

// Travels as one event argument. All three fields are filled by the sender, but the handler
// journals noise alone, so a wrong duration would not fail a test here.
struct ShakeData {
    float duration;
    float noise;
    float smoothTime;
};

// Journaled through a cast to int, so the order matters: Nitro prints as 0 and Shield as 1.
enum class Booster { Nitro, Shield };

// Records each event it handles as "label:Event(arg)".
class Listener : public engine::Component {
  public:
    Listener(Journal* j, std::string label) : journal(j), label(std::move(label)) {}
    Journal* journal;
    std::string label;
    // Lets one test run its own code from inside a delivery. It is called after the journal line
    // is added, so whatever it triggers is listed after this listener's own entry. An empty
    // function is skipped.
    std::function<void(Listener&)> onPing;

    // Binds each name to a member function. The parameter type of that function decides which
    // argument a sender must pass: nothing needed for OnPing, an int for OnCount.
    static void registerEvents(engine::EventTable& t) {
        t.on("OnPing", &Listener::ping);
        t.on("OnCount", &Listener::count);
        t.on("OnShake", &Listener::shake);
        t.on("OnBooster", &Listener::booster);
        t.on("OnVector", &Listener::vector);
    }
    void ping() {
        journal->add(label + ":OnPing");
        if (onPing) onPing(*this);
    }
    void count(int n) { journal->add(label + ":OnCount(" + std::to_string(n) + ")"); }
    void shake(const ShakeData& d) {
        // Scales before the cast so that one decimal survives in an integer: a noise of 0.4
        // becomes 4. The cast drops the rest.
        journal->add(label + ":OnShake(" + std::to_string(static_cast<int>(d.noise * 10)) + ")");
    }
    void booster(Booster b) {
        journal->add(label + ":OnBooster(" + std::to_string(static_cast<int>(b)) + ")");
    }
    void vector(Tessel::Vector3G v) {
        journal->add(label + ":OnVector(" + std::to_string(static_cast<int>(v.z)) + ")");
    }
};

// Handles nothing: never counts as a receiver.
class Bystander : public engine::Component {};

// A second class with a handler of the same name, registered by a derived class too.
class Base : public engine::Component {
  public:
    // Has to be set after addComponent and before the first event, because the handlers use it
    // without a null check.
    Journal* journal = nullptr;
    // The pointer names a virtual function, so calling it on a Derived object runs Derived::ping
    // although the entry was registered here.
    static void registerEvents(engine::EventTable& t) { t.on("OnPing", &Base::ping); }
    virtual void ping() { journal->add("base"); }
};
class Derived : public Base {
  public:
    // This static function hides the one in Base, so Base's must be called explicitly for OnPing
    // to enter the table. Without that call this function would add OnCount alone.
    static void registerEvents(engine::EventTable& t) {
        Base::registerEvents(t);
        t.on("OnCount", &Derived::count);
    }
    void ping() override { journal->add("derived"); }
    void count(int) { journal->add("derived-count"); }
};

class EventsTest : public EngineTest {
  protected:
    // Gives the listener the fixture's journal, so all listeners of a test share one ordered list.
    // The returned reference lets a test set onPing or disable the component.
    Listener& listen(GameObject& o, const std::string& label) {
        return o.addComponent<Listener>(&j, label);
    }
};

// The target holds three components, but the result is 2 because Bystander has no handler. The
// child's listener stays silent, since send does not descend.
TEST_F(EventsTest, SendReachesEveryHandlingComponentOfTheTargetOnly) {
    GameObject& target = make("target");
    GameObject& child = make("child", &target);
    listen(target, "t1");
    target.addComponent<Bystander>();
    listen(target, "t2");
    listen(child, "c");
    EXPECT_EQ(engine::send(&target, "OnPing"), 2);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"t1:OnPing", "t2:OnPing"}));
}

// The tree is root with children a and b, and a1 under a. Finding a1 before b is what tells
// depth-first order from breadth-first, which would give root, a, b, a1.
TEST_F(EventsTest, BroadcastVisitsTheTargetFirstThenDescendantsDepthFirstInChildOrder) {
    GameObject& root = make("root");
    GameObject& a = make("a", &root);
    GameObject& a1 = make("a1", &a);
    GameObject& b = make("b", &root);
    listen(root, "root");
    listen(a, "a");
    listen(a1, "a1");
    listen(b, "b");
    engine::broadcast(&root, "OnPing");
    EXPECT_EQ(j.lines,
              (std::vector<std::string>{"root:OnPing", "a:OnPing", "a1:OnPing", "b:OnPing"}));
}

TEST_F(EventsTest, ArgumentsArriveTyped) {
    GameObject& o = make("o");
    listen(o, "o");
    engine::send(&o, "OnCount", 42);
    engine::send(&o, "OnShake", ShakeData{3.0f, 0.4f, 0.5f});
    engine::send(&o, "OnBooster", Booster::Shield);
    engine::send(&o, "OnVector", Tessel::Vector3G{0, 0, 12});
    EXPECT_EQ(j.lines, (std::vector<std::string>{"o:OnCount(42)", "o:OnShake(4)", "o:OnBooster(1)",
                                                 "o:OnVector(12)"}));
}

// The handler still runs and counts as 1. Surplus data is no error, unlike the type mismatch
// tested next.
TEST_F(EventsTest, AnArgumentSentToAHandlerWithoutParameterIsDropped) {
    GameObject& o = make("o");
    listen(o, "o");
    engine::LogCapture log;
    EXPECT_EQ(engine::send(&o, "OnPing", 3.5f), 1);
    EXPECT_EQ(j.lines, std::vector<std::string>{"o:OnPing"});
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

// A float is not converted to int, even for a whole value such as 2.0f, and leaving out a needed
// argument is refused as well. Each send logs one error naming the event, 2 together. The "no
// receiver" error must not appear on top, because a handler of that name does exist.
TEST_F(EventsTest, AnArgumentOfTheWrongTypeIsAnErrorNotACall) {
    GameObject& o = make("o");
    listen(o, "o");
    engine::LogCapture log;
    EXPECT_EQ(engine::send(&o, "OnCount", 2.0f), 0);
    EXPECT_EQ(engine::send(&o, "OnCount"), 0);
    EXPECT_TRUE(j.lines.empty());
    EXPECT_EQ(log.count(LogLevel::Error, "OnCount"), 2u);
    EXPECT_EQ(log.count(LogLevel::Error, "no receiver"), 0u);
}

// One row of the table below; errors is the number of error entries expected in the log, 1 for
// reported and 0 for silent deliveries.
struct MissingReceiverCase {
    const char* event;
    Delivery delivery;
    bool broadcast;
    size_t errors;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct. It makes a failing row readable.
void PrintTo(const MissingReceiverCase& a, std::ostream* os) {
    *os << a.event << (a.broadcast ? " broadcast" : " send")
        << (a.delivery == engine::Delivery::Silent ? " silent" : " reported");
}

class MissingReceiverTest : public EventsTest,
                            public ::testing::WithParamInterface<MissingReceiverCase> {};

TEST_P(MissingReceiverTest, ReportedDeliveriesLogOneErrorSilentOnesNothing) {
    const auto& c = GetParam();
    GameObject& o = make("target");
    // Both the target and its child carry a component without handlers, so the rows test
    // "components but no handler" rather than an empty object.
    make("child", &o).addComponent<Bystander>();
    o.addComponent<Bystander>();
    engine::LogCapture log;
    int ran = c.broadcast ? engine::broadcast(&o, c.event, c.delivery)
                          : engine::send(&o, c.event, c.delivery);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(log.count(LogLevel::Error), c.errors);
    // With a total of 1, both filtered counts being 1 means that the same message carries the
    // event name and the quoted object name.
    if (c.errors > 0) {
        EXPECT_EQ(log.count(LogLevel::Error, c.event), 1u);
        EXPECT_EQ(log.count(LogLevel::Error, "\"target\""), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Deliveries, MissingReceiverTest,
    ::testing::Values(MissingReceiverCase{"OnNobodyHears", Delivery::Reported, false, 1},
                      MissingReceiverCase{"OnNobodyHears", Delivery::Silent, false, 0},
                      MissingReceiverCase{"OnNobodyHears", Delivery::Reported, true, 1},
                      MissingReceiverCase{"OnNobodyHears", Delivery::Silent, true, 0},
                      // A name some class handles, but nobody under this target.
                      MissingReceiverCase{"OnPing", Delivery::Reported, true, 1},
                      MissingReceiverCase{"OnPing", Delivery::Silent, false, 0}));

TEST_F(EventsTest, NestedDeliveryCompletesBeforeTheOuterOneGoesOn) {
    GameObject& root = make("root");
    GameObject& a = make("a", &root);
    GameObject& b = make("b", &root);
    GameObject& other = make("other");
    listen(other, "other");
    // The inner send runs in the middle of the broadcast, so its entry must land between those of
    // a and b. Had it been queued, it would come after b.
    listen(a, "a").onPing = [&](Listener&) { engine::send(&other, "OnCount", 1); };
    listen(b, "b");
    engine::broadcast(&root, "OnPing");
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a:OnPing", "other:OnCount(1)", "b:OnPing"}));
}

TEST_F(EventsTest, HandlersMayDestroyDeactivateOrReparentDuringABroadcast) {
    GameObject& root = make("root");
    GameObject& a = make("a", &root);
    GameObject& b = make("b", &root);
    GameObject& c = make("c", &root);
    GameObject& d = make("d", &root);
    GameObject& elsewhere = make("elsewhere");
    // The first receiver changes the tree while the broadcast is under way. Destroying b takes it
    // out of the running delivery at once, whereas switching c off or moving d does not.
    // Destroying a itself must not stop the remaining calls.
    listen(a, "a").onPing = [&](Listener&) {
        eng().destroy(&b);        // a later receiver
        c.setActive(false);       // still collected: events reach inactive objects
        d.setParent(&elsewhere);  // still collected
        eng().destroy(&a);        // itself
    };
    listen(b, "b");
    listen(c, "c");
    listen(d, "d");
    engine::broadcast(&root, "OnPing");
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a:OnPing", "c:OnPing", "d:OnPing"}));
    // Completes the destructions of a and b. In the second broadcast c is the one listener left
    // below root: it is inactive but still receives, and d now belongs to elsewhere.
    frame();
    j.lines.clear();
    engine::broadcast(&root, "OnPing");
    EXPECT_EQ(j.lines, std::vector<std::string>{"c:OnPing"});
}

TEST_F(EventsTest, InactiveObjectsAndDisabledComponentsStillReceive) {
    GameObject& root = make("root");
    GameObject& pooled = make("pooled", &root);
    listen(pooled, "pooled");
    pooled.setActive(false);
    auto& off = listen(root, "disabled");
    // Neither the component's enabled flag nor the object's active flag filters events. The
    // disabled listener comes first because it sits on the broadcast's target.
    off.setEnabled(false);
    engine::broadcast(&root, "OnPing");
    engine::send(&pooled, "OnCount", 5);
    EXPECT_EQ(j.lines,
              (std::vector<std::string>{"disabled:OnPing", "pooled:OnPing", "pooled:OnCount(5)"}));
}

// Delivering to two targets in turn gives one entry per target; a send to player does not spill
// over to gameplay.
TEST_F(EventsTest, AComponentOnTwoTargetsRunsOncePerDelivery) {
    GameObject& player = make("player");
    GameObject& gameplay = make("gameplay");
    listen(player, "p");
    listen(gameplay, "g");
    engine::send(&player, "OnPing", Delivery::Silent);
    engine::send(&gameplay, "OnPing", Delivery::Silent);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"p:OnPing", "g:OnPing"}));
}

// OnPing reaches both components, and the derived one answers with its override. OnCount has a
// handler in Derived alone, so Base is passed over without stopping the delivery.
TEST_F(EventsTest, DerivedClassesInheritAndOverrideHandlers) {
    GameObject& o = make("o");
    auto& base = o.addComponent<Base>();
    auto& derived = o.addComponent<Derived>();
    base.journal = &j;
    derived.journal = &j;
    engine::send(&o, "OnPing");
    engine::send(&o, "OnCount", 1);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"base", "derived", "derived-count"}));
}

// A null target counts as zero receivers even in the default delivery mode, with or without an
// argument. The check covers entries of all levels, not just errors.
TEST_F(EventsTest, NullTargetDeliversNothingAndLogsNothing) {
    engine::LogCapture log;
    EXPECT_EQ(engine::send(nullptr, "OnPing"), 0);
    EXPECT_EQ(engine::broadcast(nullptr, "OnPing", 1), 0);
    EXPECT_EQ(log.entries().size(), 0u);
}

TEST_F(EventsTest, EventNamesAreCaseSensitive) {
    GameObject& o = make("o");
    listen(o, "o");
    // Silent, because a name that matches nothing would otherwise log a missing receiver.
    EXPECT_EQ(engine::send(&o, "onping", Delivery::Silent), 0);
    EXPECT_TRUE(j.lines.empty());
}

}  // namespace
