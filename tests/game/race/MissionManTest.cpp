/*
 * Checks the race missions from the catalogue to the labels: a mission is drawn or selected by
 * index, matching reports or the driven distance raise its progress, and the labels show the
 * result. The labels must be in place before the manager becomes active, and a mission must be
 * selected before reports count. Tests pick missions by their position in the catalogue, so its
 * order is part of what is fixed here. The distance mission differs from the others: reading the
 * distance for display is what updates it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/app/RoleRef.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/base/MissionType.h"
#include "game/base/links/RaceMissions.h"
#include "game/race/DataForUI.h"
#include "game/race/MissionMan.h"
#include "support/EngineFixture.h"
#include "support/NamedCase.h"

using game::MissionMan;
using game::MissionType;

namespace {

using testing_support::PrintTo;

// The mission manager with the labels of the booster page (two of each) and of the HUD.
class MissionManTest : public testing_support::EngineTest {
  protected:
    MissionManTest() {
        engine::GameObject& o = make("Missions");
        // Kept inactive until the labels are assigned, so that the component does not become
        // active with empty references.
        o.setActive(false);
        missions = &o.addComponent<MissionMan>();
        missions->missionProgress = &label("Progress");
        missions->missionDescGameUI = &label("HudTitle");
        missions->missionDesc = {&label("Desc1"), &label("Desc2")};
        missions->rewardDesc = {&label("Reward1"), &label("Reward2")};
        o.setActive(true);
    }

    engine::Text& label(const std::string& name) { return make(name).addComponent<engine::Text>(); }
    const std::string& textOf(const engine::Ref<engine::Text>& t) const { return t->text; }
    // Calls the manager directly; the table test further down goes through the role instead.
    void report(MissionType type, int times = 1) {
        for (int i = 0; i < times; ++i)
            missions->RegisterMissionEvent(type);
    }

    MissionMan* missions = nullptr;
};

struct CatalogueRow {
    MissionType type;
    const char* title;
    int target;
    int reward;
};

// The position in this list is the index given to SelectMission: 3 is the checkpoint, 7 the
// shield, 9 the distance. Moving an entry changes the meaning of those tests.
const CatalogueRow kCatalogue[] = {
    {MissionType::BumpOnTraffic, "Bump on Traffic", 5, 100},
    {MissionType::MoveAwayTraffic, "Move Away Traffic", 5, 100},
    {MissionType::CheckPointWithNitro, "Cross Checkpoint with Nitro", 5, 100},
    {MissionType::ReachCheckpoint, "Reach Checkpoint", 1, 100},
    {MissionType::CollectCoins, "Collect Coins", 300, 100},
    {MissionType::CollectMagnet, "Collect Magnet", 5, 100},
    {MissionType::CollectNitro, "Collect Nitro", 5, 100},
    {MissionType::CollectShield, "Collect Shield", 5, 100},
    {MissionType::CollectSpecialCoins, "Collect Special Coins", 20, 100},
    {MissionType::DriveForMeters, "Drive For", 2000, 120},
    {MissionType::ActivateNitro, "Activate Nitro", 1, 100},
};

TEST_F(MissionManTest, TheCatalogueOfElevenIsBuiltOnCreationInItsOwnOrder) {
    // Asserted because the loop below indexes the manager's list by the size of this one.
    ASSERT_EQ(missions->missions.size(), std::size(kCatalogue));
    for (size_t i = 0; i < std::size(kCatalogue); ++i) {
        const game::GameMission& m = missions->missions[i];
        SCOPED_TRACE(kCatalogue[i].title);
        EXPECT_EQ(m.type, kCatalogue[i].type);
        EXPECT_EQ(m.prefixString, kCatalogue[i].title);
        EXPECT_EQ(m.targetState, kCatalogue[i].target);
        EXPECT_EQ(m.reward, kCatalogue[i].reward);
        EXPECT_EQ(m.currState, 0);
        EXPECT_FALSE(m.isDone);
    }
}

// With no current mission the calls must return without touching the catalogue or the labels. The
// loop at the end makes sure that three bumps did not count for the bump entry merely because its
// type matches.
TEST_F(MissionManTest, BeforeTheFirstDrawThereIsNoMissionAndReportsDoNothing) {
    EXPECT_EQ(missions->CurrentMission(), nullptr);
    EXPECT_EQ(missions->MissionProgress(), 0);
    report(MissionType::BumpOnTraffic, 3);
    missions->SetMissionProgress(7);
    missions->NotifyMissionCompleted();
    EXPECT_EQ(missions->MissionProgress(), 0);
    EXPECT_TRUE(textOf(missions->missionProgress).empty());
    for (const game::GameMission& m : missions->missions)
        EXPECT_EQ(m.currState, 0);
}

// Guards the upper end of the draw, where a range one too short would leave out index 10. An even
// draw over 400 seeds gives some 36 hits per entry, and fixed seeds make the outcome repeatable.
TEST_F(MissionManTest, TheDrawReachesEveryEntryOfTheCatalogueTheLastOneToo) {
    std::set<int> drawn;
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        eng().random().setSeed(seed);
        missions->SelectAndFillMission();
        const int index = missions->CurrentIndex();
        // Both bounds are asserted before the cast below, which would turn a negative index into a
        // huge one.
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 11);
        EXPECT_EQ(missions->CurrentMission(), &missions->missions[static_cast<size_t>(index)]);
        drawn.insert(index);
    }
    EXPECT_EQ(drawn.size(), 11u);
}

struct DescriptionCase {
    const char* name;
    int index;
    const char* description;
    const char* hudTitle;
    const char* reward;
    const char* progress;
};

class MissionTexts : public MissionManTest,
                     public ::testing::WithParamInterface<DescriptionCase> {};

// The description joins title, target and unit, as in "Drive For" + 2000 + "Meters", while the HUD
// gets the title alone. Both labels of a pair are checked, so filling just the first one fails.
TEST_P(MissionTexts, ADrawWritesTheDescriptionTitleRewardAndZeroProgress) {
    const DescriptionCase& c = GetParam();
    missions->SelectMission(c.index);
    for (const auto& l : missions->missionDesc)
        EXPECT_EQ(l->text, c.description);
    for (const auto& l : missions->rewardDesc)
        EXPECT_EQ(l->text, c.reward);
    EXPECT_EQ(textOf(missions->missionDescGameUI), c.hudTitle);
    EXPECT_EQ(textOf(missions->missionProgress), c.progress);
}

INSTANTIATE_TEST_SUITE_P(
    Draws, MissionTexts,
    ::testing::Values(DescriptionCase{"CrossCheckpointWithNitro", 2,
                                      "Cross Checkpoint with Nitro 5 Times",
                                      "Cross Checkpoint with Nitro", "Reward Coins: 100", "0/5"},
                      DescriptionCase{"DriveFor", 9, "Drive For 2000 Meters", "Drive For",
                                      "Reward Coins: 120", "0/2000"},
                      DescriptionCase{"CollectCoins", 4, "Collect Coins 300 Times", "Collect Coins",
                                      "Reward Coins: 100", "0/300"}),
    testing_support::CaseName());

// The indices -1 and 11 lie outside the catalogue and must still give the default word instead of
// reading past its ends.
TEST_F(MissionManTest, OnlyTheDistanceEntryIsCountedInMeters) {
    EXPECT_STREQ(MissionMan::GetPostFix(9), "Meters");
    for (int i : {0, 4, 8, 10, -1, 11})
        EXPECT_STREQ(MissionMan::GetPostFix(i), "Times") << i;
}

// Starts from 3 because a bad index turned into 0 or limited to 10 would then show.
TEST_F(MissionManTest, AnIndexOutsideTheCatalogueKeepsTheMission) {
    missions->SelectMission(3);
    missions->SelectMission(11);
    missions->SelectMission(-1);
    EXPECT_EQ(missions->CurrentIndex(), 3);
}

struct ProgressCase {
    const char* name;
    int index;
    std::vector<MissionType> events;
    // May exceed the target, since progress is not capped: six bumps of five give 6 and the label
    // "6/5".
    int progress;
    bool done;
    const char* shown;
};

class MissionProgressTest : public MissionManTest,
                            public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(MissionProgressTest, EachMatchingReportAddsOne) {
    const ProgressCase& c = GetParam();
    missions->SelectMission(c.index);
    // The race reports through the role, as the gameplay code does.
    engine::RoleRef<game::RaceMissions> role;
    // Makes sure the role leads to this fixture's manager; otherwise the reports would go
    // elsewhere or nowhere.
    ASSERT_EQ(role.get(), missions);
    // In the shield row the first report gives 1, the magnet is ignored and the second shield
    // gives 2, shown as "2/5".
    for (MissionType t : c.events)
        role->RegisterMissionEvent(t);
    EXPECT_EQ(missions->MissionProgress(), c.progress);
    EXPECT_EQ(missions->CurrentMission()->isDone, c.done);
    EXPECT_EQ(textOf(missions->missionProgress), c.shown);
}

const std::vector<MissionType> kSixBumps(6, MissionType::BumpOnTraffic);
const std::vector<MissionType> kFourBumps(4, MissionType::BumpOnTraffic);

INSTANTIATE_TEST_SUITE_P(
    Reports, MissionProgressTest,
    ::testing::Values(
        ProgressCase{"FirstCheckpointIsEnough", 3, {MissionType::ReachCheckpoint}, 1, true, "1/1"},
        ProgressCase{"WrongKindOfPickup", 4, {MissionType::CollectMagnet}, 0, false, "0/300"},
        ProgressCase{"SixBumpsGoPastFive", 0, kSixBumps, 6, true, "6/5"},
        ProgressCase{"FourBumpsAreNotYetFive", 0, kFourBumps, 4, false, "4/5"},
        // The catalogue order differs from the type order here: index 7 is the shield.
        ProgressCase{
            "ShieldNotMagnet",
            7,
            {MissionType::CollectShield, MissionType::CollectMagnet, MissionType::CollectShield},
            2,
            false,
            "2/5"},
        ProgressCase{"TheDistanceIgnoresOtherReports",
                     9,
                     {MissionType::ReachCheckpoint, MissionType::CollectCoins},
                     0,
                     false,
                     "0/2000"}),
    testing_support::CaseName());

// Progress and the done mark are stored in the catalogue entry itself, so selecting it again has
// to clear both. Otherwise the mission would begin already completed.
TEST_F(MissionManTest, ANewDrawOfTheSameEntryStartsItAgain) {
    missions->SelectMission(3);
    report(MissionType::ReachCheckpoint, 2);
    ASSERT_TRUE(missions->CurrentMission()->isDone);
    missions->SelectMission(3);
    EXPECT_EQ(missions->MissionProgress(), 0);
    EXPECT_FALSE(missions->CurrentMission()->isDone);
    EXPECT_EQ(textOf(missions->missionProgress), "0/1");
}

TEST_F(MissionManTest, NotifyMissionCompletedMarksAReachedTarget) {
    missions->SelectMission(1);
    // Written straight into the entry, which skips the check made on a report and leaves the
    // decision to NotifyMissionCompleted. Four of five is not enough, and reaching five exactly
    // is.
    missions->CurrentMission()->currState = 4;
    missions->NotifyMissionCompleted();
    EXPECT_FALSE(missions->CurrentMission()->isDone);
    missions->CurrentMission()->currState = 5;
    missions->NotifyMissionCompleted();
    EXPECT_TRUE(missions->CurrentMission()->isDone);
}

// The distance mission follows the displayed distance each time it is read for display.
class DistanceMissionTest : public MissionManTest {
  protected:
    // The figures are not connected to the manager by hand. A call to ReadInterfaceDistance has to
    // find the mission by itself.
    DistanceMissionTest() { figures = &make("UIRoot").addComponent<game::DataForUI>(); }
    game::DataForUI* figures = nullptr;
};

// The distance replaces the progress and is not added to it: after 1999 and then 2000 the progress
// is 2000, not 3999. The read has to come before the checks, because setting the field alone is
// not what updates the mission.
TEST_F(DistanceMissionTest, DriveFor1999IsNotDoneAnd2000Is) {
    missions->SelectMission(9);
    figures->interfaceDistance = 1999;
    EXPECT_EQ(figures->ReadInterfaceDistance(), 1999);
    EXPECT_EQ(missions->MissionProgress(), 1999);
    EXPECT_FALSE(missions->CurrentMission()->isDone);
    EXPECT_EQ(textOf(missions->missionProgress), "1999/2000");

    figures->interfaceDistance = 2000;
    EXPECT_EQ(figures->ReadInterfaceDistance(), 2000);
    EXPECT_TRUE(missions->CurrentMission()->isDone);
    EXPECT_EQ(textOf(missions->missionProgress), "2000/2000");
}

// A distance of 1500 would complete the bump mission, whose target is 5, if it were written to
// whichever mission is current.
TEST_F(DistanceMissionTest, OtherMissionsKeepTheirProgressWhenTheDistanceIsRead) {
    missions->SelectMission(0);
    report(MissionType::BumpOnTraffic, 2);
    figures->interfaceDistance = 1500;
    EXPECT_EQ(figures->ReadInterfaceDistance(), 1500);
    EXPECT_EQ(missions->MissionProgress(), 2);
    EXPECT_EQ(textOf(missions->missionProgress), "2/5");
}

// The read must return its value even when there is no mission to update, since the display needs
// it either way.
TEST_F(DistanceMissionTest, WithoutAMissionTheDistanceIsStillRead) {
    figures->interfaceDistance = 321;
    EXPECT_EQ(figures->ReadInterfaceDistance(), 321);
    EXPECT_EQ(missions->MissionProgress(), 0);
}

}  // namespace
