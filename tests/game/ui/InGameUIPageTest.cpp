#include "game/effects/TankOperation.h"
#include "game/ui/InGameUIPage.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/events/EventTable.h"
#include "engine/events/Events.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAnimator.h"
#include "game/base/GameEvents.h"
#include "game/race/DataForUI.h"
#include "game/race/GamePlay.h"
#include "game/support/RaceFixture.h"
#include "game/ui/GameOverPage.h"
#include "game/ui/TickTock.h"
#include "game/ui/Timer.h"
#include "game/ui/UIManager.h"
#include "game/vehicles/PlayerDynamics.h"
#include "support/NamedCase.h"

using engine::GameObject;
using game::InGameUIPage;
using State = game::GameplayStates;

namespace {

using testing_support::PrintTo;

// ---- the race clock's text ------------------------------------------------------------------

struct HudClockCase {
    const char* name;
    // Passed as seconds: 75.46 gives one minute, fifteen seconds and four tenths, whatever the
    // name of the function under test suggests.
    float seconds;
    // Minutes, seconds and tenths, each padded to two digits, so the last field of "01:15:04"
    // means four tenths and not four hundredths.
    const char* shown;
};

// The function is static, so these cases need no scene and do not derive from HudTest.
class HudClockText : public ::testing::TestWithParam<HudClockCase> {};

TEST_P(HudClockText, MinutesSecondsAndTenths) {
    EXPECT_EQ(InGameUIPage::MillisecondsToSeconds(GetParam().seconds), GetParam().shown);
}

// Fractions are cut, not rounded: 59.99 stays at 59 seconds and 9 tenths instead of turning into a
// full minute. Negative input reads as zero, and the minutes may grow past two digits, as 6000.5 s
// is 100 minutes and half a second.
INSTANTIATE_TEST_SUITE_P(
    Cases, HudClockText,
    ::testing::Values(HudClockCase{"OneMinuteFifteen", 75.46f, "01:15:04"},
                      HudClockCase{"JustUnderAMinute", 59.99f, "00:59:09"},
                      HudClockCase{"NegativeReadsZero", -3, "00:00:00"},
                      HudClockCase{"Zero", 0, "00:00:00"},
                      // Tenths in single precision, as the clock counts: not 06.
                      HudClockCase{"SevenTenths", 0.7f, "00:00:07"},
                      HudClockCase{"ARunsStart", 125, "02:05:00"},
                      HudClockCase{"MoreThan99Minutes", 6000.5f, "100:00:05"}),
    testing_support::CaseName());

// NaN compares false with every number, so a guard of the form "below zero" would let it through;
// it needs its own check. The parameterised cases register under the prefix "Cases/", which is why
// a plain TEST can share the suite name without a fixture clash.
TEST(HudClockText, NotANumberReadsZero) {
    EXPECT_EQ(InGameUIPage::MillisecondsToSeconds(std::numeric_limits<float>::quiet_NaN()),
              "00:00:00");
}

// ---- the page in a race ---------------------------------------------------------------------

// Stands in for the car's controller: writes down the events the HUD sends the car, and when
// the countdown let the car go.
class HudCarEvents : public engine::Component {
  public:
    // Not owned. The handlers write through it unchecked, so the fixture sets it as soon as the
    // component is added, before an event can arrive.
    testing_support::Journal* j = nullptr;
    // Real time of the last RestoreMaxSpeed, or -1 while none has come. The start sequence runs on
    // real time, so race time would stand still here during a pause.
    double restoredAt = -1;

    // Ties each event to a handler that takes no arguments. RestoreMaxSpeed has its own handler
    // because its moment matters as well as its arrival.
    static void registerEvents(engine::EventTable& t) {
        namespace E = game::GameEvents;
        t.on(E::OnLeftInputDown, &HudCarEvents::record<&E::OnLeftInputDown>);
        t.on(E::OnLeftInputUp, &HudCarEvents::record<&E::OnLeftInputUp>);
        t.on(E::OnRightInputDown, &HudCarEvents::record<&E::OnRightInputDown>);
        t.on(E::OnRightInputUp, &HudCarEvents::record<&E::OnRightInputUp>);
        t.on(E::OnUpInputDown, &HudCarEvents::record<&E::OnUpInputDown>);
        t.on(E::OnUpInputUp, &HudCarEvents::record<&E::OnUpInputUp>);
        t.on(E::OnDownInputDown, &HudCarEvents::record<&E::OnDownInputDown>);
        t.on(E::OnDownInputUp, &HudCarEvents::record<&E::OnDownInputUp>);
        t.on(E::ActivateHorn, &HudCarEvents::record<&E::ActivateHorn>);
        t.on(E::ActivateDipper, &HudCarEvents::record<&E::ActivateDipper>);
        t.on(E::FireTank, &HudCarEvents::record<&E::FireTank>);
        t.on(E::RestoreMaxSpeed, &HudCarEvents::restore);
    }

  private:
    // The event's name is a template argument because the handler is not told which event called
    // it. A pointer can serve as one only if it points to an object with static storage, so the
    // names must stay such constants.
    template <const std::string_view* Name>
    void record() {
        j->add("car:" + std::string(*Name));
    }
    // Adds the same "car:" line that record would, so counting works alike for this event.
    void restore() {
        restoredAt = engine().time().realtimeSinceStartup();
        j->add("car:RestoreMaxSpeed");
    }
};

// The race scene with the HUD under the UI root: its labels, bars, buttons, odometer (seven
// digits, the last three in a group, and an eighth beyond them), panels and results page. The
// run's figures are the real ones; the car carries a speed the test sets. The page is hidden
// until a test shows it.
class HudTest : public race_fakes::RaceTest {
  protected:
    HudTest() {
        hud->setEnabled(false);    // the page plays the HUD
        stats->setEnabled(false);  // and the run's figures are the real ones
        GameObject& ui = *eng().find("UIRoot");
        figures = &ui.addComponent<game::DataForUI>();

        carObject = gp->PlayerObject();
        body = &carObject->addComponent<engine::Rigidbody>();
        body->setUseGravity(false);
        dynamics = &carObject->addComponent<game::PlayerDynamics>();
        dynamics->setEnabled(false);  // it stands still; the test sets its speed
        // The speed bar divides by this: a speed of 50 fills 50 / 200 = 0.25 of it.
        dynamics->maxSpeedMin = 200;
        carObject->addComponent<HudCarEvents>().j = &j;

        pageObject = &make("HUD", &ui);
        pageObject->setActive(false);
        pageObject->addComponent<engine::RectTransform>();
        // Writes the events that reach the page's object under the prefix "hud", which lets a test
        // count how often the page was told something.
        pageObject->addComponent<race_fakes::Recorder>(&j, "hud");
        page = &pageObject->addComponent<InGameUIPage>();
        buildLayout(*pageObject);
        // One frame settles the new objects, then the journal is emptied so that no test counts
        // lines from the set-up.
        frame();
        j.lines.clear();
    }

    // Base of the other builders: a named child with a RectTransform. The parent given here
    // decides which broadcasts and which hierarchy searches reach the widget.
    GameObject& widget(const std::string& name, GameObject& parent) {
        GameObject& o = make(name, &parent);
        o.addComponent<engine::RectTransform>();
        return o;
    }
    engine::Text* label(const std::string& name, GameObject& parent) {
        return &widget(name, parent).addComponent<engine::Text>();
    }
    engine::Image* bar(const std::string& name, GameObject& parent) {
        return &widget(name, parent).addComponent<engine::Image>();
    }
    engine::Button* button(const std::string& name, GameObject& parent) {
        GameObject& o = widget(name, parent);
        o.addComponent<engine::Image>();
        return &o.addComponent<engine::Button>();
    }
    // The text component is linked by hand, since odometer() and the tests read the digit through
    // d->text.
    game::TickTock* digit(const std::string& name, GameObject& parent) {
        GameObject& o = widget(name, parent);
        auto* d = &o.addComponent<game::TickTock>();
        d->text = &o.addComponent<engine::Text>();
        return d;
    }

    // Fills the page's fields as a scene would, so page must already be set. Widgets that a test
    // expects to appear, such as the countdown panel and the tank controls, start hidden;
    // otherwise a later check that they are shown would prove nothing.
    void buildLayout(GameObject& p) {
        page->coinsText = label("Coins", p);
        page->timeText = label("Clock", p);
        page->mileStoneDistance = label("ToCheckpoint", p);
        page->speedText = label("Speed", p);
        page->nitroCountText = label("NitroCount", p);
        page->timerBarFill = bar("ClockBar", p);
        page->checkBarFill = bar("CheckpointBar", p);
        page->nitroBarIndicator = bar("NitroBar", p);
        page->SpeedBar = bar("SpeedBar", p);
        page->healthBar = bar("HealthBar", p);
        page->mileStoneBar = &widget("CheckpointScroll", p).addComponent<engine::Scrollbar>();
        page->pauseButton = button("Pause", p);
        page->nitroBtn = button("Nitro", p);
        page->nitroAnimator = &page->nitroBtn->gameObject().addComponent<engine::UiAnimator>();
        page->dipperBtn = button("Dipper", p);
        page->timerHighSpeed = &widget("HighSpeed", p).addComponent<game::Timer>();
        page->missionDisplayPanel = &widget("Mission", p);
        page->countDownPanel = &widget("Countdown", p);
        page->countDownPanel->setActive(false);
        page->gameOverPage = &widget("Results", p).addComponent<game::GameOverPage>();
        for (int i = 0; i < 3; ++i)
            page->tankNonTankBtn.emplace_back(&widget("Controls" + std::to_string(i), p));
        // The third group starts hidden so that tests can tell "left alone" from "switched on": a
        // page that showed all groups again after a tank would be caught by it.
        page->tankNonTankBtn[2]->setActive(false);
        page->tankBtn = &widget("TankControls", p);
        page->tankBtn->setActive(false);

        GameObject& odometer = widget("Odometer", p);
        // The page gets only the root of the odometer and has to find the digits below it,
        // including those nested one level deeper.
        page->tickTockBar = &odometer;
        // digits is filled in reading order, most significant first, and odometer() joins the
        // texts in that order. Making the digits in another order would change what the expected
        // strings mean.
        for (int i = 0; i < 4; ++i)
            digits.push_back(digit("Digit" + std::to_string(i), odometer));
        GameObject& group = widget("LastThree", odometer);
        for (int i = 4; i < 7; ++i)
            digits.push_back(digit("Digit" + std::to_string(i), group));
        // Made after the group, so it follows the seven real digits. The dash survives only if the
        // page stops at seven.
        extraDigit = digit("Extra", odometer);
        extraDigit->text->text = "-";
    }

    // As the booster page and the page manager bring a run on: the states, the HUD shown
    // (which sets the run's clock up), then the start of the clock.
    void showHud() {
        pages->hudActive = true;
        // The states are walked through before the page is activated, so the page finds the race
        // in Racing when it sets itself up.
        gp->ChangeState(State::Racing);
        gp->ChangeState(State::Start);
        gp->ChangeState(State::ReadyToRace);
        gp->ChangeState(State::Racing);
        pageObject->setActive(true);
        // Taken right after activation, as the zero point from which the length of the start
        // sequence is measured.
        shownAt = eng().time().realtimeSinceStartup();
    }
    // Call it after showHud. It empties the journal, so lines a test wants to count from the start
    // sequence must be checked before it.
    void raceStarted() {
        gp->RaceStarted();
        j.lines.clear();
    }
    // Joins the seven real digits only; the extra one is checked on its own.
    std::string odometer() const {
        std::string s;
        for (game::TickTock* d : digits)
            s += d->text->text;
        return s;
    }
    // All the speed is along z, so the vector's length equals v for values that are not negative.
    void setSpeed(float v) { body->setVelocity({0, 0, v}); }
    // Whether a frame rewrote the clock label (the refresh of clock, distance and odometer).
    bool refreshedInFrame() {
        // The question mark can't come from the clock's format, so its loss shows that the label
        // was written even if the time reads the same. The call also advances the scene by a
        // frame, and leaves the mark in place when nothing was refreshed.
        page->timeText->text = "?";
        frame();
        return page->timeText->text != "?";
    }

    // The scene owns the objects behind these pointers; the fixture only borrows them.
    game::DataForUI* figures = nullptr;
    GameObject* carObject = nullptr;
    engine::Rigidbody* body = nullptr;
    game::PlayerDynamics* dynamics = nullptr;
    GameObject* pageObject = nullptr;
    InGameUIPage* page = nullptr;
    std::vector<game::TickTock*> digits;
    game::TickTock* extraDigit = nullptr;
    double shownAt = 0;
};

// ---- activation and the start sequence ------------------------------------------------------

TEST_F(HudTest, ShowingThePageSetsTheRunUpAndRefreshesEveryDisplay) {
    // Old values are planted first: a part-filled bar, 40 coins and 3 seconds. The zeros and the
    // 125 seconds checked below can then only come from showing the page.
    page->SpeedBar->setFillAmount(0.6f);
    gp->coinsForSession = 40;
    gp->gameplayTime = 3;
    showHud();
    // "OnInitGameplayTime" reached the race controller: a fresh clock, no coins.
    EXPECT_EQ(gp->gameplayTime, 125);
    EXPECT_EQ(page->coinsText->text, "0");
    EXPECT_EQ(page->timeText->text, "02:05:00");
    EXPECT_EQ(page->speedText->text, "0");
    EXPECT_EQ(page->SpeedBar->fillAmount(), 0);
    EXPECT_EQ(odometer(), "0000000");
    EXPECT_FALSE(page->gameOverPage->gameObject().activeSelf());
    EXPECT_FALSE(page->pauseButton->interactable);
    EXPECT_TRUE(page->missionDisplayPanel->activeSelf());
    EXPECT_FALSE(page->countDownPanel->activeSelf());
}

TEST_F(HudTest, TheStartSequenceGoesOnInRealTimeWhileTheRaceIsPaused) {
    showHud();
    master().Pause();
    // 183 frames, or 3.05 s, end just before the mission panel gives way to the countdown; the six
    // frames after them end just past it.
    frame(static_cast<int>(3.05 * 60));
    EXPECT_TRUE(page->missionDisplayPanel->activeSelf());
    frame(6);  // 3.15 s
    EXPECT_FALSE(page->missionDisplayPanel->activeSelf());
    EXPECT_TRUE(page->countDownPanel->activeSelf());
    EXPECT_EQ(j.count("car:RestoreMaxSpeed"), 0u);

    int refreshes = 0;
    // Another three seconds, to 6.15 s in all, so the release due at about 6.1 s falls inside this
    // loop. Each pass runs its frame through refreshedInFrame, which checks the labels at the same
    // time.
    for (int i = 0; i < 180; ++i)
        refreshes += refreshedInFrame() ? 1 : 0;
    EXPECT_EQ(refreshes, 0) << "the labels stand still while paused";
    EXPECT_EQ(j.count("car:RestoreMaxSpeed"), 1u);
    HudCarEvents* car = carObject->getComponent<HudCarEvents>();
    // The margin is one and a half frames, 0.025 s, because the release can only happen on a frame
    // boundary.
    EXPECT_NEAR(car->restoredAt - shownAt, 6.1, 1.5 / 60);
    EXPECT_EQ(j.count("sounds:sfx(1)"), 1u) << "the Go sound";
    EXPECT_TRUE(page->countDownPanel->activeSelf()) << "its own animation hides it";
    // Two more seconds show that the sequence does not release the car again.
    frame(120);
    EXPECT_EQ(j.count("car:RestoreMaxSpeed"), 1u);
}

TEST_F(HudTest, HidingThePageEndsTheStartSequence) {
    showHud();
    // One second in, well before the car is let go.
    frame(60);
    pageObject->setActive(false);
    // Seven seconds is longer than the whole sequence, so one that ran on while hidden would have
    // released the car by now.
    frame(7 * 60);
    EXPECT_EQ(j.count("car:RestoreMaxSpeed"), 0u);
    EXPECT_EQ(j.count("sounds:sfx(1)"), 0u);
    // Shown again, it starts afresh.
    pageObject->setActive(true);
    // 372 frames, 6.2 s counted from the second showing, just enough for a full sequence from its
    // beginning.
    frame(static_cast<int>(6.2 * 60));
    EXPECT_EQ(j.count("car:RestoreMaxSpeed"), 1u);
}

TEST_F(HudTest, ClockDistanceAndOdometerRefreshFirstAtATenthThenEvery012SecondsOfRaceTime) {
    showHud();
    raceStarted();
    std::vector<int> frames;
    // Frames are counted from 1, so the number stored is also how many frames of race time have
    // passed.
    for (int f = 1; f <= 60; ++f) {
        if (refreshedInFrame()) frames.push_back(f);
    }
    ASSERT_GE(frames.size(), 2u);
    // 0.1 s is six frames of 1/60 s; each later refresh waits 0.12 s, the eighth frame.
    EXPECT_GE(frames[0], 6);
    // The seventh frame is accepted too, because six added steps of 1/60 can land a hair under 0.1
    // in floating point.
    EXPECT_LE(frames[0], 7);
    for (size_t i = 1; i < frames.size(); ++i)
        EXPECT_EQ(frames[i] - frames[i - 1], 8) << "refresh " << i;

    master().Pause();
    int whilePaused = 0;
    for (int f = 0; f < 60; ++f)
        whilePaused += refreshedInFrame() ? 1 : 0;
    EXPECT_EQ(whilePaused, 0);
    master().Resume();
    int after = 0;
    // Sixteen frames cover two full waits of eight, so a refresh must fall among them wherever in
    // its wait the pause struck.
    for (int f = 0; f < 16; ++f)
        after += refreshedInFrame() ? 1 : 0;
    EXPECT_GE(after, 1);
}

// ---- the displays ---------------------------------------------------------------------------

struct HudOdometerCase {
    const char* name;
    int distance;
    const char* digits;
};

class HudOdometer : public HudTest, public ::testing::WithParamInterface<HudOdometerCase> {};

// SetTickTockBar is called directly, so the digits are checked without waiting for the timed
// refresh.
TEST_P(HudOdometer, ExactlySevenDigitsMostSignificantFirst) {
    showHud();
    page->SetTickTockBar(GetParam().distance);
    EXPECT_EQ(odometer(), GetParam().digits);
    EXPECT_EQ(extraDigit->text->text, "-") << "an eighth digit is not written";
}

// Short numbers are padded on the left, so 42 gets five zeros. A number that is too long loses its
// end: 12345678 drops the 8 and reads as 1234567.
INSTANTIATE_TEST_SUITE_P(Cases, HudOdometer,
                         ::testing::Values(HudOdometerCase{"Short", 42, "0000042"},
                                           HudOdometerCase{"TooLongShowsItsLeadingDigits", 12345678,
                                                           "1234567"},
                                           HudOdometerCase{"Zero", 0, "0000000"},
                                           HudOdometerCase{"SevenDigits", 9999999, "9999999"}),
                         testing_support::CaseName());

TEST_F(HudTest, TheFiguresAdvanceAfterEveryFrameAndTheOdometerShowsThem) {
    showHud();
    raceStarted();
    // The figures show two thirds of the distance driven: 300 becomes 200. The checkpoint label
    // keeps the same ratio, 150 becoming 100.
    dynamics->distance = 300;
    frame();
    EXPECT_EQ(figures->InterfaceDistance(), 200) << "the HUD advanced the run's figures";
    // Eleven frames have now passed, enough for the first refresh, which comes by the seventh.
    frame(10);
    EXPECT_EQ(odometer(), "0000200");
}

struct HudCheckpointCase {
    const char* name;
    // left is what remains to the checkpoint and base is the spacing, both before the conversion
    // to the metres on the label.
    int left, base;
    float progress;
    const char* label;
};

class HudCheckpointBars : public HudTest,
                          public ::testing::WithParamInterface<HudCheckpointCase> {};

TEST_P(HudCheckpointBars, ShowWhatIsLeftInMetresAndTheShareDriven) {
    const HudCheckpointCase& c = GetParam();
    // The figures are set after the page is shown and read with no frame in between, so their own
    // advance can't overwrite them.
    showHud();
    figures->checkpointDistance = c.left;
    figures->baseCheckpointDistance = c.base;
    page->UpdateDistanceTime();
    EXPECT_FLOAT_EQ(page->checkBarFill->fillAmount(), c.progress);
    EXPECT_FLOAT_EQ(page->mileStoneBar->value(), c.progress);
    EXPECT_EQ(page->mileStoneDistance->text, c.label);
}

// The share driven is 1 - left / base, so 150 of 600 left gives 0.75. A base of zero can't be
// divided by and shows a full bar, while the label still tells the 100 metres left.
INSTANTIATE_TEST_SUITE_P(
    Cases, HudCheckpointBars,
    ::testing::Values(HudCheckpointCase{"AQuarterLeft", 150, 600, 0.75f, "100"},
                      HudCheckpointCase{"NoSpacingShowsFull", 150, 0, 1, "100"},
                      HudCheckpointCase{"AllTheWayLeft", 600, 600, 0, "400"},
                      HudCheckpointCase{"Reached", 0, 600, 1, "0"}),
    testing_support::CaseName());

// 25 of 100 seconds fill a quarter. With a start value of zero there is no share to compute, so
// the bar keeps that quarter while the text moves on to ten seconds.
TEST_F(HudTest, TheTimeBarIsTheShareOfTheClockLeftAndStaysWithoutAStartValue) {
    showHud();
    gp->initGameplayTime = 100;
    gp->gameplayTime = 25;
    page->UpdateDistanceTime();
    EXPECT_FLOAT_EQ(page->timerBarFill->fillAmount(), 0.25f);
    EXPECT_EQ(page->timeText->text, "00:25:00");
    gp->initGameplayTime = 0;
    gp->gameplayTime = 10;
    page->UpdateDistanceTime();
    EXPECT_FLOAT_EQ(page->timerBarFill->fillAmount(), 0.25f);
    EXPECT_EQ(page->timeText->text, "00:10:00");
}

struct HudSpeedCase {
    const char* name;
    // The speed already shown and the one that follows it.
    float before, now;
    const char* text;
    bool highSpeed;
};

class HudSpeed : public HudTest, public ::testing::WithParamInterface<HudSpeedCase> {};

// The first SetSpeedData puts the starting speed on the label and the second is the move under
// test.
TEST_P(HudSpeed, TheTextMovesByMoreThanOneAndTheIndicatorAboveTheHighSpeedMark) {
    const HudSpeedCase& c = GetParam();
    showHud();
    frame();  // the page has found the car
    setSpeed(c.before);
    page->SetSpeedData(false);
    setSpeed(c.now);
    page->SetSpeedData(false);
    EXPECT_EQ(page->speedText->text, c.text);
    EXPECT_EQ(page->timerHighSpeed->gameObject().activeSelf(), c.highSpeed);
}

// The text needs a change strictly above 1 and is cut to whole units: 50 to 51 keeps "50", 50 to
// 48.5 gives "48". The high-speed mark is 71.8 and also strict. From 71.5 to 72 the change is only
// 0.5, so the label stays at "71" while the indicator comes on.
INSTANTIATE_TEST_SUITE_P(
    Cases, HudSpeed,
    ::testing::Values(HudSpeedCase{"ExactlyOneKeepsTheText", 50, 51, "50", false},
                      HudSpeedCase{"MoreThanOneRewritesIt", 50, 51.01f, "51", false},
                      HudSpeedCase{"DownByMoreThanOne", 50, 48.5f, "48", false},
                      HudSpeedCase{"AtTheMarkIsNotHighSpeed", 60, 71.8f, "71", false},
                      HudSpeedCase{"JustAboveTheMark", 60, 71.81f, "71", true},
                      // The indicator follows every frame, the text only a move of more than 1.
                      HudSpeedCase{"IndicatorWithoutText", 71.5f, 72, "71", true}),
    testing_support::CaseName());

TEST_F(HudTest, TheSpeedBarIsTheShareOfTheBaseTopSpeedAndTheImageClampsIt) {
    showHud();
    frame();
    setSpeed(50);
    page->SetSpeedData(false);
    EXPECT_FLOAT_EQ(page->SpeedBar->fillAmount(), 0.25f);
    EXPECT_FLOAT_EQ(page->prevVal, 50);
    // 300 / 200 is 1.5, which the image holds at 1; the label is not limited and shows the real
    // speed.
    setSpeed(300);
    page->SetSpeedData(false);
    EXPECT_FLOAT_EQ(page->SpeedBar->fillAmount(), 1);
    EXPECT_EQ(page->speedText->text, "300");
}

struct HudNitroCase {
    const char* name;
    float ratio;
    float fill;
};

class HudNitroBar : public HudTest, public ::testing::WithParamInterface<HudNitroCase> {};

TEST_P(HudNitroBar, IsShownWithTheRatioClamped) {
    showHud();
    // Hides the bar first, so that its being active afterwards is the work of ShowNitroRatio.
    page->OnNitroActive(false);
    ASSERT_FALSE(page->nitroBarIndicator->gameObject().activeSelf());
    page->ShowNitroRatio(GetParam().ratio);
    EXPECT_TRUE(page->nitroBarIndicator->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(page->nitroBarIndicator->fillAmount(), GetParam().fill);
}

INSTANTIATE_TEST_SUITE_P(Cases, HudNitroBar,
                         ::testing::Values(HudNitroCase{"AboveOneIsFull", 1.7f, 1},
                                           HudNitroCase{"BelowZeroIsEmpty", -0.2f, 0},
                                           HudNitroCase{"Half", 0.5f, 0.5f}),
                         testing_support::CaseName());

TEST_F(HudTest, TheRaceControllersDisplaysReachThePage) {
    showHud();
    raceStarted();
    // The calls go to the race controller and the checks read the page, so this covers the link
    // between the two and not just the page's own setters. A health of 1 is half a bar.
    gp->SetCarHealth(1);
    EXPECT_FLOAT_EQ(page->healthBar->fillAmount(), 0.5f);
    gp->SetCoinsCollected(37);
    EXPECT_EQ(page->coinsText->text, "37");
    gp->SetNitroCounter(3);
    EXPECT_TRUE(page->nitroAnimator->GetBool("HasNitro"));
    EXPECT_EQ(page->nitroCountText->text, "3");
    gp->SetNitroCounter(0);
    EXPECT_FALSE(page->nitroAnimator->GetBool("HasNitro"));
    EXPECT_EQ(page->nitroCountText->text, "0");
    gp->ActivateNitro();
    EXPECT_TRUE(page->nitroBarIndicator->gameObject().activeSelf());
}

TEST_F(HudTest, OnlyTheOrdinaryCarsControlsHideForTheTank) {
    showHud();
    // Only the first group reacts. The second stays shown and the third stays hidden through both
    // calls, so switching back must not turn on a group that was off before.
    page->EnableDisableUIButtons(true);
    EXPECT_FALSE(page->tankNonTankBtn[0]->activeSelf());
    EXPECT_TRUE(page->tankNonTankBtn[1]->activeSelf());
    EXPECT_FALSE(page->tankNonTankBtn[2]->activeSelf());
    page->EnableDisableUIButtons(false);
    EXPECT_TRUE(page->tankNonTankBtn[0]->activeSelf());
    EXPECT_TRUE(page->tankNonTankBtn[1]->activeSelf());
    EXPECT_FALSE(page->tankNonTankBtn[2]->activeSelf());
}

TEST_F(HudTest, TheFireButtonShowsOnlyWhileTheCarIsATank) {
    showHud();
    frame();
    EXPECT_FALSE(page->tankBtn->activeSelf());
    EXPECT_TRUE(page->tankNonTankBtn[0]->activeSelf());

    // A car change to a tank: the HUD sees the new car on the next frame.
    GameObject& tank = make("Tank");
    tank.addComponent<game::TankOperation>();
    // The old car loses the tag before the tank gets it, so no two objects are the player at once.
    // Nothing is broadcast; the page has to notice the change by itself.
    carObject->setTag("Untagged");
    tank.setTag("Player");
    frame();
    EXPECT_TRUE(page->tankBtn->activeSelf());
    EXPECT_FALSE(page->tankNonTankBtn[0]->activeSelf());
    EXPECT_FALSE(page->tankNonTankBtn[2]->activeSelf()) << "the other groups keep their state";

    tank.setTag("Untagged");
    carObject->setTag("Player");
    frame();
    EXPECT_FALSE(page->tankBtn->activeSelf());
    EXPECT_TRUE(page->tankNonTankBtn[0]->activeSelf());
}

// ---- coins ----------------------------------------------------------------------------------

TEST_F(HudTest, CollisionAndComboCoinsReachTheRunThroughThePageWithTheMultiplier) {
    showHud();
    raceStarted();
    gp->moneyMultiplier = 2;
    gp->SetCoinsCollected(10);
    // 5 coins times the multiplier of 2 are added to the 10 already held, which gives 20; the
    // combo below then brings it to 22.
    page->OnCoinsForCollision({1, 2, 3}, 5, true);
    EXPECT_EQ(gp->CoinsCollected(), 20);
    EXPECT_EQ(page->coinsText->text, "20");
    // A slipstream combo pays through whoever plays the purse: the page.
    figures->IncreaseScoreMultiplier();
    EXPECT_EQ(gp->CoinsCollected(), 22);
}

TEST_F(HudTest, CoinsSaturateInsteadOfOverflowing) {
    showHud();
    gp->moneyMultiplier = 2;
    gp->SetCoinsCollected(INT_MAX - 5);
    // Both steps would overflow an int: doubling INT_MAX, and adding the result to a purse that
    // has room for only 5 more. Limiting just one of them is not enough.
    page->OnCoinsForCollision({}, INT_MAX, false);
    EXPECT_EQ(gp->CoinsCollected(), INT_MAX);
}

TEST_F(HudTest, ScoreAndPoliceCoinsGoToTheRunAndAMissionPlaysItsSound) {
    showHud();
    gp->moneyMultiplier = 3;  // not applied to these
    figures->scoreForCollision = 5;
    figures->scoreDistanceMultiplier = 3;
    // 5 times the distance multiplier of 3 is 15; with the money multiplier applied as well it
    // would be 45. The police reward then adds a flat 100.
    page->OnScoreForCollision({});
    EXPECT_EQ(gp->CoinsCollected(), 15);
    page->OnPoliceDestroyed();
    EXPECT_EQ(gp->CoinsCollected(), 115);
    page->MissionCompleted();
    EXPECT_EQ(j.count("sounds:general(2)"), 1u);
}

TEST_F(HudTest, TrueMainMenuRaisesThePageManagersFlag) {
    // The flag is static and outlives a single page, so it is lowered first to make sure that the
    // call raises it.
    game::UIManager::mainMenu = false;
    page->TrueMainMenu();
    EXPECT_TRUE(game::UIManager::mainMenu);
}

// ---- controls -------------------------------------------------------------------------------

struct HudControlCase {
    const char* name;
    std::function<void(InGameUIPage&)> press;
    // The event name without the "car:" prefix, which the test adds.
    const char* event;
};

class HudControls : public HudTest, public ::testing::WithParamInterface<HudControlCase> {};

// Compares the whole journal and not a count, so a second event or a stray sound from the same
// press fails too. The clock has not started here: the controls already speak to the car during
// the countdown.
TEST_P(HudControls, SendTheirEventToTheCar) {
    showHud();
    j.lines.clear();
    GetParam().press(*page);
    EXPECT_EQ(j.lines, (std::vector<std::string>{std::string("car:") + GetParam().event}));
}

// "Dipper" calls the handler and "DipperButton" clicks the widget, so the second also proves that
// the page bound the button.
INSTANTIATE_TEST_SUITE_P(
    Cases, HudControls,
    ::testing::Values(
        HudControlCase{"LeftDown", [](InGameUIPage& p) { p.OnLeftPointer(true); },
                       "OnLeftInputDown"},
        HudControlCase{"LeftUp", [](InGameUIPage& p) { p.OnLeftPointer(false); }, "OnLeftInputUp"},
        HudControlCase{"RightDown", [](InGameUIPage& p) { p.OnRightPointer(true); },
                       "OnRightInputDown"},
        HudControlCase{"RightUp", [](InGameUIPage& p) { p.OnRightPointer(false); },
                       "OnRightInputUp"},
        HudControlCase{"UpDown", [](InGameUIPage& p) { p.OnUpPointer(true); }, "OnUpInputDown"},
        HudControlCase{"UpUp", [](InGameUIPage& p) { p.OnUpPointer(false); }, "OnUpInputUp"},
        HudControlCase{"DownDown", [](InGameUIPage& p) { p.OnDownPointer(true); },
                       "OnDownInputDown"},
        HudControlCase{"DownUp", [](InGameUIPage& p) { p.OnDownPointer(false); }, "OnDownInputUp"},
        HudControlCase{"Horn", [](InGameUIPage& p) { p.OnClickHorn(); }, "ActivateHorn"},
        HudControlCase{"Dipper", [](InGameUIPage& p) { p.OnClickActivateDipper(); },
                       "ActivateDipper"},
        HudControlCase{"DipperButton", [](InGameUIPage& p) { p.dipperBtn->Click(); },
                       "ActivateDipper"},
        HudControlCase{"FireTank", [](InGameUIPage& p) { p.OnClickFireTank(); }, "FireTank"}),
    testing_support::CaseName());

TEST_F(HudTest, TheNitroButtonFiresACharge) {
    showHud();
    raceStarted();
    gp->SetNitroCounter(2);
    // Goes through the button's own click, so one of the two charges is spent only if the page
    // bound it.
    page->nitroBtn->Click();
    EXPECT_EQ(gp->NitroCounter(), 1);
    EXPECT_TRUE(gp->IsNitroActive());
}

TEST_F(HudTest, WithoutACarTheSpeedStaysAndNothingIsSent) {
    // The car leaves the "Player" tag: a stand-in that must hear nothing.
    carObject->setTag("Untagged");
    showHud();
    raceStarted();
    engine::LogCapture log;  // from here on only the page speaks
    setSpeed(90);
    page->OnLeftPointer(true);
    page->OnClickHorn();
    page->OnClickFireTank();
    // 6.5 s of frames take the countdown past its end at about 6.1 s, where it would let a car go
    // if there were one.
    frame(static_cast<int>(6.5 * 60));
    EXPECT_EQ(j.count("car:OnLeftInputDown") + j.count("car:ActivateHorn") +
                  j.count("car:FireTank") + j.count("car:RestoreMaxSpeed"),
              0u);
    EXPECT_EQ(page->speedText->text, "0");
    EXPECT_EQ(page->player.get(), nullptr);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0u);
    EXPECT_EQ(j.count("sounds:sfx(1)"), 1u) << "the countdown still ends";

    // A car tagged later is found on the next frame.
    carObject->setTag("Player");
    frame();
    EXPECT_EQ(page->player.get(), carObject);
    EXPECT_EQ(page->speedText->text, "90");
}

// ---- pause ----------------------------------------------------------------------------------

TEST_F(HudTest, PauseActsAtTheEndOfTheFrameAndTwoPressesPauseOnce) {
    showHud();
    raceStarted();
    ASSERT_TRUE(page->CanPause());
    // The button and the direct call both land in the same frame, so the second meets a pause that
    // is queued but not yet in force.
    page->pauseButton->Click();
    page->PauseClicked();
    EXPECT_FALSE(master().IsPaused()) << "not before the end of the frame";
    EXPECT_FALSE(page->CanPause()) << "one pause is queued";
    frame();
    EXPECT_EQ(master().pauseCounter, 1);
    EXPECT_EQ(gp->GameState(), State::Paused);
    EXPECT_TRUE(page->PausedByHud());
    EXPECT_EQ(j.count("sounds:sfx(0)"), 1u) << "one click";
    // A press while paused does nothing either.
    page->PauseClicked();
    frame();
    EXPECT_EQ(master().pauseCounter, 1);

    // Unlike the pause, the resume takes effect at once; no frame is run before the checks.
    page->OnClickResume();
    EXPECT_FALSE(master().IsPaused());
    EXPECT_EQ(gp->GameState(), State::Racing);
    EXPECT_FALSE(page->PausedByHud());
    EXPECT_TRUE(page->CanPause());
}

TEST_F(HudTest, ResumeUnfreezesTheRaceWhoeverElsePausedIt) {
    showHud();
    raceStarted();
    page->PauseClicked();
    frame();
    // Stray pauses from elsewhere on top of the HUD's: more than the state change releases.
    master().Pause();
    master().Pause();
    // The HUD's pause and two others are outstanding, and this one call has to end them all, or
    // the race would stay frozen with no panel left to resume it.
    page->OnClickResume();
    EXPECT_FALSE(master().IsPaused());
    EXPECT_EQ(gp->GameState(), State::Racing);
}

TEST_F(HudTest, PauseIsRefusedUntilTheRaceStartsAndAfterItsEnd) {
    showHud();
    EXPECT_FALSE(page->CanPause());
    page->PauseClicked();
    // Since a pause waits for the end of the frame, a check without this frame would pass even if
    // the press had been accepted.
    frame();
    EXPECT_FALSE(master().IsPaused()) << "during the countdown";

    raceStarted();
    EXPECT_TRUE(page->pauseButton->interactable);
    EXPECT_TRUE(page->CanPause());

    // Sent from the UI root, so it comes down to the page as one of the objects below it.
    engine::broadcast(eng().find("UIRoot"), game::GameEvents::OnTimeEnded);
    EXPECT_FALSE(page->pauseButton->interactable);
    EXPECT_FALSE(page->CanPause());
    page->PauseClicked();
    frame();
    EXPECT_FALSE(master().IsPaused()) << "over the results";
}

TEST_F(HudTest, AHiddenPageNeitherPausesNorKeepsAQueuedPause) {
    showHud();
    raceStarted();
    page->PauseClicked();
    // Hidden within the same frame as the press, before the queued pause could act.
    pageObject->setActive(false);
    frame();
    EXPECT_FALSE(master().IsPaused());
    EXPECT_FALSE(page->CanPause());
    page->PauseClicked();
    frame();
    EXPECT_FALSE(master().IsPaused());
}

TEST_F(HudTest, ShowingThePageAgainReleasesOnlyItsOwnPause) {
    showHud();
    raceStarted();
    page->PauseClicked();
    frame();
    pageObject->setActive(false);  // left from the pause panel
    // Hiding does not release the pause; that is left to the next showing.
    ASSERT_TRUE(master().IsPaused());
    pageObject->setActive(true);
    EXPECT_FALSE(master().IsPaused());
    EXPECT_FALSE(page->PausedByHud());

    pageObject->setActive(false);
    master().Pause();  // somebody else's: the application's, say
    // The page holds no pause of its own by now, so it must leave this one in force.
    pageObject->setActive(true);
    EXPECT_TRUE(master().IsPaused());
    master().Resume();
}

// ---- copies ---------------------------------------------------------------------------------

TEST_F(HudTest, ACopyOfThePageBindsItsOwnControlsAndStartsAfresh) {
    showHud();
    raceStarted();
    page->PauseClicked();
    frame();
    ASSERT_TRUE(page->PausedByHud());
    // Copied while the original holds a pause, the state most likely to be carried over by
    // mistake.
    GameObject& copyObject = eng().instantiate(*pageObject, eng().find("UIRoot"));
    auto* copy = copyObject.getComponent<InGameUIPage>();
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->PausedByHud());
    EXPECT_EQ(master().pauseCounter, 1) << "the copy holds no pause of its own to release";
    // The seven real digits and the extra one. They must belong to the copy, or it would write on
    // the original's odometer.
    ASSERT_EQ(copy->meterTextItem.size(), 8u);
    EXPECT_TRUE(copy->meterTextItem[0]->gameObject().isChildOf(copyObject));
    ASSERT_NE(copy->dipperBtn.get(), page->dipperBtn.get());
    // Exactly one listener: none would leave the button dead, and two would send the event twice
    // for one click.
    EXPECT_EQ(copy->dipperBtn->listenerCount(), 1u);
    j.lines.clear();
    copy->dipperBtn->Click();
    EXPECT_EQ(j.count("car:ActivateDipper"), 1u);
    // The pause still belongs to the original, and resuming there ends it even though a copy
    // exists.
    page->OnClickResume();
    EXPECT_FALSE(master().IsPaused());
}

// ---- the end of the run ---------------------------------------------------------------------

TEST_F(HudTest, WhenTheTimeRunsOutThePageHearsItOnceAndOpensTheResults) {
    showHud();
    raceStarted();
    // Half a second is left, so the clock runs out inside the first second simulated.
    gp->gameplayTime = 0.5f;
    gp->freezeGameplayTimeTimer = -1;
    seconds(1);
    EXPECT_TRUE(page->gameOverPage->gameObject().activeSelf());
    EXPECT_FALSE(page->pauseButton->interactable);
    // Another second with the clock at its end shows that the event is not sent again.
    seconds(1);
    EXPECT_EQ(j.count("hud:OnTimeEnded"), 1u);
    EXPECT_EQ(j.count("ui:OnTimeEnded"), 1u);
}

}  // namespace
