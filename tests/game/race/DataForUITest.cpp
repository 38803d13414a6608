#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/events/Events.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/base/RaceStates.h"
#include "game/base/TimeManager.h"
#include "game/race/DataForUI.h"
#include "game/race/GamePlay.h"
#include "game/support/RaceFakes.h"
#include "game/support/RaceFixture.h"
#include "game/vehicles/PlayerDynamics.h"
#include "support/EngineFixture.h"
#include "support/NamedCase.h"

using engine::GameObject;
using game::DataForUI;
using Tessel::Vector3G;

namespace {

using testing_support::PrintTo;

int figuresRunParameter(const race_fakes::FakeRules& rules, game::RunParameters p) {
    return rules.runParameters[static_cast<size_t>(p)];
}

// Advances the figures after every frame while its object is shown, as the HUD does.
class FiguresHud : public engine::Component {
  public:
    DataForUI* figures = nullptr;
    // Running in lateUpdate lets the figures read the distance after the frame's ordinary updates.
    // The pointer is null between adding the component and wiring it, hence the check.
    void lateUpdate() override {
        if (figures) figures->UpdateSharedData();
    }
};

// The run's figures with the HUD shown, a player car whose distance the test writes, and the
// race controller, purse, pages and HUD as stand-ins. The clock runs; one frame has run.
class RunFiguresTest : public testing_support::EngineTest {
  protected:
    // The time manager comes first because master() dereferences its instance. The HUD is an
    // object of its own below UIRoot, so a test can hide it and stop the updates while the figures
    // component stays active.
    RunFiguresTest() {
        make("TimeManager").addComponent<game::TimeManager>();
        GameObject& services = make("Services");
        rules = &services.addComponent<race_fakes::FakeRules>(&j);
        coins = &services.addComponent<race_fakes::FakeCoins>();
        pages = &services.addComponent<race_fakes::FakePages>(&j);
        pages->hudActive = true;
        car = &makeCar("Player");
        pd = car->getComponent<game::PlayerDynamics>();
        GameObject& ui = make("UIRoot");
        figures = &ui.addComponent<DataForUI>();
        hud = &make("HUD", &ui);
        hud->addComponent<FiguresHud>().figures = figures;
        frame();
    }

    GameObject& makeCar(const std::string& name) {
        GameObject& c = make(name);
        c.setTag("Player");
        c.transform().setPosition({1.5f, 0, 40});
        c.addComponent<engine::Rigidbody>().setUseGravity(false);
        // The car stands still; the test writes how far it has driven.
        c.addComponent<game::PlayerDynamics>().setEnabled(false);
        return c;
    }
    // What a restart takes from a spawner whose checkpoints are this far apart.
    void checkpointSpacing(int spacing) {
        // With all three values equal the spacing stays constant: at 600 the targets lie at 600,
        // 1200, 1800 and so on.
        figures->checkpointDistance = spacing;
        figures->baseCheckpointDistance = spacing;
        figures->maxCheckpointDistance = spacing;
    }
    // The distance is a total and not an increment: driven(300) followed by driven(900) means 900
    // in all. The frame is what carries it to the figures through the HUD.
    void driven(float d) {
        pd->distance = d;
        frame();
    }
    game::TimeSource& master() { return game::TimeManager::Instance()->MasterSource(); }

    race_fakes::FakeRules* rules = nullptr;
    race_fakes::FakeCoins* coins = nullptr;
    race_fakes::FakePages* pages = nullptr;
    GameObject* hud = nullptr;
    GameObject* car = nullptr;
    game::PlayerDynamics* pd = nullptr;
    DataForUI* figures = nullptr;
};

struct FiguresDistanceCase {
    const char* name;
    int spacing;
    int checkpoints;  // passed
    float driven;
    int shown;  // displayed metres
    int left;   // to the next checkpoint
};

class RunFiguresDistance : public RunFiguresTest,
                           public ::testing::WithParamInterface<FiguresDistanceCase> {};

TEST_P(RunFiguresDistance, FollowTheCarAfterEveryFrame) {
    const FiguresDistanceCase& c = GetParam();
    checkpointSpacing(c.spacing);
    // Each call moves the target one spacing further, so one passed checkpoint at 600 puts the
    // next at 1200.
    for (int i = 0; i < c.checkpoints; ++i)
        figures->IncMileStoneDistance();
    driven(c.driven);
    EXPECT_EQ(figures->InterfaceDistance(), c.shown);
    EXPECT_EQ(figures->CheckpointDistance(), c.left);
    EXPECT_EQ(figures->BaseCheckPointDistance(), c.spacing);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunFiguresDistance,
    ::testing::Values(FiguresDistanceCase{"OneCheckpointPassed", 600, 1, 900, 600, 300},
                      FiguresDistanceCase{"TargetPassedWithoutTheCheckpoint", 600, 0, 900, 600, 0},
                      FiguresDistanceCase{"BeforeTheFirstTarget", 600, 0, 150.9f, 100, 450},
                      FiguresDistanceCase{"TwoCheckpointsPassed", 600, 2, 1799.5f, 1199, 1},
                      FiguresDistanceCase{"NothingDrivenYet", 600, 0, 0, 0, 600},
                      FiguresDistanceCase{"BackwardsFromTheStart", 600, 0, -12, 0, 600}),
    testing_support::CaseName());

TEST_F(RunFiguresTest, TheyAdvanceOnlyWhileTheHudIsShown) {
    hud->setActive(false);
    driven(300);
    EXPECT_EQ(figures->InterfaceDistance(), 0);
    // The HUD's own call advances them.
    figures->UpdateSharedData();
    EXPECT_EQ(figures->InterfaceDistance(), 200);
}

TEST_F(RunFiguresTest, WhileTheGameIsPausedTheDisplayedDistanceStays) {
    driven(300);
    ASSERT_EQ(figures->InterfaceDistance(), 200);
    master().Pause();
    // The 900 is written during the pause and must not show. One frame after the resume the
    // display reads 600, because it follows from the car's total and not from steps added up per
    // frame.
    driven(900);
    EXPECT_EQ(figures->InterfaceDistance(), 200);
    master().Resume();
    frame();
    EXPECT_EQ(figures->InterfaceDistance(), 600);
}

// The race state set before the drive, and whether the driven distance should then be displayed.
struct FiguresClockCase {
    const char* name;
    bool started;
    bool stopping;
    int health;
    bool counts;
};

class RunFiguresClock : public RunFiguresTest,
                        public ::testing::WithParamInterface<FiguresClockCase> {};

TEST_P(RunFiguresClock, CountWhileTheClockRunsOrTheCarCoastsToAHalt) {
    const FiguresClockCase& c = GetParam();
    rules->started = c.started;
    rules->health = c.health;
    pd->SetPlayerIsStopping(c.stopping);
    driven(300);
    EXPECT_EQ(figures->InterfaceDistance(), c.counts ? 200 : 0);
}

// Any one of three conditions is enough: the run has started, the car is stopping, or health is 0.
// The countdown row has none of them, so its 300 driven metres leave the display at 0.
INSTANTIATE_TEST_SUITE_P(Cases, RunFiguresClock,
                         ::testing::Values(FiguresClockCase{"Racing", true, false, 2, true},
                                           FiguresClockCase{"Countdown", false, false, 2, false},
                                           FiguresClockCase{"StoppingAfterTimeOut", false, true, 2,
                                                            true},
                                           FiguresClockCase{"OutOfHealth", false, false, 0, true}),
                         testing_support::CaseName());

// One call each brings the score multiplier to 1 and the wrong-direction multiplier to 2. Restart
// must leave both alone while the distances fall to zero, as no spawner is there to supply a
// spacing.
TEST_F(RunFiguresTest, ARestartWithoutASpawnerStartsFromZeroAndKeepsTheCombo) {
    checkpointSpacing(600);
    driven(300);
    figures->IncreaseScoreMultiplier();
    figures->IncreaseWrongDirectionMultiplier();
    figures->Restart();
    EXPECT_EQ(figures->InterfaceDistance(), 0);
    EXPECT_EQ(figures->CheckpointDistance(), 0);
    EXPECT_EQ(figures->BaseCheckPointDistance(), 0);
    EXPECT_EQ(figures->MaxCheckpointDistance(), 0);
    EXPECT_EQ(figures->ScoreDistanceMultiplier(), 1);
    EXPECT_EQ(figures->WrongDirectionMultiplier(), 2);
}

// The third increase is held at the limit but still pays and still reports the combo, hence the
// second 3 in the payments and two journal lines for the value 2.
TEST_F(RunFiguresTest, WithALimitOfTwoTheComboGoesOneTwoTwoAndPaysOneThreeThree) {
    figures->maxBackwashMultiplier = 2;
    std::vector<int> multipliers;
    for (int i = 0; i < 3; ++i) {
        figures->IncreaseScoreMultiplier();
        multipliers.push_back(figures->ScoreDistanceMultiplier());
    }
    EXPECT_EQ(multipliers, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(coins->paid, (std::vector<int>{1, 3, 3}));
    EXPECT_EQ(figuresRunParameter(*rules, game::RunParameters::MaxCombo), 2);
    EXPECT_EQ(j.count("rules:run(1,2)"), 2u);
}

// 3 to the power of 1.6 is 5.80 and pays 6; 7 to the same power is about 22.499, just under the
// half, and pays 22.
TEST_F(RunFiguresTest, TheDefaultFactorsPayMToThePowerOfOnePointSixRounded) {
    figures->maxBackwashMultiplier = 8;
    for (int i = 0; i < 8; ++i)
        figures->IncreaseScoreMultiplier();
    EXPECT_EQ(coins->paid, (std::vector<int>{1, 3, 6, 9, 13, 18, 22, 28}));
    EXPECT_EQ(figures->MaxComboIndex(), 8);
}

TEST_F(RunFiguresTest, AResetComboStartsAgainAtOne) {
    figures->IncreaseScoreMultiplier();
    figures->IncreaseScoreMultiplier();
    // A reset goes to 0 and not to 1, so that the next increase lands on 1 and pays 1 coin.
    figures->ResetScoreMultiplier();
    EXPECT_EQ(figures->ScoreDistanceMultiplier(), 0);
    figures->IncreaseScoreMultiplier();
    EXPECT_EQ(coins->paid, (std::vector<int>{1, 3, 1}));
}

TEST_F(RunFiguresTest, ComboCoinsFlyFromTheCarsBody) {
    // The body is moved with no frame in between, so the coins have to start from its present
    // position and not from where the car was made.
    car->getComponent<engine::Rigidbody>()->setPosition({2, 0, 75});
    figures->IncreaseScoreMultiplier();
    EXPECT_EQ(coins->lastAt, Vector3G(2, 0, 75));
    EXPECT_FALSE(coins->lastWaterfall);
}

// The multiplier is capped at the limit even when that is 0 or negative, so -3 is a real result
// here. Each round resets it first, so the second limit does not start from the first one's value.
TEST_F(RunFiguresTest, ALimitBelowOnePaysNothing) {
    for (int limit : {0, -3}) {
        figures->maxBackwashMultiplier = limit;
        figures->ResetScoreMultiplier();
        figures->IncreaseScoreMultiplier();
        figures->IncreaseScoreMultiplier();
        EXPECT_EQ(figures->ScoreDistanceMultiplier(), limit);
    }
    EXPECT_TRUE(coins->paid.empty());
}

struct FiguresCoinsCase {
    const char* name;
    int m;
    float base, step, exponent;
    int coins;
};

// The amount is base + step * (m - 1), raised to the exponent and rounded, with halves going to
// the even neighbour.
class ComboCoinsTable : public ::testing::TestWithParam<FiguresCoinsCase> {};

TEST_P(ComboCoinsTable, RoundHalfToEvenAndPayNothingForWhatIsNotANumber) {
    const FiguresCoinsCase& c = GetParam();
    EXPECT_EQ(DataForUI::ComboCoins(c.m, c.base, c.step, c.exponent), c.coins);
}

// StepAndExponent works out as 2 + 0.5 * 2 = 3, squared to 9. A negative base with a fractional
// exponent gives NaN, and 1e6 squared does not fit an int; both pay 0 instead of being converted.
// NoCombo pays 0 although the formula alone would give 5 - 1 = 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComboCoinsTable,
    ::testing::Values(FiguresCoinsCase{"HalfDownToEven", 1, 2.5f, 1, 1, 2},
                      FiguresCoinsCase{"HalfUpToEven", 1, 3.5f, 1, 1, 4},
                      FiguresCoinsCase{"HalfToZero", 1, 0.5f, 1, 1, 0},
                      FiguresCoinsCase{"StepAndExponent", 3, 2, 0.5f, 2, 9},
                      FiguresCoinsCase{"NegativeBaseIsNotANumber", 1, -2, 1, 1.6f, 0},
                      FiguresCoinsCase{"Infinite", 2, 1, std::numeric_limits<float>::infinity(),
                                       1.6f, 0},
                      FiguresCoinsCase{"BeyondAnInt", 1, 1e6f, 1, 2, 0},
                      FiguresCoinsCase{"NoCombo", 0, 5, 1, 1, 0}),
    testing_support::CaseName());

TEST_F(RunFiguresTest, TheyFollowTheNewCarAfterAChange) {
    GameObject& second = makeCar("Second");
    // makeCar tags every car Player, so the second one is untagged until the change really
    // happens.
    second.setTag("Untagged");
    engine::send(eng().find("UIRoot"), game::GameEvents::OnChangePlayerCar);
    EXPECT_EQ(figures->PlayerKinematics(), pd) << "the old car is still active";

    car->setActive(false);
    second.setTag("Player");
    // The message follows the tag and activity changes, so a lookup made at that moment finds the
    // second car alone.
    engine::send(eng().find("UIRoot"), game::GameEvents::OnChangePlayerCar);
    EXPECT_EQ(figures->PlayerKinematics(), second.getComponent<game::PlayerDynamics>());

    eng().destroy(&second);
    // The frame lets the destruction take effect; from then on the figures must report no car and
    // not keep a pointer to the destroyed one.
    frame();
    EXPECT_EQ(figures->PlayerKinematics(), nullptr);
    figures->IncreaseScoreMultiplier();  // no car: paid at the origin
    EXPECT_EQ(coins->lastAt, Vector3G::zero);
}

// With the race controller itself: it restarts the figures and its factors price the combo.
class RunFiguresInARace : public race_fakes::RaceTest {
  protected:
    RunFiguresInARace() {
        stats->setEnabled(false);
        figures = &eng().find("UIRoot")->addComponent<DataForUI>();
        coins = &eng().find("Services")->addComponent<race_fakes::FakeCoins>();
    }
    DataForUI* figures = nullptr;
    race_fakes::FakeCoins* coins = nullptr;
};

TEST_F(RunFiguresInARace, ANewRunRestartsThemAndTheControllersFactorsPriceTheCombo) {
    // Leftover values are planted so that the zeros below can come only from the new run. The
    // combo is cleared too, which the bare Restart in the test without a spawner does not do.
    figures->interfaceDistance = 77;
    figures->scoreDistanceMultiplier = 3;
    startRun();
    EXPECT_EQ(figures->InterfaceDistance(), 0);
    EXPECT_EQ(figures->ScoreDistanceMultiplier(), 0);

    // With these factors the amounts are 2 squared = 4, 2.5 squared = 6.25 paid as 6, and 3
    // squared = 9.
    gp->coinsBase = 2;
    gp->coinsStep = 0.5f;
    gp->coinsExponent = 2;
    for (int i = 0; i < 3; ++i)
        figures->IncreaseScoreMultiplier();
    // The HUD adds them to the run (its own test follows them there).
    EXPECT_EQ(coins->paid, (std::vector<int>{4, 6, 9}));
    EXPECT_EQ(gp->MaxRunCombo(), 3);
}

}  // namespace
