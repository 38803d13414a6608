/*
 * Runs an engine without a window and checks the rules of scene objects: how long references to
 * them stay valid, which ones lookups can see, how templates are copied, and how parenting affects
 * placement and activity. The fixture supplies the engine, makes named objects and steps frames,
 * so a check placed before a frame tests what a call does at once, and one placed after it tests
 * what the frame does. Two small components carry the evidence: one counts its awake calls and
 * holds a number, the other holds references for the copy test. Order matters inside the tests,
 * since destroying, activating and copying are each checked right after the call.
 */
#include <gtest/gtest.h>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using engine::Ref;
using testing_support::EngineTest;
using testing_support::Journal;

namespace {

// The counter tells whether the engine has created the component yet, and the value tells one
// instance from another when a lookup or a copy returns it.
class Marker : public engine::Component {
  public:
    int value = 0;
    int awakes = 0;
    void awake() override { ++awakes; }
};

// Holds references of every shape the copy must remap or keep.
class Wiring : public engine::Component {
  public:
    Ref<GameObject> object;
    Ref<Marker> marker;
    // A list needs its own check, because each element has to be remapped and the order kept.
    std::vector<Ref<Marker>> markers;
    // The two outside references point at an object that is not under the copied root, so the copy
    // must share the target and not look for a twin of it.
    Ref<GameObject> outside;
    Ref<Marker> outsideMarker;
};

class SceneObjectTest : public EngineTest {};

TEST_F(SceneObjectTest, HandlesReadNullAtOnceWhenTheirObjectIsDestroyed) {
    GameObject& o = make("car");
    auto& m = o.addComponent<Marker>();
    Ref<GameObject> ro(o);
    Ref<Marker> rm(m);
    Ref<engine::Component> rc(m);
    ASSERT_TRUE(ro && rm && rc);
    // Destroying cuts the references at once, while the memory goes later in the frame. All checks
    // up to the frame call therefore run while the object is still allocated.
    eng().destroy(&o);
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rm);
    EXPECT_FALSE(rc);
    EXPECT_EQ(rm.get(), nullptr);
    // A reference whose target died reads null but is still told apart from one that was never
    // assigned.
    EXPECT_FALSE(rm.isUnset());
    // Counted after the destroy and before the frame, so the drop below can only come from the
    // frame giving the slots back.
    const size_t before = engine::HandleTable::liveCount();
    frame();  // frees it
    EXPECT_LT(engine::HandleTable::liveCount(), before);
    // New objects reuse the slots; the old handles must stay dead.
    for (int i = 0; i < 8; ++i)
        make("filler").addComponent<Marker>();
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rm);
}

TEST_F(SceneObjectTest, DestroyedObjectsAreNotFoundFromTheMomentOfDestroy) {
    GameObject& o = make("Player");
    o.setTag("Player");
    o.addComponent<Marker>();
    ASSERT_EQ(eng().find("Player"), &o);
    eng().destroy(&o);
    EXPECT_EQ(eng().find("Player"), nullptr);
    EXPECT_EQ(eng().findWithTag("Player"), nullptr);
    // The argument lets inactive objects in as well, so null here means the destroyed object is
    // left out for being destroyed, not for being inactive.
    EXPECT_EQ(eng().findObjectOfType<Marker>(true), nullptr);
}

TEST_F(SceneObjectTest, FindSeesActiveSceneObjectsButNeitherInactiveOnesNorTemplates) {
    // The template shares its tag and component type with the hidden object made below, so each of
    // those lookups has two candidates and must reject both.
    GameObject& tpl = eng().createTemplate("Traffic");
    tpl.setTag("Traffic");
    tpl.addComponent<Marker>();
    GameObject& parent = make("parent");
    GameObject& hidden = make("hidden", &parent);
    hidden.addComponent<Marker>().value = 7;
    hidden.setTag("Traffic");
    hidden.setActive(false);

    EXPECT_EQ(eng().find("Traffic"), nullptr);
    EXPECT_EQ(eng().find("hidden"), nullptr);
    EXPECT_EQ(eng().findWithTag("Traffic"), nullptr);
    EXPECT_EQ(eng().findObjectOfType<Marker>(), nullptr);
    ASSERT_NE(eng().findObjectOfType<Marker>(true), nullptr);
    // Seven belongs to the hidden object's marker. The template's marker still holds 0, so finding
    // that one by mistake would fail here.
    EXPECT_EQ(eng().findObjectOfType<Marker>(true)->value, 7);
    EXPECT_EQ(eng().findTemplate("Traffic"), &tpl);
    hidden.setActive(true);
    EXPECT_EQ(eng().find("hidden"), &hidden);
    std::vector<GameObject*> tagged;
    eng().findAllWithTag("Traffic", tagged);
    EXPECT_EQ(tagged, std::vector<GameObject*>{&hidden});
}

TEST_F(SceneObjectTest, TemplatesAreNeverCreatedOrUpdated) {
    struct Counter : engine::Component {
        int updates = 0;
        int awakes = 0;
        void awake() override { ++awakes; }
        void update() override { ++updates; }
    };
    GameObject& tpl = eng().createTemplate("tpl");
    auto& c = tpl.addComponent<Counter>();
    frame(3);
    EXPECT_TRUE(tpl.isTemplate());
    // Nobody switched the template off: being a template is enough to make it count as inactive in
    // the hierarchy.
    EXPECT_FALSE(tpl.activeInHierarchy());
    EXPECT_EQ(c.awakes, 0);
    EXPECT_EQ(c.updates, 0);
}

TEST_F(SceneObjectTest, CopyRemapsReferencesInsideTheTreeAndKeepsThoseOutside) {
    GameObject& external = make("external");
    auto& externalMarker = external.addComponent<Marker>();

    // The tree is Car, then Body, then Wheel, with the references on the root. They point one and
    // two levels down, so the copy must know its whole tree before it can translate them.
    GameObject& tpl = eng().createTemplate("Car");
    GameObject& body = eng().createObject("Body", &tpl);
    GameObject& wheel = eng().createObject("Wheel", &body);
    auto& bodyMarker = body.addComponent<Marker>();
    bodyMarker.value = 3;
    auto& wheelMarker = wheel.addComponent<Marker>();
    auto& w = tpl.addComponent<Wiring>();
    w.object = &wheel;
    w.marker = &bodyMarker;
    w.markers = {&bodyMarker, &wheelMarker};
    w.outside = &external;
    w.outsideMarker = &externalMarker;

    GameObject& copy = eng().instantiate(tpl);
    auto* cw = copy.getComponent<Wiring>();
    ASSERT_NE(cw, nullptr);
    GameObject* copyBody = copy.findChild("Body");
    // The path is relative to the copy and uses a slash for each level, so this finds the copied
    // wheel and not the template's.
    GameObject* copyWheel = copy.findChild("Body/Wheel");
    ASSERT_NE(copyBody, nullptr);
    ASSERT_NE(copyWheel, nullptr);
    EXPECT_EQ(cw->object.get(), copyWheel);
    EXPECT_EQ(cw->marker.get(), copyBody->getComponent<Marker>());
    // The value was set on the template's marker, so reading 3 through the remapped reference
    // shows that plain fields are copied too.
    EXPECT_EQ(cw->marker->value, 3);
    ASSERT_EQ(cw->markers.size(), 2u);
    EXPECT_EQ(cw->markers[0].get(), copyBody->getComponent<Marker>());
    EXPECT_EQ(cw->markers[1].get(), copyWheel->getComponent<Marker>());
    EXPECT_EQ(cw->outside.get(), &external);
    EXPECT_EQ(cw->outsideMarker.get(), &externalMarker);
    // The template itself is untouched.
    EXPECT_EQ(w.object.get(), &wheel);
    EXPECT_EQ(w.marker.get(), &bodyMarker);
    EXPECT_NE(copy.handle(), tpl.handle());
}

TEST_F(SceneObjectTest, AnActiveCopyIsCreatedAtOnceEvenIfTheCallerDeactivatesItRightAfter) {
    GameObject& tpl = eng().createTemplate("tpl");
    tpl.addComponent<Marker>();
    GameObject& copy = eng().instantiate(tpl);
    // No frame runs in this test, so the awake call counted below must have happened inside
    // instantiate, before this line.
    copy.setActive(false);
    EXPECT_EQ(copy.getComponent<Marker>()->awakes, 1);

    GameObject& inactiveTpl = eng().createTemplate("inactive");
    // The copy takes over the template's own active flag. It starts inactive, and its awake waits
    // for the first activation.
    inactiveTpl.setActive(false);
    inactiveTpl.addComponent<Marker>();
    GameObject& copy2 = eng().instantiate(inactiveTpl);
    EXPECT_EQ(copy2.getComponent<Marker>()->awakes, 0);
    copy2.setActive(true);
    EXPECT_EQ(copy2.getComponent<Marker>()->awakes, 1);
}

TEST_F(SceneObjectTest, CopyUnderAParentKeepsItsLocalPlacement) {
    GameObject& parent = make("parent");
    parent.transform().setPosition({10, 0, 0});
    GameObject& tpl = eng().createTemplate("tpl");
    tpl.transform().setLocalPosition({0, 0, 5});
    // The template's local position is read again under the new parent: parent (10, 0, 0) plus
    // local (0, 0, 5) gives the world position (10, 0, 5).
    GameObject& copy = eng().instantiate(tpl, &parent);
    EXPECT_EQ(copy.parent(), &parent);
    EXPECT_FLOAT_EQ(copy.transform().position().x, 10);
    EXPECT_FLOAT_EQ(copy.transform().position().z, 5);
}

TEST_F(SceneObjectTest, ReparentingKeepsTheWorldPlacementWhenAsked) {
    GameObject& a = make("a");
    a.transform().setPosition({5, 0, 0});
    a.transform().setRotation(Tessel::QuaternionG::angleAxis(90, Tessel::Vector3G::up));
    GameObject& b = make("b");
    b.transform().setPosition({5, 0, 1});
    // With true the world position stays and the local one is worked out anew. The offset from a
    // is (0, 0, 1), and undoing a's quarter turn about y makes it (-1, 0, 0).
    b.setParent(&a, true);
    const auto p = b.transform().position();
    EXPECT_NEAR(p.x, 5, 1e-5);
    EXPECT_NEAR(p.z, 1, 1e-5);
    // Local is now relative to a (rotated 90 degrees about y).
    const auto lp = b.transform().localPosition();
    EXPECT_NEAR(lp.x, -1, 1e-5);
    EXPECT_NEAR(lp.z, 0, 1e-5);
    // Moving the parent moves the child at once.
    a.transform().setPosition({0, 0, 0});
    EXPECT_NEAR(b.transform().position().x, 0, 1e-5);
    EXPECT_NEAR(b.transform().position().z, 1, 1e-5);
    // With false the local numbers are kept instead. Without a parent they become the world
    // position, so x jumps from 0 to -1.
    b.setParent(nullptr, false);
    EXPECT_NEAR(b.transform().position().x, -1, 1e-5);
}

TEST_F(SceneObjectTest, ParentingUnderOwnDescendantIsRefused) {
    // Must exist before the refused call, or the error would be logged with nobody counting it.
    engine::LogCapture log;
    GameObject& a = make("a");
    GameObject& b = make("b", &a);
    // Accepting this would close a loop, a under b under a. The call leaves both parents as they
    // were and logs a single error.
    a.setParent(&b);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 1u);
}

TEST_F(SceneObjectTest, ReparentingUnderAnInactiveParentDeactivates) {
    struct R : engine::Component {
        Journal* j;
        explicit R(Journal* jj) : j(jj) {}
        void onDisable() override { j->add("disable"); }
        void onEnable() override { j->add("enable"); }
    };
    GameObject& off = make("off");
    off.setActive(false);
    GameObject& o = make("o");
    o.addComponent<R>(&j);
    // The object's own flag stays on. Only its place in the hierarchy makes it inactive, which is
    // why moving it back to the root below enables it again with no setActive call.
    o.setParent(&off);
    EXPECT_FALSE(o.activeInHierarchy());
    o.setParent(nullptr);
    EXPECT_TRUE(o.activeInHierarchy());
    // The first enable comes from adding the component to an active object, the disable from
    // moving under the inactive parent, the last enable from leaving it.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"enable", "disable", "enable"}));
}

TEST_F(SceneObjectTest, SiblingOrderCanBeChanged) {
    GameObject& p = make("p");
    GameObject& a = make("a", &p);
    GameObject& b = make("b", &p);
    GameObject& c = make("c", &p);
    c.setAsFirstSibling();
    EXPECT_EQ(p.children(), (std::vector<GameObject*>{&c, &a, &b}));
    // The index counts places after the child has been taken out: c leaves {c, a, b}, and goes in
    // at 1 of {a, b}, giving {a, c, b}.
    c.setSiblingIndex(1);
    EXPECT_EQ(p.children(), (std::vector<GameObject*>{&a, &c, &b}));
    EXPECT_EQ(b.siblingIndex(), 2);
}

}  // namespace
