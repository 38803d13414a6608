// The role registry: who plays a role follows enabling, disabling, deactivating and destroying;
// a second provider is logged and takes over when the first leaves; templates play nothing.
#include <gtest/gtest.h>

#include "engine/app/RoleRef.h"
#include "support/EngineFixture.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

// Roles are plain interfaces without a tie to Component; a class becomes a provider by listing
// them in its Roles.
class Scoreboard {
  public:
    virtual ~Scoreboard() = default;
    virtual int score() const = 0;
};
class Siren {
  public:
    virtual ~Siren() = default;
    virtual int loudness() const = 0;
};

// Plays two roles; the second base sits at another address, which the lookup must honour.
class Board : public engine::Component, public Scoreboard, public Siren {
  public:
    using Roles = engine::RoleList<Scoreboard, Siren>;
    explicit Board(int value = 0) : value_(value) {}
    int score() const override { return value_; }
    // Ten times the score, so a call through the wrong base would show: Board(3) answers 3 and 30.
    int loudness() const override { return value_ * 10; }

  private:
    int value_;
};

// Inherits the roles of its base.
class LoudBoard : public Board {
  public:
    LoudBoard() : Board(7) {}
};

// Looks for the scoreboard in its own creation.
class RoleSeeker : public engine::Component {
  public:
    void awake() override { found = engine::findRole<Scoreboard>(); }
    Scoreboard* found = nullptr;
};

// Makes a seeker while it is being created, or switches itself off there.
class RoleMaker : public Board {
  public:
    explicit RoleMaker(bool hideSelf) : hideSelf_(hideSelf) {}
    void awake() override {
        if (hideSelf_) {
            gameObject().setActive(false);
            return;
        }
        // The test reads seeker->found without running a frame, so the seeker's awake has to run
        // during the maker's creation.
        seeker = &engine().createObject("seeker").addComponent<RoleSeeker>();
    }
    RoleSeeker* seeker = nullptr;

  private:
    bool hideSelf_;
};

// These helpers ask the fixture's own engine, whereas engine::findRole asks whichever engine is
// current.
class RoleRegistryTest : public testing_support::EngineTest {
  protected:
    Scoreboard* scoreboard() { return eng().roles().find<Scoreboard>(); }
    Siren* siren() { return eng().roles().find<Siren>(); }
};

TEST_F(RoleRegistryTest, AnEnabledComponentPlaysEachOfItsRolesUntilItIsDisabled) {
    EXPECT_EQ(scoreboard(), nullptr);
    Board& b = make("board").addComponent<Board>(3);
    ASSERT_NE(scoreboard(), nullptr);
    EXPECT_EQ(scoreboard()->score(), 3);
    ASSERT_NE(siren(), nullptr);
    EXPECT_EQ(siren()->loudness(), 30);
    // provider() gives the component that plays the role, find() the role's interface within it.
    EXPECT_EQ(eng().roles().provider<Siren>(), &b);

    b.setEnabled(false);
    EXPECT_EQ(scoreboard(), nullptr);
    EXPECT_EQ(siren(), nullptr);
    b.setEnabled(true);
    // The cast moves the pointer to the Scoreboard part of the object, the address the lookup must
    // return.
    EXPECT_EQ(scoreboard(), static_cast<Scoreboard*>(&b));
}

TEST_F(RoleRegistryTest, DeactivatingOrDestroyingTheObjectWithdrawsItAtOnce) {
    engine::GameObject& parent = make("parent");
    Board& b = make("board", &parent).addComponent<Board>(1);
    // Only the parent is switched off; the child's role goes with it because the child is no
    // longer active in the hierarchy.
    parent.setActive(false);
    EXPECT_EQ(scoreboard(), nullptr);
    parent.setActive(true);
    EXPECT_EQ(scoreboard(), static_cast<Scoreboard*>(&b));

    eng().destroy(&parent);
    EXPECT_EQ(scoreboard(), nullptr) << "gone from the moment destroy is asked for";
    // Lets the pending destruction finish, which must not bring the role back.
    frame();
    EXPECT_EQ(scoreboard(), nullptr);
}

TEST_F(RoleRegistryTest, ASecondProviderIsLoggedAndTakesOverWhenTheFirstLeaves) {
    LogCapture log;
    Board& first = make("first").addComponent<Board>(1);
    EXPECT_EQ(log.count(LogLevel::Warning), 0u);
    Board& second = make("second").addComponent<Board>(2);
    // A Board plays two roles, so the second one causes two warnings, one for each role.
    EXPECT_EQ(log.count(LogLevel::Warning, "Role Scoreboard is played by Board on \"first\""), 1u);
    EXPECT_EQ(log.count(LogLevel::Warning, "Role Siren"), 1u);
    EXPECT_EQ(scoreboard()->score(), 1) << "the first provider keeps the role";

    // Providers queue in order of arrival. With first and second queued, disabling the first
    // leaves the second; enabling the first again puts it behind, so it plays only once the second
    // is destroyed.
    first.setEnabled(false);
    EXPECT_EQ(scoreboard()->score(), 2);
    first.setEnabled(true);
    EXPECT_EQ(scoreboard()->score(), 2) << "coming back, the first one waits its turn";
    eng().destroy(&second.gameObject());
    EXPECT_EQ(scoreboard()->score(), 1);
}

TEST_F(RoleRegistryTest, AReplacementAfterDestructionIsFoundAndAnInheritedRoleCounts) {
    Board& b = make("board").addComponent<Board>(1);
    // Passes the component rather than its object, and the role is still withdrawn at once.
    eng().destroy(&b);
    EXPECT_EQ(scoreboard(), nullptr);
    // LoudBoard lists no roles itself and uses the alias inherited from Board; its fixed value 7
    // gives a loudness of 70.
    make("loud").addComponent<LoudBoard>();
    ASSERT_NE(scoreboard(), nullptr);
    EXPECT_EQ(scoreboard()->score(), 7);
    EXPECT_EQ(engine::RoleRef<Siren>()->loudness(), 70);
    EXPECT_EQ(engine::findRole<Siren>(), siren());
}

TEST_F(RoleRegistryTest, TemplatesAndTheirInactiveCopiesPlayNoRoleUntilActive) {
    engine::GameObject& t = eng().createTemplate("BoardTemplate");
    t.addComponent<Board>(5);
    EXPECT_EQ(scoreboard(), nullptr);
    // The template played nothing even while active. Switching it off makes the copy start
    // inactive, so the role appears only with copy.setActive(true).
    t.setActive(false);
    engine::GameObject& copy = eng().instantiate(t);
    EXPECT_EQ(scoreboard(), nullptr);
    copy.setActive(true);
    ASSERT_NE(scoreboard(), nullptr);
    EXPECT_EQ(scoreboard()->score(), 5);
    EXPECT_EQ(eng().roles().provider<Scoreboard>()->gameObject().name(), copy.name());
}

TEST_F(RoleRegistryTest, ARoleCountsFromItsCreationUnlessCreationSwitchesItOff) {
    RoleMaker& maker = make("maker").addComponent<RoleMaker>(false);
    ASSERT_NE(maker.seeker, nullptr);
    EXPECT_EQ(maker.seeker->found, static_cast<Scoreboard*>(&maker));

    make("hider").addComponent<RoleMaker>(true);
    EXPECT_EQ(scoreboard(), static_cast<Scoreboard*>(&maker));
    // A queued provider would take over as soon as the maker goes, so the null result proves the
    // hider never entered the queue.
    eng().destroy(&maker);
    EXPECT_EQ(scoreboard(), nullptr) << "the hidden one never got to play";
}

TEST_F(RoleRegistryTest, EachEngineHasItsOwnRegistry) {
    make("board").addComponent<Board>(1);
    {
        // While this engine exists findRole asks it and finds nothing. Once the scope ends, the
        // fixture's engine is current again and its board is still registered.
        engine::Engine other;
        EXPECT_EQ(engine::findRole<Scoreboard>(), nullptr) << "the newest engine is current";
    }
    EXPECT_NE(engine::findRole<Scoreboard>(), nullptr);
}

}  // namespace
