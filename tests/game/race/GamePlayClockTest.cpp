#include <gtest/gtest.h>

#include <cmath>

#include "game/support/RaceFixture.h"

using game::BoosterType;
using game::GamePlay;
using game::ObjectType;
using race_fakes::RaceTest;

namespace {

class ClockTest : public RaceTest {
  protected:
    // The time each checkpoint adds, in order.
    std::vector<float> checkpointGains(int count) {
        std::vector<float> gains;
        for (int i = 0; i < count; ++i) {
            const float before = gp->gameplayTime;
            gp->OnUpdateGameplayTime(false);
            gains.push_back(gp->gameplayTime - before);
        }
        return gains;
    }
};

TEST_F(ClockTest, ARunStartsWith125SecondsAndCheckpointsAddTheListThenThirteen) {
    startRun();
    EXPECT_EQ(gp->gameplayTime, 125);
    EXPECT_EQ(gp->CheckpointCounter(), 1);
    // Starting the run has used the first of the list's seven entries, which leaves six gains
    // before the thirteens.
    EXPECT_EQ(checkpointGains(9), (std::vector<float>{121, 118, 116, 115, 114, 114, 13, 13, 13}));
}

TEST_F(ClockTest, TheFractionOfTheRemainingTimeIsDroppedAtACheckpoint) {
    startRun();
    gp->gameplayTime = 7.9f;
    gp->checkpointCounter = 1;
    gp->checkpointTimeList[1] = 120;
    // The gain is the list entry plus one second on top of the whole seconds left: 7 + 120 + 1 =
    // 128.
    gp->OnUpdateGameplayTime(false);
    EXPECT_EQ(gp->gameplayTime, 128);
    EXPECT_EQ(gp->InitGameplayTime(), 128);
    EXPECT_EQ(gp->GameplayTimeForCheckpoint(), 128);
}

TEST_F(ClockTest, AfterTheListTheGainShrinksByTheDecreaseDownToTheMinimum) {
    startRun();
    gp->checkpointInitTime = 20;
    gp->checkpointDecreaseTime = 3;
    gp->checkpointMinTime = 12;
    gp->checkpointCounter = 7;  // the list has 7 entries
    // Past the list the base goes 20, 17, 14 and would then be 11, but the minimum holds it at 12.
    // The extra second on each gives 21, 18, 15, 13, 13.
    EXPECT_EQ(checkpointGains(5), (std::vector<float>{21, 18, 15, 13, 13}));
}

// The freeze lasts about 1.5 s. After the checkpoint 2.4 s pass in all, so 0.9 s are counted; the
// tolerance of 0.05 covers whole frames.
TEST_F(ClockTest, TheClockStandsStillDuringTheFreezeAfterTheStartAndEachCheckpoint) {
    startRun();
    seconds(1.4f);
    EXPECT_EQ(gp->gameplayTime, 125);
    seconds(0.6f);  // 2 s in: about 0.5 s counted
    EXPECT_NEAR(gp->gameplayTime, 124.5f, 0.05f);
    gp->OnUpdateGameplayTime(false);
    const float after = gp->gameplayTime;
    seconds(1.4f);
    EXPECT_EQ(gp->gameplayTime, after);
    seconds(1.0f);
    EXPECT_NEAR(gp->gameplayTime, after - 0.9f, 0.05f);
}

TEST_F(ClockTest, ThePausedClockMovesNoTimer) {
    startRun();
    // Three seconds take the run past the starting freeze; otherwise the clock would stand still
    // even without the pause.
    seconds(3);
    gp->ActivateNitro();
    gp->isMagnetActive = true;
    gp->magnetBonusTimer = 5;
    const float time = gp->gameplayTime, ratio = gp->nitroRatio, magnet = gp->magnetBonusTimer;
    // Frames keep running during the pause, so exact equality shows that no timer moved even
    // slightly.
    master().Pause();
    seconds(4);
    EXPECT_EQ(gp->gameplayTime, time);
    EXPECT_EQ(gp->nitroRatio, ratio);
    EXPECT_EQ(gp->magnetBonusTimer, magnet);
    master().Resume();
    seconds(1);
    EXPECT_LT(gp->gameplayTime, time);
}

TEST_F(ClockTest, TheLastSecondsSoundStartsOnceBelowFive) {
    startRun();
    // A value of -1 ends the starting freeze, so the clock counts from the next frame. The first
    // half second then takes it from 5.2 to 4.7, across the threshold of 5.
    gp->freezeGameplayTimeTimer = -1;
    gp->gameplayTime = 5.2f;
    seconds(0.5f);
    EXPECT_EQ(sounds->endingTimeStarts, 1);
    seconds(0.5f);
    EXPECT_EQ(sounds->endingTimeStarts, 1);
}

TEST_F(ClockTest, TimeRunningOutEndsTheRunOnceToTheLevelThenTheUi) {
    startRun();
    gp->freezeGameplayTimeTimer = -1;
    gp->gameplayTime = 0.5f;
    seconds(1);
    EXPECT_FALSE(gp->Gameplaystarted());
    EXPECT_EQ(j.count("level:OnTimeEnded"), 1u);
    EXPECT_EQ(j.count("ui:OnTimeEnded"), 1u);
    // The positions are compared because the level has to learn of the end before the UI does.
    EXPECT_LT(j.indexOf("level:OnTimeEnded"), j.indexOf("ui:OnTimeEnded"));
    // A hit after the end must not end the run a second time.
    gp->SetCarHealth(0);
    seconds(1);
    EXPECT_EQ(j.count("ui:OnTimeEnded"), 1u);
}

// A checkpoint reached while the car coasts after the time-out gives it time again: the next
// time-out, or the car wrecked, ends that run once more.
TEST_F(ClockTest, ACheckpointThatRevivesTheRunReArmsItsEnd) {
    startRun();
    gp->freezeGameplayTimeTimer = -1;
    gp->gameplayTime = 0.5f;
    seconds(1);
    ASSERT_EQ(j.count("ui:OnTimeEnded"), 1u);
    gp->OnUpdateGameplayTime(false);
    EXPECT_TRUE(gp->Gameplaystarted());
    EXPECT_GT(gp->gameplayTime, 0);
    gp->freezeGameplayTimeTimer = -1;
    gp->gameplayTime = 0.5f;
    seconds(1);
    EXPECT_EQ(j.count("ui:OnTimeEnded"), 2u);
    EXPECT_EQ(j.count("level:OnTimeEnded"), 2u);

    // The run is revived a second time and then ended by health. No frame follows, so SetCarHealth
    // must report the end within the call.
    gp->OnUpdateGameplayTime(false);
    gp->SetCarHealth(0);
    EXPECT_EQ(j.count("ui:OnTimeEnded"), 3u);
}

TEST_F(ClockTest, TimeRunningOutUnderNitroEndsTheRunRightAfterTheNitro) {
    startRun();
    gp->freezeGameplayTimeTimer = -1;
    // One second is left against five of nitro, so the clock reaches 0 and waits there while nitro
    // holds back the end of the run.
    gp->gameplayTime = 1;
    gp->ActivateNitro();
    seconds(4.9f);
    EXPECT_EQ(gp->gameplayTime, 0);
    EXPECT_EQ(j.count("ui:OnTimeEnded"), 0u);
    // Stepping frame by frame stops exactly on the frame that switches nitro off, which a fixed
    // time could miss by a frame. The bound of 60 frames keeps the loop finite if the event does
    // not come.
    for (int i = 0; i < 60 && j.indexOf("car:OnNitroActive(0)") == -1; ++i)
        frame();
    const long nitroOff = j.indexOf("car:OnNitroActive(0)");
    ASSERT_NE(nitroOff, -1);
    EXPECT_EQ(j.count("ui:OnTimeEnded"), 0u);  // not in the frame in which nitro ends
    frame();
    EXPECT_EQ(j.count("ui:OnTimeEnded"), 1u);
    EXPECT_GT(j.indexOf("level:OnTimeEnded"), nitroOff);
}

TEST_F(ClockTest, NitroEndsWithItsEventsInOrderAndRestoresTrafficAtHalfway) {
    startRun();
    car()->gameObject().transform().setPosition({0, 0, 321});
    gp->ActivateNitro();
    EXPECT_EQ(traffic->multiplier, GamePlay::kNitroTrafficMultiplier);
    EXPECT_TRUE(hud->nitroDisplay);
    EXPECT_NE(j.indexOf("camera:StartShakeCamera"), -1);
    EXPECT_FLOAT_EQ(camera->lastShake.duration, 5);
    EXPECT_FLOAT_EQ(camera->lastShake.noise, 0.4f);
    EXPECT_FLOAT_EQ(camera->lastShake.smoothTime, 0.5f);
    // Nitro lasts 5 s, so halfway is 2.5 s: at 2.4 s the traffic multiplier still applies, and at
    // 2.6 s it is back to 1.
    seconds(2.4f);
    EXPECT_EQ(traffic->multiplier, GamePlay::kNitroTrafficMultiplier);
    seconds(0.2f);
    EXPECT_EQ(traffic->multiplier, 1);
    // Cleared so that the positions looked up below belong to the end of nitro and not to its
    // start.
    j.lines.clear();
    seconds(2.5f);
    EXPECT_EQ(gp->nitroRatio, -1);
    EXPECT_FALSE(hud->nitroDisplay);
    const long restore = j.indexOf("gameplay:RestoreDistancesForSpecialCar");
    const long off = j.indexOf("car:OnNitroActive(0)");
    const long blink = j.indexOf("car:ActivateBlink(1)");
    // indexOf gives -1 for an absent line, which would pass as earlier than anything, so the first
    // event has to be found before the order is compared.
    ASSERT_NE(restore, -1);
    EXPECT_LT(restore, off);
    EXPECT_LT(off, blink);
}

TEST_F(ClockTest, TheNitroWarningSoundsInTheLastTwoSecondsAndStopsAfter) {
    startRun();
    gp->ActivateNitro();
    // The warning is due from 3 s on: silent at 2.9 s, sounding at 3.2 s and silent again at 5.2
    // s, after nitro has ended.
    seconds(2.9f);
    EXPECT_FALSE(sounds->warningPlaying);
    seconds(0.3f);
    EXPECT_TRUE(sounds->warningPlaying);
    seconds(2.0f);
    EXPECT_FALSE(sounds->warningPlaying);
    EXPECT_EQ(gp->carNitroTimer, -1);
}

// One press of the nitro button: the charges held, whether nitro already runs, and whether the
// press should take effect.
struct NitroButtonCase {
    const char* name;
    int charges;
    bool alreadyActive;
    bool fires;
};

void PrintTo(const NitroButtonCase& c, std::ostream* os) {
    *os << c.name;
}

class NitroButton : public ClockTest, public ::testing::WithParamInterface<NitroButtonCase> {};

TEST_P(NitroButton, NeedsAChargeAndNoNitroRunning) {
    const auto& c = GetParam();
    startRun();
    gp->SetNitroCounter(c.charges);
    // A ratio of 0 or more counts as nitro running and -1 as off, so writing 0.5 imitates one half
    // used up.
    if (c.alreadyActive) gp->nitroRatio = 0.5f;
    gp->ActivateNitroBooster();
    // A refused press must cost nothing: the charge, the sound and the mission event depend on the
    // same condition.
    EXPECT_EQ(gp->NitroCounter(), c.fires ? c.charges - 1 : c.charges);
    EXPECT_EQ(j.indexOf("sounds:sfx(2)") != -1, c.fires);
    EXPECT_EQ(!missions->events.empty(), c.fires);
    if (c.fires) {
        EXPECT_EQ(gp->nitroRatio, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NitroButton,
                         ::testing::Values(NitroButtonCase{"noCharge", 0, false, false},
                                           NitroButtonCase{"alreadyRunning", 2, true, false},
                                           NitroButtonCase{"fires", 2, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClockTest, HealthNeverGoesBelowZeroAndReachingZeroEndsTheRunOnce) {
    startRun();
    // Health is clamped at 0, and arriving there ends the run. The later calls find it already at
    // 0 and must not report a second end.
    gp->SetCarHealth(-1);
    EXPECT_EQ(gp->CarHealth(), 0);
    EXPECT_FALSE(gp->Gameplaystarted());
    EXPECT_EQ(hud->health, 0);
    EXPECT_EQ(j.count("ui:OnTimeEnded"), 1u);
    gp->SetCarHealth(-3);
    gp->SetCarHealth(0);
    EXPECT_EQ(j.count("ui:OnTimeEnded"), 1u);
}

// One pickup and the coins, nitro charges, magnet state and mission event it should leave behind.
struct PickupCase {
    const char* name;
    ObjectType type;
    int coinsToGain;
    bool doubleCoins;
    int coins;
    int charges;
    bool magnet;
    game::MissionType mission;
};

void PrintTo(const PickupCase& c, std::ostream* os) {
    *os << c.name;
}

class Pickups : public ClockTest, public ::testing::WithParamInterface<PickupCase> {};

TEST_P(Pickups, EachKindAppliesItsEffectReportsItsMissionAndPlaysItsSound) {
    const auto& c = GetParam();
    startRun();
    if (c.doubleCoins) gp->OnEquipBooster(BoosterType::DoubleCoins);
    gp->OnBonusCollected(game::BonusData{c.type, c.coinsToGain});
    EXPECT_EQ(gp->CoinsCollected(), c.coins);
    EXPECT_EQ(hud->coins, c.coins);
    EXPECT_EQ(gp->NitroCounter(), c.charges);
    EXPECT_EQ(gp->MagnetActive(), c.magnet);
    // Exactly one event is expected, and the check must stop the test before the first element is
    // read.
    ASSERT_EQ(missions->events.size(), 1u);
    EXPECT_EQ(missions->events[0], c.mission);
    EXPECT_NE(j.indexOf("sounds:pickup(" + std::string(game::toString(c.type)) + ")"), -1);
}

// Double coins turns 5 into 10. A nitro pickup only adds a charge and does not start nitro, and
// the shield changes none of the counters here, so its mission event and sound are its only
// visible effects.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Pickups,
    ::testing::Values(PickupCase{"coin", ObjectType::BonusCoin, 5, false, 5, 0, false,
                                 game::MissionType::CollectCoins},
                      PickupCase{"doubledCoin", ObjectType::BonusCoin, 5, true, 10, 0, false,
                                 game::MissionType::CollectCoins},
                      PickupCase{"specialCoin", ObjectType::BonusCoinSpecial, 50, false, 50, 0,
                                 false, game::MissionType::CollectSpecialCoins},
                      PickupCase{"magnet", ObjectType::BonusMagnet, 0, false, 0, 0, true,
                                 game::MissionType::CollectMagnet},
                      PickupCase{"shield", ObjectType::BonusShield, 0, false, 0, 0, false,
                                 game::MissionType::CollectShield},
                      PickupCase{"nitro", ObjectType::BonusNitro, 0, false, 0, 1, false,
                                 game::MissionType::CollectNitro}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClockTest, PickupsAreIgnoredWhileTheCarIsDead) {
    startRun();
    car()->dead = true;
    gp->OnBonusCollected(game::BonusData{ObjectType::BonusCoin, 5});
    EXPECT_EQ(gp->CoinsCollected(), 0);
    EXPECT_TRUE(missions->events.empty());
}

TEST_F(ClockTest, TheMagnetRunsOutAfterEightSeconds) {
    startRun();
    gp->OnBonusCollected(game::BonusData{ObjectType::BonusMagnet, 0});
    // The two checks at 7.9 s and 8.1 s enclose the eight-second limit.
    seconds(7.9f);
    EXPECT_TRUE(gp->MagnetActive());
    seconds(0.2f);
    EXPECT_FALSE(gp->MagnetActive());
    EXPECT_NE(j.indexOf("car:ActivateMagnetFx(0)"), -1);
}

TEST_F(ClockTest, StartBoostersApplyWhenTheRaceStarts) {
    pages->hudActive = true;
    // The start is done by hand because the boosters are equipped between preparing the clock and
    // starting the race.
    gp->OnInitGameplayTime();
    gp->OnEquipBooster(BoosterType::Nitro);
    gp->OnEquipBooster(BoosterType::StartMagnet);
    gp->OnEquipBooster(BoosterType::DoubleExp);
    gp->RaceStarted();
    EXPECT_TRUE(gp->IsNitroActive());
    EXPECT_TRUE(gp->MagnetActive());
    // No frame has run since the start, so the timer still holds its full value.
    EXPECT_EQ(gp->magnetBonusTimer, GamePlay::kMagnetBoosterSeconds);
    EXPECT_EQ(gp->ExperienceMultiplier(), 2);
    // Both requests are used up by the start, so they do not carry over to the next race.
    EXPECT_FALSE(gp->startWithNitro);
    EXPECT_FALSE(gp->startWithMagnet);
}

TEST_F(ClockTest, APoliceCarJoinsWhenTheRoadIsOneOnOne) {
    core->SetCurrentWorld(2);  // the player chooses
    core->SetAskUserDir(game::TrafficDirection::OneOnOne);
    startRun();  // (the run start is journaled before the clear)
    gp->RaceStarted();
    EXPECT_NE(j.indexOf("level:ActivatePolice"), -1);
    // The first arrival is still in the journal and would be found again, so it is cleared before
    // the second start.
    j.lines.clear();
    core->SetCurrentWorld(0);  // a one-way world, whatever the stale choice says
    gp->RaceStarted();
    EXPECT_EQ(j.indexOf("level:ActivatePolice"), -1);
}

TEST_F(ClockTest, NitroKeepsARunAliveOnlyWhileItLasts) {
    gp->ActivateNitro();  // outside a run
    EXPECT_TRUE(gp->Gameplaystarted());
    // The flag stays false because no run was going when nitro began. Once the extension ends,
    // nothing is left to keep the game running.
    EXPECT_FALSE(gp->wasgameplaystarted);
    gp->EndExtendGameplay();
    EXPECT_FALSE(gp->Gameplaystarted());
}

TEST_F(ClockTest, AContinueGivesTimeAndAWholeCarAndCanEndAgain) {
    startRun();
    gp->SetCarHealth(0);
    ASSERT_EQ(j.count("ui:OnTimeEnded"), 1u);
    gp->OnSaveMeHelpingHandPressed(10);
    // The time is set and not added: the 125 s left when the car was wrecked are gone, and the
    // continue gives 10 + 1 = 11.
    EXPECT_EQ(gp->gameplayTime, 11);
    EXPECT_EQ(gp->CarHealth(), GamePlay::MAX_HEALTH);
    EXPECT_TRUE(gp->Gameplaystarted());
    EXPECT_EQ(car()->keptSpeedFor, 2);
    EXPECT_NE(j.indexOf("car:OnStartRunning"), -1);
    EXPECT_NE(j.indexOf("level:PlayerIsResurrected"), -1);
    // The time runs out at 11 s, within this wait. With the usual freeze of 1.5 s it would last
    // until 12.5 s and the second end would not be seen yet.
    seconds(11.5f);  // no freeze after a continue
    EXPECT_EQ(j.count("ui:OnTimeEnded"), 2u);
}

// The parameters combine differently: backwash adds up to 2 + 3 = 5, the combo keeps the larger of
// 4 and 2, and a booster value is an index whose flag is set.
TEST_F(ClockTest, RunCountersAddUpAndResetWhenARunIsRequested) {
    gp->UpdateRunParameter(GamePlay::RunParameters::Backwash, 2);
    gp->UpdateRunParameter(GamePlay::RunParameters::Backwash, 3);
    gp->UpdateRunParameter(GamePlay::RunParameters::MaxCombo, 4);
    gp->UpdateRunParameter(GamePlay::RunParameters::MaxCombo, 2);
    gp->UpdateRunParameter(GamePlay::RunParameters::HitsCount, 1);
    gp->UpdateRunParameter(GamePlay::RunParameters::Booster, 3);
    gp->UpdateRunParameter(GamePlay::RunParameters::Booster, 9);  // no such booster: ignored
    EXPECT_EQ(gp->backwashRunCount(), 5);
    EXPECT_EQ(gp->MaxRunCombo(), 4);
    EXPECT_EQ(gp->HitsRunCount(), 1);
    EXPECT_TRUE(gp->InitBoosters()[3]);
    gp->ResetRunParameter();
    EXPECT_EQ(gp->backwashRunCount(), 0);
    EXPECT_EQ(gp->MaxRunCombo(), 0);
    EXPECT_FALSE(gp->InitBoosters()[3]);
}

TEST_F(ClockTest, TheEndOfARunClearsNitroAndStopsTheClock) {
    startRun();
    // Charges are set and nitro is running when the run ends, so the checks below show that
    // neither survives into the next one.
    gp->SetNitroCounter(3);
    gp->ActivateNitro();
    gp->ChangeState(GamePlay::GameplayStates::Offgame);
    EXPECT_EQ(gp->NitroCounter(), 0);
    EXPECT_FALSE(gp->Gameplaystarted());
    EXPECT_EQ(gp->nitroRatio, -1);
}

}  // namespace
