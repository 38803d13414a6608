/*
 * Checks the results page that closes a run: its rows and totals, the timed count-ups, the second
 * chance and the crediting of the profile. The fixture builds the page by hand and fills in one
 * known run; open shows the save-me panel, DontContinue goes on to the results, and the two ways
 * of leaving pay coins, experience and mission reward once per opening. The figures of a run have
 * to be set before the page is opened or left. Later fixtures add case tables, a store on disk and
 * a page with no references at all.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/base/MissionType.h"
#include "game/race/DataForUI.h"
#include "game/race/MissionMan.h"
#include "game/race/PlayerDataPersistant.h"
#include "game/support/RaceFixture.h"
#include "game/ui/GameOverItem.h"
#include "game/ui/GameOverPage.h"
#include "support/NamedCase.h"

using engine::GameObject;
using game::GameOverItem;
using game::GameOverPage;
using game::MissionType;

namespace fs = std::filesystem;

namespace {

using testing_support::PrintTo;

// Five rows that count up and, last, the mission row, which is written at once.
constexpr int kRows = 6;

// A race at its end: the results page (save-me panel, results panel with six rows of three
// labels and the two totals), the run statistics and the missions, and a player car with a
// body. The run is the one of the results' example: 3 checkpoints, 1234 displayed metres,
// 7 overtakes and 250 coins collected, with a "Bump on Traffic" mission at 2 of 5.
class ResultsTest : public race_fakes::RaceTest {
  protected:
    // The configuration is passed through so that a derived fixture can start the same race on
    // another store.
    explicit ResultsTest(engine::EngineConfig config = defaultConfig()) : RaceTest(config) {
        figures = &eng().find("UIRoot")->addComponent<game::DataForUI>();
        missionMan = &make("Missions").addComponent<game::MissionMan>();
        GameObject* player = gp->PlayerObject();
        body = &player->addComponent<engine::Rigidbody>();
        body->setUseGravity(false);
        buildPage();

        gp->checkpointCounter = 3;
        figures->interfaceDistance = 1234;
        gp->backwashCounter = 7;
        gp->coinsForSession = 250;
        missionMan->SelectMission(0);
        missionMan->SetMissionProgress(2);
        // Taken before the page is opened, so the tests check what a run adds and not the
        // profile's absolute values.
        startCoins = profile().Coins();
        startXP = profile().XP();
    }

    engine::Text& label(const std::string& name, GameObject& parent) {
        GameObject& o = make(name, &parent);
        o.addComponent<engine::RectTransform>();
        return o.addComponent<engine::Text>();
    }

    void buildPage() {
        GameObject& canvas = make("Canvas");
        canvas.addComponent<engine::RectTransform>();
        GameObject& pageObject = make("Results", &canvas);
        pageObject.addComponent<engine::RectTransform>();
        // Inactive before the component is added, so that the page first comes up in open, when
        // its panels, rows and labels are set.
        pageObject.setActive(false);
        page = &pageObject.addComponent<GameOverPage>();
        GameObject& offer = make("SaveMe", &pageObject);
        GameObject& results = make("GameOver", &pageObject);
        page->saveMePanel = &offer;
        page->gameOverPanel = &results;
        page->saveMeAdBtn = &make("WatchAd", &offer);
        GameObject& list = make("Rows", &results);
        page->gameOverItemsParent = &list;
        // Neither id nor title is given to a row here. The page gets the parent alone and numbers
        // the rows by their order under it.
        for (int i = 0; i < kRows; ++i) {
            GameObject& row = make("Row" + std::to_string(i), &list);
            row.addComponent<engine::RectTransform>();
            GameOverItem& item = row.addComponent<GameOverItem>();
            item.titleItem = &label("Title", row);
            item.valueText = &label("Count", row);
            item.valueCurrency = &label("Coins", row);
            rows[i] = &item;
        }
        page->totalScoreText = &label("TotalScore", results);
        page->totalCurrencyWonText = &label("TotalCoins", results);
    }

    game::PlayerDataPersistant& profile() { return game::PlayerDataPersistant::Instance(); }
    void open() { page->SetActive(true); }
    void close() { page->SetActive(false); }
    // Opens the page and goes on to the results, as "No thanks" does.
    void openResults() {
        // The opening lands on the save-me panel; DontContinue then switches to the results and
        // starts the count-ups from 0.
        open();
        page->DontContinue();
    }
    const std::string& countOf(int row) const { return rows[row]->valueText->text; }
    const std::string& coinsOf(int row) const { return rows[row]->valueCurrency->text; }
    const std::string& totalScoreShown() const { return page->totalScoreText->text; }
    const std::string& totalCoinsShown() const { return page->totalCurrencyWonText->text; }
    // Looks at the parents too: a panel that is switched on inside a closed page counts as hidden.
    bool active(const engine::Ref<GameObject>& o) const { return o->activeInHierarchy(); }

    game::DataForUI* figures = nullptr;
    game::MissionMan* missionMan = nullptr;
    engine::Rigidbody* body = nullptr;
    GameOverPage* page = nullptr;
    std::array<GameOverItem*, kRows> rows{};
    int startCoins = 0;
    int startXP = 0;
};

// Throws on a label that holds no number, which fails the test instead of comparing a wrong value.
int number(const std::string& s) {
    return std::stoi(s);
}

TEST_F(ResultsTest, TheRowsTakeTheirTitlesFromTheirPlaces) {
    open();
    ASSERT_EQ(page->gameOverItems.size(), static_cast<size_t>(kRows));
    for (int i = 0; i < kRows; ++i) {
        // The page's list holds the very components made by the fixture, in the same order.
        EXPECT_EQ(page->gameOverItems[i].get(), rows[i]);
        EXPECT_EQ(rows[i]->id, i);
        EXPECT_EQ(rows[i]->titleItem->text, GameOverItem::titles[i]);
    }
    EXPECT_EQ(rows[0]->titleItem->text, "Checkpoints");
    EXPECT_EQ(rows[5]->titleItem->text, "Mission Completed");
}

TEST_F(ResultsTest, TheRowsShowTheRunAndTheTotalsAddUp) {
    // In place before the page opens, since the line with the totals is logged on the way.
    engine::LogCapture log;
    openResults();
    // Longer than the slowest count-up, the 2 s of the totals, so the labels stand at their end
    // values.
    seconds(2.5f);

    // The count is a random share of the distance, from 0.1 to 0.4 of 1234, cut to a whole number:
    // 123.4 gives 123 and 493.6 gives 493. The other figures in this test are fixed, so this one
    // is read from the page and reused.
    const int highSpeed = number(countOf(3));
    EXPECT_GE(highSpeed, 123);
    EXPECT_LE(highSpeed, 493);
    const std::array<std::string, kRows> counts{"3", "1234", "7", countOf(3), "250", "2/5"};
    // Coins per row: 3 checkpoints at 50, 1234 metres at 10, 7 overtakes at 50, the high-speed
    // count at 50, the collected coins as they are, and nothing for a mission at 2 of 5. With a
    // high-speed count of 200 the sum is 150 + 12340 + 350 + 10000 + 250 = 23090.
    const std::array<int, kRows> coins{150, 12340, 350, 50 * highSpeed, 250, 0};
    int sum = 0;
    for (int i = 0; i < kRows; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(countOf(i), counts[i]);
        EXPECT_EQ(coinsOf(i), std::to_string(coins[i]));
        EXPECT_EQ(rows[i]->currency, coins[i]);
        sum += coins[i];
    }
    // A fixed number although the high-speed row is random, so the draw has no part in the score.
    // The coin total does follow it.
    EXPECT_EQ(page->totalScore, 3952);
    EXPECT_EQ(totalScoreShown(), "3952");
    EXPECT_EQ(page->totalCurrency, sum);
    EXPECT_EQ(totalCoinsShown(), std::to_string(sum));
    EXPECT_EQ(
        log.count(engine::LogLevel::Warning, "Score is 3952 & Coins are " + std::to_string(sum)),
        1u);
}

TEST_F(ResultsTest, ADoneMissionShowsItsRewardInTheLastRow) {
    // Progress past the target is shown as it is and counts as done. No time is run here: the last
    // row has its text as soon as the results open.
    missionMan->SetMissionProgress(6);
    openResults();
    EXPECT_EQ(countOf(5), "6/5");
    EXPECT_EQ(coinsOf(5), "100");
    EXPECT_EQ(rows[5]->currency, 100);
}

TEST_F(ResultsTest, TheCountUpsRunOnRealTimeWhileTheGameIsPaused) {
    // Paused before the page opens, so a count-up on game time would stand still at 0.
    master().Pause();
    openResults();
    // Each starts from 0.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(coinsOf(i), "0") << i;
    EXPECT_EQ(totalScoreShown(), "0");

    // Half of 1.5 s gives half the values: 12340 / 2 = 6170 and 1234 / 2 = 617. One frame is worth
    // about 137 coins in this row, so the tolerance of 10 also pins the count to the right frame.
    frame(45);  // 0.75 s: half way through a row
    EXPECT_NEAR(number(coinsOf(1)), 6170, 10);
    EXPECT_NEAR(number(countOf(1)), 617, 1);
    // 89 frames in all, about 1.48 s; the two that follow make 91 and carry the rows past 1.5 s.
    frame(44);  // just short of 1.5 s
    EXPECT_LT(number(coinsOf(1)), 12340);
    EXPECT_LT(number(totalScoreShown()), 3952);
    frame(2);
    EXPECT_EQ(coinsOf(1), "12340");
    EXPECT_EQ(countOf(1), "1234");
    EXPECT_LT(number(totalScoreShown()), 3952) << "the totals take 2 s";
    // 119 frames in all, about 1.98 s; two more bring the totals past their 2 s.
    frame(28);  // just short of 2 s
    EXPECT_LT(number(totalScoreShown()), 3952);
    frame(2);
    EXPECT_EQ(totalScoreShown(), "3952");
    EXPECT_EQ(totalCoinsShown(), std::to_string(page->totalCurrency));
    EXPECT_TRUE(master().IsPaused());
}

TEST_F(ResultsTest, ReopeningCountsFromZeroAgainAndDrawsANewHighSpeedCount) {
    openResults();
    seconds(3);
    ASSERT_EQ(coinsOf(1), "12340");
    close();

    // The draw the next opening makes, taken from a copy of the generator.
    engine::Random next = eng().random();
    // The same formula as the page: a draw of 0.25 gives 308.5, cut to 308. It holds as long as
    // nothing else draws from the engine's generator before the results open.
    const int expected = static_cast<int>(next.range(0.1f, 0.4f) * 1234);
    openResults();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(countOf(i), "0") << i;
        EXPECT_EQ(coinsOf(i), "0") << i;
    }
    EXPECT_EQ(totalScoreShown(), "0");
    EXPECT_EQ(totalCoinsShown(), "0");
    seconds(2.5f);
    EXPECT_EQ(countOf(3), std::to_string(expected));
    EXPECT_EQ(rows[3]->currency, 50 * expected);
    EXPECT_EQ(coinsOf(1), "12340");
}

TEST_F(ResultsTest, EveryOpeningOffersTheSecondChanceFirstWithoutTheAdvert) {
    open();
    EXPECT_TRUE(active(page->saveMePanel));
    EXPECT_FALSE(active(page->gameOverPanel));
    EXPECT_FALSE(active(page->saveMeAdBtn));
    page->DontContinue();
    EXPECT_FALSE(active(page->saveMePanel));
    EXPECT_TRUE(active(page->gameOverPanel));
    close();
    // Switched on by hand to show that the opening hides the button itself and does not rely on
    // the state left by the last one.
    page->saveMeAdBtn->setActive(true);
    open();
    EXPECT_TRUE(active(page->saveMePanel));
    EXPECT_FALSE(active(page->gameOverPanel));
    EXPECT_FALSE(active(page->saveMeAdBtn));
}

TEST_F(ResultsTest, OpeningFreezesTheCarAndClosingResumesAPausedGameOnce) {
    ASSERT_FALSE(body->isKinematic());
    open();
    EXPECT_TRUE(body->isKinematic());

    // Pauses are counted. Two are made and each closing takes back one, so the game runs again
    // after the second closing; a third closing finds none left and changes nothing.
    master().Pause();
    master().Pause();
    close();
    EXPECT_TRUE(master().IsPaused()) << "one of two pauses is undone";
    open();
    close();
    EXPECT_FALSE(master().IsPaused());
    open();
    close();
    EXPECT_FALSE(master().IsPaused());
}

// ---- leaving --------------------------------------------------------------------------------

using LeaveHandler = std::function<void(GameOverPage&)>;
// The two ways out of the results, held as values so that one test body can be run with either.
const LeaveHandler kToMap = [](GameOverPage& p) { p.OnClickQuitRestart(true); };
const LeaveHandler kToLanding = [](GameOverPage& p) { p.BacktoMainMenu(); };

struct ExperienceCase {
    const char* name;
    int distance;
    int expMultiplier;
    LeaveHandler leave;
    // Experience expected from this run, not the profile's total.
    int xp;
};

class ResultsExperience : public ResultsTest,
                          public ::testing::WithParamInterface<ExperienceCase> {};

TEST_P(ResultsExperience, LeavingCreditsAHundredthOfTheDistanceAndTheCollectedCoins) {
    const ExperienceCase& c = GetParam();
    figures->interfaceDistance = c.distance;
    gp->expMultiplier = c.expMultiplier;
    openResults();
    c.leave(*page);
    EXPECT_EQ(profile().XP(), startXP + c.xp);
    EXPECT_EQ(page->LastCredit().xp, c.xp);
    // The collected coins, not the rows' display values.
    EXPECT_EQ(profile().Coins(), startCoins + 250);
    EXPECT_EQ(page->LastCredit().coins, 250);
    EXPECT_EQ(page->LastCredit().missionReward, 0);
}

// The distance is divided by 100 and cut first, then multiplied. 199 gives 1 and doubled 2, where
// doubling first would give 3; 99 stays 0 even when doubled, where doubling first would give 1.
// 1234 gives 12, doubled 24.
INSTANTIATE_TEST_SUITE_P(
    Runs, ResultsExperience,
    ::testing::Values(ExperienceCase{"Distance199ToTheMap", 199, 1, kToMap, 1},
                      ExperienceCase{"Distance99ToTheMap", 99, 1, kToMap, 0},
                      ExperienceCase{"Distance199ToTheLandingPage", 199, 1, kToLanding, 1},
                      ExperienceCase{"Distance99ToTheLandingPage", 99, 1, kToLanding, 0},
                      ExperienceCase{"DoubleExpDoubles199", 199, 2, kToMap, 2},
                      ExperienceCase{"DoubleExpOf99IsStillNothing", 99, 2, kToLanding, 0},
                      ExperienceCase{"DoubleExpDoubles1234", 1234, 2, kToMap, 24}),
    testing_support::CaseName());

// Three presses pay once: 250 coins, and 1234 / 100 = 12 experience. Opening the page again clears
// Credited, so the second run pays its 40 coins, 290 in all. Its distance is still 1234, which
// adds another 12.
TEST_F(ResultsTest, AnOpeningCreditsOnceWhateverIsPressed) {
    openResults();
    EXPECT_FALSE(page->Credited());
    page->OnClickQuitRestart(false);
    page->BacktoMainMenu();
    page->OnClickQuitRestart(true);
    EXPECT_TRUE(page->Credited());
    EXPECT_EQ(profile().Coins(), startCoins + 250);
    EXPECT_EQ(profile().XP(), startXP + 12);

    // The next run's results credit that run.
    close();
    gp->coinsForSession = 40;
    openResults();
    EXPECT_FALSE(page->Credited());
    page->BacktoMainMenu();
    page->BacktoMainMenu();
    EXPECT_EQ(profile().Coins(), startCoins + 290);
    EXPECT_EQ(profile().XP(), startXP + 24);
}

struct MissionRewardCase {
    const char* name;
    int mission;  // catalogue index
    // Brings the selected mission to its state before the page opens, by an event or by the
    // distance driven.
    std::function<void(game::MissionMan&, game::DataForUI&)> play;
    int reward;
    // Text of the last row, progress over target.
    const char* shown;
};

class ResultsMissionReward : public ResultsTest,
                             public ::testing::WithParamInterface<MissionRewardCase> {};

TEST_P(ResultsMissionReward, ADoneMissionsRewardIsPaidOnce) {
    const MissionRewardCase& c = GetParam();
    // Replaces the mission chosen by the fixture. The selection comes before play, since the event
    // has to reach this mission.
    missionMan->SelectMission(c.mission);
    c.play(*missionMan, *figures);
    openResults();
    EXPECT_EQ(countOf(5), c.shown);
    EXPECT_EQ(coinsOf(5), std::to_string(c.reward));
    page->BacktoMainMenu();
    // The second way out must pay nothing, and LastCredit still shows what the first one paid.
    page->OnClickQuitRestart(false);
    EXPECT_EQ(page->LastCredit().missionReward, c.reward);
    EXPECT_EQ(profile().Coins(), startCoins + 250 + c.reward);
}

// The two distance cases register no event: the mission follows the distance figure. 2000 of 2000
// is done and pays 120, 1999 is not and pays nothing.
INSTANTIATE_TEST_SUITE_P(
    Missions, ResultsMissionReward,
    ::testing::Values(
        MissionRewardCase{"CheckpointReached", 3,
                          [](game::MissionMan& m, game::DataForUI&) {
                              m.RegisterMissionEvent(MissionType::ReachCheckpoint);
                          },
                          100, "1/1"},
        MissionRewardCase{"CheckpointNotReached", 3, [](game::MissionMan&, game::DataForUI&) {}, 0,
                          "0/1"},
        MissionRewardCase{"TwoThousandMetresDriven", 9,
                          [](game::MissionMan&, game::DataForUI& d) { d.interfaceDistance = 2000; },
                          120, "2000/2000"},
        MissionRewardCase{"OneMetreShort", 9,
                          [](game::MissionMan&, game::DataForUI& d) { d.interfaceDistance = 1999; },
                          0, "1999/2000"}),
    testing_support::CaseName());

// ---- a second chance ------------------------------------------------------------------------

TEST_F(ResultsTest, ASecondChanceHandsBackACarThatDrives) {
    open();
    ASSERT_TRUE(body->isKinematic());
    // Undoes the opening: the body is released, the page closes and the run is on again with its
    // gameplay time at 11.
    page->OnClickSaveMe();
    EXPECT_FALSE(body->isKinematic());
    EXPECT_FALSE(page->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(gp->GameplayTime(), 11);
    EXPECT_TRUE(gp->Gameplaystarted());
    // A continue is no leaving: nothing is credited yet.
    EXPECT_FALSE(page->Credited());
    EXPECT_EQ(profile().Coins(), startCoins);
}

struct ContinueCase {
    const char* name;
    int coins;
    bool continues;
    int coinsAfter;
};

class ResultsContinueForCoins : public ResultsTest,
                                public ::testing::WithParamInterface<ContinueCase> {};

TEST_P(ResultsContinueForCoins, CostsAHundredCoins) {
    const ContinueCase& c = GetParam();
    profile().SetCoins(c.coins);
    // Set to 0 so that a refused continue, which leaves the time alone, can be told from one that
    // sets it to 11.
    gp->SetGameplayTime(0);
    open();
    page->OnClickAgainstCoins();
    EXPECT_EQ(profile().Coins(), c.coinsAfter);
    // A refusal leaves the page open and the car frozen, so the player can still choose something
    // else.
    EXPECT_EQ(page->gameObject().activeSelf(), !c.continues);
    EXPECT_EQ(body->isKinematic(), !c.continues);
    EXPECT_FLOAT_EQ(gp->GameplayTime(), c.continues ? 11 : 0);
}

// The price is 100 and a balance of exactly 100 is enough, leaving 0. With 99 the purchase is
// refused and the balance is not touched.
INSTANTIATE_TEST_SUITE_P(Coins, ResultsContinueForCoins,
                         ::testing::Values(ContinueCase{"ExactlyEnough", 100, true, 0},
                                           ContinueCase{"OneShort", 99, false, 99},
                                           ContinueCase{"Plenty", 350, true, 250},
                                           ContinueCase{"None", 0, false, 0}),
                         testing_support::CaseName());

TEST_F(ResultsTest, TheAdvertHookCountsTheSecondChances) {
    open();
    page->PlayAd();
    page->PlayAd();
    // The counter goes up by one per call, and the hook itself neither pays nor charges coins.
    EXPECT_EQ(gp->saveMeCounter, 2);
    EXPECT_EQ(profile().Coins(), startCoins);
}

TEST_F(ResultsTest, AContinuedRunIsCreditedWhenItsResultsAreLeft) {
    profile().SetCoins(500);
    // SetCoins replaced the balance the fixture had noted, so the base for the check is moved with
    // it.
    startCoins = 500;
    open();
    page->OnClickAgainstCoins();
    gp->coinsForSession = 300;
    openResults();
    page->OnClickQuitRestart(true);
    // 500 less the 100 for the continue, plus the 300 collected by the end: 700. The continue
    // credited nothing, so the coins of the first part are not paid twice.
    EXPECT_EQ(profile().Coins(), startCoins - 100 + 300);
}

// ---- stored at once -------------------------------------------------------------------------

// The same race with the preference store in a folder of its own.
class ResultsOnDiskTest : public ResultsTest {
  protected:
    // diskConfig runs before the base is built, so it has to be static, and the folder exists by
    // the time the engine starts.
    ResultsOnDiskTest() : ResultsTest(diskConfig()) {}
    // The engine is closed before its folder is removed, and the driver before the engine it
    // refers to.
    ~ResultsOnDiskTest() override {
        driver_.reset();
        engine_.reset();
        fs::remove_all(folder());
    }

    // Worked out again on each call. Process id and test name stay the same within a test, so
    // set-up, checks and clean-up meet in one folder.
    static fs::path folder() {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        return fs::temp_directory_path() /
               ("rl-results-" + std::to_string(::getpid()) + "-" + name);
    }
    static engine::EngineConfig diskConfig() {
        fs::remove_all(folder());
        fs::create_directories(folder());
        engine::EngineConfig c = defaultConfig();
        c.dataDir = folder().string();
        return c;
    }
};

TEST_F(ResultsOnDiskTest, TheCreditIsOnDiskBeforeTheNextStart) {
    missionMan->SelectMission(3);
    missionMan->RegisterMissionEvent(MissionType::ReachCheckpoint);
    openResults();
    page->OnClickQuitRestart(true);

    // A store of its own on the folder, so an amount still held only in the engine's memory would
    // not show up here. The coins are the 250 collected and the mission's 100.
    const engine::PreferenceStore disk(folder().string());
    EXPECT_EQ(disk.getInt("_COINS_", -1), startCoins + 250 + 100);
    EXPECT_EQ(disk.getInt("P_XP", -1), startXP + 12);

    // The profile read back from the store.
    eng().prefs().reload();
    // The old profile object is dropped before loading, so the values checked below come from the
    // reloaded store and not from what the page left in memory.
    game::PlayerDataPersistant::ResetInstance();
    profile().Load();
    EXPECT_EQ(profile().Coins(), startCoins + 350);
    EXPECT_EQ(profile().XP(), startXP + 12);
}

// ---- without its references -----------------------------------------------------------------

class BarePageTest : public testing_support::EngineTest {};

// No panel, row, label, race or run figure exists here, so each call has to cope with missing
// references. The totals stay 0, the second chance still closes the page's own object, and leaving
// marks the opening as credited even though there is nothing to pay. The profile is reset before
// and after, since it is shared between tests.
TEST_F(BarePageTest, APageWithNothingSetSkipsWhatIsMissing) {
    game::PlayerDataPersistant::ResetInstance();
    GameObject& o = make("Results");
    o.setActive(false);
    GameOverPage& page = o.addComponent<GameOverPage>();
    o.setActive(true);
    frame(3);
    EXPECT_EQ(page.totalScore, 0);
    EXPECT_EQ(page.totalCurrency, 0);
    page.DontContinue();
    page.PlayAd();
    page.OnClickSaveMe();
    EXPECT_FALSE(o.activeSelf());
    o.setActive(true);
    page.BacktoMainMenu();
    EXPECT_TRUE(page.Credited());
    EXPECT_EQ(page.LastCredit().coins, 0);
    EXPECT_EQ(page.LastCredit().xp, 0);
    game::PlayerDataPersistant::ResetInstance();
}

}  // namespace
