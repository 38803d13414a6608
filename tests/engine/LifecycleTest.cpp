/*
 * Checks when components receive their lifecycle calls as objects are created, switched on and
 * off, reparented in mid-activation or destroyed. Recorder writes each hook into the fixture's
 * journal, so the tests compare call order and counts as text. A typical test builds objects,
 * clears the journal to drop the set-up entries, acts or runs frame(), then reads the journal.
 * Changes of active and enabled state act at once, whereas start, the per-frame hooks and
 * onDestroy wait for a frame.
 */
#include <gtest/gtest.h>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using testing_support::EngineTest;
using testing_support::Journal;

namespace {

// Writes every lifecycle call as "label:hook".
class Recorder : public engine::Component {
  public:
    // The label tells several recorders apart in the one shared journal, which must outlive the
    // component.
    Recorder(Journal* j, std::string label) : journal(j), label(std::move(label)) {}
    Journal* journal;
    std::string label;

    void awake() override { journal->add(label + ":awake"); }
    void onEnable() override { journal->add(label + ":enable"); }
    void onDisable() override { journal->add(label + ":disable"); }
    void start() override { journal->add(label + ":start"); }
    void update() override { journal->add(label + ":update"); }
    void lateUpdate() override { journal->add(label + ":late"); }
    void fixedUpdate() override { journal->add(label + ":fixed"); }
    void onDestroy() override { journal->add(label + ":destroy"); }
};

class Early : public Recorder {
  public:
    using Recorder::Recorder;
    // Lower numbers run first. The constant is declared in the class and shows up as
    // executionOrder in its component type.
    static constexpr int kExecutionOrder = -50;
};

// Overrides nothing per frame: must never be placed in the per-frame phases.
class Passive : public engine::Component {
  public:
    int awakes = 0;
    void awake() override { ++awakes; }
};

class LifecycleTest : public EngineTest {
  protected:
};

TEST_F(LifecycleTest, CreationAndEnableRunAtOnceOnAnActiveObjectThenStartBeforeFirstUpdate) {
    GameObject& o = make("o");
    o.addComponent<Recorder>(&j, "a");
    o.addComponent<Recorder>(&j, "b");
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a:awake", "a:enable", "b:awake", "b:enable"}));
    j.lines.clear();
    // A fixed step of a full second is longer than the frame, so no "fixed" entries disturb the
    // exact list below.
    eng().time().setFixedDeltaTime(1.0f);  // no fixed step in this frame
    frame();
    // The phases are finished across all components before the next begins: both starts come
    // before the first update, and both updates before the first late update.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a:start", "b:start", "a:update", "b:update",
                                                 "a:late", "b:late"}));
    j.lines.clear();
    frame();
    EXPECT_EQ(j.count("a:start"), 0u);
    EXPECT_EQ(j.count("a:update"), 1u);
}

TEST_F(LifecycleTest, ExecutionOrderRunsLowerOrderFirstInEveryPhase) {
    // Set to a sixtieth of a second so that a frame contains a fixed step; otherwise there would
    // be no "fixed" entries to compare.
    eng().time().setFixedDeltaTime(1.0f / 60.0f);
    GameObject& o = make("o");
    o.addComponent<Recorder>(&j, "late-class");
    // Added second and on another object, so creation order alone would put it last. Its order of
    // -50 must win in all three phases.
    make("p").addComponent<Early>(&j, "early-class");
    j.lines.clear();
    frame();
    EXPECT_LT(j.indexOf("early-class:update"), j.indexOf("late-class:update"));
    EXPECT_LT(j.indexOf("early-class:late"), j.indexOf("late-class:late"));
    EXPECT_LT(j.indexOf("early-class:fixed"), j.indexOf("late-class:fixed"));
}

TEST_F(LifecycleTest, InactiveObjectIsCreatedAtItsFirstActivationOnly) {
    GameObject& o = make("o");
    o.setActive(false);
    auto& r = o.addComponent<Recorder>(&j, "r");
    // An added component on an inactive object stays without any call, even over a frame. Its
    // awake is put off until the object is first switched on.
    frame();
    EXPECT_TRUE(j.lines.empty());
    o.setActive(true);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"r:awake", "r:enable"}));
    frame();
    // Off and on again between two frames: each switch calls its hook at once, so one disable and
    // a second enable are journaled.
    o.setActive(false);
    o.setActive(true);
    frame();
    // Second activation: enable again, never a second creation or start.
    EXPECT_EQ(j.count("r:awake"), 1u);
    EXPECT_EQ(j.count("r:start"), 1u);
    EXPECT_EQ(j.count("r:enable"), 2u);
    EXPECT_EQ(j.count("r:disable"), 1u);
    (void)r;
}

TEST_F(LifecycleTest, ParentActivationReachesChildrenButRespectsTheirOwnFlag) {
    GameObject& parent = make("parent");
    GameObject& on = make("on", &parent);
    GameObject& off = make("off", &parent);
    // Switched off before its component is added, so that recorder has never been created and
    // leaves no entries at all.
    off.setActive(false);
    on.addComponent<Recorder>(&j, "on");
    off.addComponent<Recorder>(&j, "off");
    parent.setActive(false);
    EXPECT_FALSE(on.activeInHierarchy());
    EXPECT_TRUE(on.activeSelf());
    // Drops the awake, enable and disable entries made so far. What remains is a plain re-enable
    // of one child, with no second awake.
    j.lines.clear();
    parent.setActive(true);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"on:enable"}));
    EXPECT_FALSE(off.activeInHierarchy());
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdatesButStaysCreated) {
    GameObject& o = make("o");
    auto& r = o.addComponent<Recorder>(&j, "r");
    frame();
    r.setEnabled(false);
    // Clears the first enable too, so the count of 1 further down belongs to the re-enabling
    // alone.
    j.lines.clear();
    frame(3);
    EXPECT_EQ(j.count("r:update"), 0u);
    r.setEnabled(true);
    frame();
    EXPECT_EQ(j.count("r:enable"), 1u);
    EXPECT_EQ(j.count("r:update"), 1u);
}

// The pending start is kept while the component is disabled, not lost: two frames pass without it,
// and it then runs ahead of the first update.
TEST_F(LifecycleTest, ComponentDisabledBeforeItsFirstFrameStartsWhenEnabled) {
    GameObject& o = make("o");
    auto& r = o.addComponent<Recorder>(&j, "r");
    r.setEnabled(false);
    frame(2);
    EXPECT_EQ(j.count("r:start"), 0u);
    r.setEnabled(true);
    frame();
    EXPECT_EQ(j.count("r:start"), 1u);
    EXPECT_LT(j.indexOf("r:start"), j.indexOf("r:update"));
}

TEST_F(LifecycleTest, DestroyDisablesAtOnceAndReportsDestructionAtTheEndOfTheFrame) {
    GameObject& o = make("o");
    make("child", &o).addComponent<Recorder>(&j, "child");
    o.addComponent<Recorder>(&j, "r");
    frame();
    j.lines.clear();
    // Disabling happens inside this call and reaches the child as well. The destroy hooks follow
    // in the next frame, in which neither update nor any other per-frame hook should be counted
    // on.
    eng().destroy(&o);
    EXPECT_EQ(j.count("r:disable"), 1u);
    EXPECT_EQ(j.count("child:disable"), 1u);
    EXPECT_EQ(j.count("r:destroy"), 0u);
    frame();
    EXPECT_EQ(j.count("r:update"), 0u);
    EXPECT_EQ(j.count("r:destroy"), 1u);
    EXPECT_EQ(j.count("child:destroy"), 1u);
}

// The recorder never had its awake, so there is nothing to undo: no disable and no destroy is
// reported.
TEST_F(LifecycleTest, ObjectNeverActiveIsDestroyedWithoutCallbacks) {
    GameObject& o = make("o");
    o.setActive(false);
    o.addComponent<Recorder>(&j, "r");
    eng().destroy(&o);
    frame();
    EXPECT_TRUE(j.lines.empty());
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheOthers) {
    GameObject& o = make("o");
    auto& a = o.addComponent<Recorder>(&j, "a");
    o.addComponent<Recorder>(&j, "b");
    eng().time().setFixedDeltaTime(1.0f);
    frame();
    eng().destroy(&a);
    // The lookup already skips the component marked for destruction, although it is removed later,
    // at the end of the frame.
    EXPECT_EQ(o.getComponent<Recorder>()->label, "b");
    j.lines.clear();
    frame();
    // The destroy entry of a comes after b's late update, which fixes the moment of destruction at
    // the end of the frame.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"b:update", "b:late", "a:destroy"}));
    EXPECT_EQ(o.componentCount(), 1u);
}

TEST_F(LifecycleTest, ClassesWithoutPerFrameHooksAreNotCalledEveryFrame) {
    // Zero means that no phase is set, since Passive overrides awake alone. Early inherits its
    // update from Recorder and must still be found in that phase.
    EXPECT_EQ(engine::componentTypeOf<Passive>().phases, 0);
    EXPECT_TRUE(engine::componentTypeOf<Recorder>().inPhase(engine::Phase::Update));
    EXPECT_TRUE(engine::componentTypeOf<Early>().inPhase(engine::Phase::Update));
    EXPECT_EQ(engine::componentTypeOf<Early>().executionOrder, -50);
    EXPECT_EQ(engine::componentTypeOf<Recorder>().name, "Recorder");
}

// Callbacks that change the hierarchy while it is being activated.
class Saboteur : public engine::Component {
  public:
    enum class Mode { DestroySibling, DeactivateSelf, AddChild };
    explicit Saboteur(Mode m) : mode(m) {}
    Mode mode;
    // Used by DestroySibling alone. The test sets it after adding the component, which works
    // because the object is inactive and onEnable has not run yet.
    engine::Ref<GameObject> victim;
    void onEnable() override {
        switch (mode) {
            case Mode::DestroySibling:
                engine().destroy(victim.get());
                break;
            case Mode::DeactivateSelf:
                gameObject().setActive(false);
                break;
            case Mode::AddChild:
                // Adds a sibling under the same parent, so the parent's list of children grows
                // while its activation is still going through it.
                engine().createObject("late-child", gameObject().parent());
                break;
        }
    }
};

TEST_F(LifecycleTest, ActivationSurvivesCallbacksThatRewireTheHierarchy) {
    GameObject& parent = make("parent");
    // Switched off first, so that the components can be attached and the victim set without any
    // hook firing. Everything then happens inside the single setActive(true) below.
    parent.setActive(false);
    GameObject& a = make("a", &parent);
    GameObject& b = make("b", &parent);
    GameObject& c = make("c", &parent);
    auto& killer = a.addComponent<Saboteur>(Saboteur::Mode::DestroySibling);
    killer.victim = &b;
    b.addComponent<Recorder>(&j, "b");
    c.addComponent<Saboteur>(Saboteur::Mode::AddChild);
    c.addComponent<Recorder>(&j, "c");
    // The children take their turn in creation order: a destroys b, b is passed over, then c adds
    // late-child, which must end up active like its siblings.
    parent.setActive(true);
    EXPECT_TRUE(c.activeInHierarchy());
    EXPECT_EQ(j.count("b:awake"), 0u);  // destroyed before its turn
    EXPECT_EQ(j.count("c:enable"), 1u);
    GameObject* late = parent.findChild("late-child");
    ASSERT_NE(late, nullptr);
    EXPECT_TRUE(late->activeInHierarchy());
    // The destruction of b is completed by the frame, so the children are counted after it.
    frame();
    EXPECT_EQ(parent.childCount(), 3u);  // a, c, late-child
}

TEST_F(LifecycleTest, ComponentThatDeactivatesItsObjectStopsTheRestOfTheActivation) {
    GameObject& o = make("o");
    o.setActive(false);
    // Added before the recorder, so its onEnable runs first and turns the object off again. The
    // recorder behind it must then get neither awake nor enable.
    o.addComponent<Saboteur>(Saboteur::Mode::DeactivateSelf);
    o.addComponent<Recorder>(&j, "after");
    o.setActive(true);
    EXPECT_FALSE(o.activeSelf());
    EXPECT_FALSE(o.activeInHierarchy());
    EXPECT_EQ(j.count("after:awake"), 0u);
    EXPECT_EQ(j.count("after:enable"), 0u);
}

TEST_F(LifecycleTest, ApplicationNotificationsReachActiveEnabledComponentsOnly) {
    struct AppListener : engine::Component {
        std::vector<std::string>* out;
        explicit AppListener(std::vector<std::string>* o) : out(o) {}
        void onApplicationPause(bool p) override { out->push_back(p ? "pause" : "resume"); }
        void onApplicationFocus(bool f) override { out->push_back(f ? "focus" : "blur"); }
        void onApplicationQuit() override { out->push_back("quit"); }
    };
    std::vector<std::string> seen, unseen;
    make("a").addComponent<AppListener>(&seen);
    GameObject& off = make("off");
    off.addComponent<AppListener>(&unseen);
    // Switched off after the component was added, so this listener is already created; it is the
    // inactive object that keeps the notifications away.
    off.setActive(false);
    eng().notifyApplicationPause(true);
    eng().notifyApplicationFocus(false);
    eng().notifyApplicationPause(false);
    eng().notifyApplicationQuit();
    EXPECT_EQ(seen, (std::vector<std::string>{"pause", "blur", "resume", "quit"}));
    EXPECT_TRUE(unseen.empty());
    // Pause was switched on and then off, while focus was lost and never given back, so both flags
    // end up false.
    EXPECT_FALSE(eng().application().isPaused());
    EXPECT_FALSE(eng().application().isFocused());
}

}  // namespace
