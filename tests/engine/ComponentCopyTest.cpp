#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ResetOnCopy.h"
#include "engine/scene/ResetOnCopyBase.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using engine::Ref;
using testing_support::EngineTest;

namespace {

// Public runtime members that keep their own names.
struct HandlingState {
    int laps = 0;
    bool crashed = false;
    Ref<GameObject> lastSeen;
};

// A component laid out the way components are: settings as plain members, runtime state in a
// ResetOnCopy (private) and a ResetOnCopyBase (public). No copy constructor is written.
class Handling : public engine::Component, public engine::ResetOnCopyBase<HandlingState> {
  public:
    float grip = 1;
    std::string label;
    std::vector<float> feel;
    Ref<GameObject> wheel;    // set to a child: must point into the copy
    Ref<GameObject> referee;  // set to an object outside the tree: must stay
    Ref<Handling> self;

    void update() override {
        ++run_->updates;
        run_->cached = &gameObject();
        run_->pool.push_back(run_->updates);
        ++laps;
    }
    int updates() const { return run_->updates; }
    const GameObject* cached() const { return run_->cached; }
    size_t pooled() const { return run_->pool.size(); }

  private:
    struct Runtime {
        int updates = 0;
        GameObject* cached = nullptr;
        std::vector<int> pool;
    };
    engine::ResetOnCopy<Runtime> run_;
};

// Handling with one more setting and nothing else written for it: the field reaches copies.
class HandlingWithNewField : public Handling {
  public:
    int addedLater = 0;
};

class ComponentCopyTest : public EngineTest {
  protected:
    // A running car: the original with settings, references and updates behind it.
    template <class H>
    H& runningCar(GameObject& referee) {
        GameObject& car = make("Car");
        GameObject& wheel = make("Wheel", &car);
        H& h = car.addComponent<H>();
        h.grip = 2.5f;
        h.label = "soft";
        h.feel = {1, 2, 3};
        h.wheel = &wheel;
        h.referee = &referee;
        h.self = &h;
        h.lastSeen = &wheel;
        h.crashed = true;
        frame(3);
        return h;
    }
};

TEST_F(ComponentCopyTest, ACopyCarriesTheSettingsAndStartsItsRuntimeAfresh) {
    GameObject& referee = make("Referee");
    Handling& original = runningCar<Handling>(referee);
    ASSERT_EQ(original.updates(), 3);
    ASSERT_EQ(original.laps, 3);
    ASSERT_EQ(original.pooled(), 3u);

    GameObject& copyObject = eng().instantiate(original.gameObject());
    const auto* copy = copyObject.getComponent<Handling>();
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->grip, 2.5f);
    EXPECT_EQ(copy->label, "soft");
    EXPECT_EQ(copy->feel, (std::vector<float>{1, 2, 3}));
    // References: into the copy's own tree, or where they pointed outside it.
    EXPECT_EQ(copy->wheel.get(), copyObject.findChild("Wheel"));
    EXPECT_EQ(copy->self.get(), copy);
    EXPECT_EQ(copy->referee.get(), &referee);
    // Runtime state, private and public: fresh, including a Ref that pointed inside the tree.
    EXPECT_EQ(copy->updates(), 0);
    EXPECT_EQ(copy->cached(), nullptr);
    EXPECT_EQ(copy->pooled(), 0u);
    EXPECT_EQ(copy->laps, 0);
    EXPECT_FALSE(copy->crashed);
    EXPECT_TRUE(copy->lastSeen.isUnset());
    // The original keeps all of it.
    EXPECT_EQ(original.updates(), 3);
    EXPECT_EQ(original.cached(), &original.gameObject());
    EXPECT_TRUE(original.crashed);
    EXPECT_EQ(original.lastSeen.get(), original.gameObject().findChild("Wheel"));

    // The copy runs on its own state.
    frame();
    EXPECT_EQ(copy->updates(), 1);
    EXPECT_EQ(copy->cached(), &copyObject);
    EXPECT_EQ(original.updates(), 4);
}

TEST_F(ComponentCopyTest, AFieldAddedToTheSettingsReachesCopiesOfATemplate) {
    GameObject& tpl = eng().createTemplate("Car");
    auto& h = tpl.addComponent<HandlingWithNewField>();
    h.grip = 4;
    h.addedLater = 42;
    GameObject& copyObject = eng().instantiate(tpl);
    const auto* copy = copyObject.getComponent<HandlingWithNewField>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->addedLater, 42);
    EXPECT_FLOAT_EQ(copy->grip, 4);
}

// The wrappers on their own: copies, assignments and moves.
TEST(ResetOnCopyTest, CopiesAndAssignmentsStartFreshAndMovesCarryTheValue) {
    struct Counter {
        int n = 7;
        std::vector<int> seen;
    };
    engine::ResetOnCopy<Counter> a;
    a->n = 1;
    a->seen = {1, 2};
    engine::ResetOnCopy<Counter> copied(a);
    EXPECT_EQ(copied->n, 7);
    EXPECT_TRUE(copied->seen.empty());
    engine::ResetOnCopy<Counter> assigned;
    assigned->n = 3;
    assigned = a;
    EXPECT_EQ(assigned->n, 7);
    engine::ResetOnCopy<Counter> moved(std::move(a));
    EXPECT_EQ(moved->n, 1);
    EXPECT_EQ(moved->seen, (std::vector<int>{1, 2}));

    engine::ResetOnCopyBase<Counter> b;
    b.n = 1;
    b.seen = {5};
    engine::ResetOnCopyBase<Counter> copiedB(b);
    EXPECT_EQ(copiedB.n, 7);
    EXPECT_TRUE(copiedB.seen.empty());
    engine::ResetOnCopyBase<Counter> assignedB;
    assignedB.n = 3;
    assignedB = b;
    EXPECT_EQ(assignedB.n, 7);
    engine::ResetOnCopyBase<Counter> movedB(std::move(b));
    EXPECT_EQ(movedB.n, 1);
    EXPECT_EQ(movedB.seen, (std::vector<int>{5}));
}

}  // namespace
