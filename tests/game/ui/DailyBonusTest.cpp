/*
 * Checks the daily bonus at three levels. The claim rules run first on bare day numbers, without
 * an engine. Then a page built in a test scene is opened on simulated dates: setDate moves the
 * engine's calendar, open or claim shows the page and presses its button, and the tests read back
 * labels, coins and stored preferences. The last group goes past the page and claims through
 * DailyBonusCalendar on a store folder, which a new engine then reads. The date has to be set
 * before the page is opened or the calendar read, since the decision hangs on it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/PreferenceStore.h"
#include "engine/time/Calendar.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/race/DailyBonusCalendar.h"
#include "game/race/PlayerDataPersistant.h"
#include "game/support/PageKit.h"
#include "game/track/LevelRoot.h"
#include "game/ui/DailyBonusItem.h"
#include "game/ui/UIDailyBonusPage.h"
#include "support/EngineFixture.h"
#include "support/NamedCase.h"

namespace fs = std::filesystem;
using engine::Calendar;
using game::DailyBonusCalendar;
using game::UIDailyBonusPage;
using game::UIPages;
using Outcome = DailyBonusCalendar::Outcome;
using testing_support::CaseName;
using testing_support::PrintTo;

namespace {

// Whole days, the unit of DayCase::today and lastClaimDay. The integer division drops the time of
// day, so two moments of one date give the same number.
int64_t dayOf(int year, int month, int day) {
    return Calendar::ticksOf(year, month, day) / Calendar::kTicksPerDay;
}

// ---- the rules, day by day ------------------------------------------------------------------

struct DayCase {
    const char* name;
    int64_t today;
    int64_t lastClaimDay;  // -1: never
    // Index of the last reward claimed, counted from 0.
    int lastIndex;
    bool canClaim;
    // The reward to be paid now or, when today's is already claimed, the one that was paid.
    int dayIndex;
    Outcome refusal;
};

class DailyBonusDays : public testing::TestWithParam<DayCase> {};

TEST_P(DailyBonusDays, DecideTheClaimAndTheReward) {
    const DayCase& c = GetParam();
    const DailyBonusCalendar calendar(c.today, c.lastClaimDay, c.lastIndex);
    EXPECT_EQ(calendar.CanClaim(), c.canClaim);
    EXPECT_EQ(calendar.DayIndex(), c.dayIndex);
    EXPECT_EQ(calendar.Refusal(), c.refusal);
}

// What counts is today minus lastClaimDay. A difference of 1 moves on: index 2 gives 3, and 4 goes
// round to 0. A difference of 2 starts again at 0; 0 means already claimed and -1 a clock behind
// the claim. An index out of range counts as 0 before the step: 7 gives 1, not the 3 that 8 modulo
// 5 would give. With today at -1 nothing can be claimed, yet Refusal is None, so a missing refusal
// alone does not mean that a claim is due.
INSTANTIATE_TEST_SUITE_P(
    Rules, DailyBonusDays,
    testing::Values(DayCase{"NeverClaimed", 1000, -1, 0, true, 0, Outcome::None},
                    DayCase{"SameDay", 1000, 1000, 2, false, 2, Outcome::AlreadyClaimed},
                    DayCase{"NextDay", 1001, 1000, 2, true, 3, Outcome::None},
                    DayCase{"AfterTheFifthDay", 1001, 1000, 4, true, 0, Outcome::None},
                    DayCase{"ADayMissed", 1002, 1000, 2, true, 0, Outcome::None},
                    DayCase{"ClockSetBack", 999, 1000, 2, false, 2, Outcome::ClockBehind},
                    DayCase{"DamagedIndex", 1001, 1000, 7, true, 1, Outcome::None},
                    DayCase{"NoCalendar", -1, -1, 0, false, 0, Outcome::None}),
    CaseName{});

// ---- the page over simulated dates ----------------------------------------------------------

// The daily bonus page with five day entries in the page manager's layout; rewards 100 to 500;
// the calendar on 2026-12-25.
class DailyBonusTest : public page_kit::PageTest {
  protected:
    // Prices and date are in place before the page component is added. The page is given the
    // parent of the five entries, not the entries themselves; items keeps them in the order made,
    // so items[0] is the first day.
    DailyBonusTest() {
        game::GameSetup::Instance().dailyRewardPrices = {100, 200, 300, 400, 500};
        setDate(2026, 12, 25);
        page = &daily->addComponent<UIDailyBonusPage>();
        page->bonusBgSp = {"card", "card_lit"};
        page->dailyBonusIcons = {"icon_coin", "icon_coin", "icon_coins", "icon_coins", "icon_gift"};
        page->title = &make("Title", daily).addComponent<engine::Text>();
        engine::GameObject& days = make("Days", daily);
        page->bonusItemParent = &days;
        for (int i = 0; i < 5; ++i) {
            engine::GameObject& o = make("Day" + std::to_string(i + 1), &days);
            o.addComponent<engine::RectTransform>();
            auto& item = o.addComponent<game::DailyBonusItem>();
            item.bgImg = &o.addComponent<engine::Image>();
            item.dayTextField = &make("Day", &o).addComponent<engine::Text>();
            item.prizeTextField = &make("Prize", &o).addComponent<engine::Text>();
            item.iconImg = &make("Icon", &o).addComponent<engine::Image>();
            items.push_back(&item);
        }
        engine::GameObject& claim = make("Claim", daily);
        page->claimButton = &claim.addComponent<engine::Button>();
        // A press reaches the page through this listener, so a test can click the button or, to
        // get past a disabled one, call DailyItemClicked itself.
        page->claimButton->addListener([this] { page->DailyItemClicked(); });
        page->claimCaption = &make("Label", &claim).addComponent<engine::Text>();
        // Drops what building the scene wrote, so that a test compares the lines of its own steps.
        j.lines.clear();
    }

    void setDate(int year, int month, int day) {
        eng().calendar().setStartTicks(Calendar::ticksOf(year, month, day));
    }
    static game::PlayerDataPersistant& profile() { return game::PlayerDataPersistant::Instance(); }
    // Hiding the object first makes the page go from inactive to active on each call, even if the
    // step before left it open. The page decides anew for the current date.
    void open() {
        daily->setActive(false);
        ui->ShowPage(UIPages::DailyBonus);
    }
    // Opens the page and claims; the coins the claim paid.
    int claim() {
        // The result is the change in the balance, so a refused claim gives 0.
        open();
        const int before = profile().Coins();
        page->claimButton->Click();
        return profile().Coins() - before;
    }
    // The highlighted entry is the one scaled above 1 (1.2 against 1.0). Gives -1 when no entry
    // stands out.
    int highlighted() const {
        int found = -1;
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i]->Scale() > 1) found = static_cast<int>(i);
        }
        return found;
    }

    UIDailyBonusPage* page = nullptr;
    std::vector<game::DailyBonusItem*> items;
};

TEST_F(DailyBonusTest, TheEntriesReadTheirDayAndRewardAndTheTitleNamesTodaysReward) {
    game::GameSetup::Instance().dailyRewardPrices = {100, 200, 300, 0, 0};
    open();
    const char* days[] = {"Day1", "Day2", "Day3"};
    const char* prizes[] = {"100", "200", "300"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i]->dayTextField->text, days[i]);
        EXPECT_EQ(items[i]->prizeTextField->text, prizes[i]);
    }
    EXPECT_EQ(items[2]->iconImg->sprite, "icon_coins");
    EXPECT_EQ(items[4]->iconImg->sprite, "icon_gift");
    EXPECT_EQ(page->title->text, "CONGRATS!YOU EARNED DAILY BONUS OF 100");
    EXPECT_EQ(page->currDayIndx, 0);
    EXPECT_FLOAT_EQ(items[0]->Scale(), 1.2f);
    EXPECT_EQ(items[0]->bgImg->sprite, "card_lit");
    for (int i = 1; i < 5; ++i) {
        EXPECT_FLOAT_EQ(items[i]->Scale(), 1.0f) << i;
        EXPECT_EQ(items[i]->bgImg->sprite, "card") << i;
    }
    EXPECT_TRUE(page->claimButton->interactable);
    EXPECT_EQ(page->claimCaption->text, UIDailyBonusPage::kClaimCaption);
    // The claim opens the page a second time; having looked at it once has not used up the reward.
    EXPECT_EQ(claim(), 100);
}

TEST_F(DailyBonusTest, AClaimPaysOnceADayRecordsTheDayAndHidesThePage) {
    EXPECT_EQ(claim(), 100);
    EXPECT_FALSE(daily->activeSelf());
    EXPECT_EQ(page->LastOutcome(), Outcome::Claimed);
    EXPECT_FLOAT_EQ(items[0]->Scale(), 1.0f) << "back to its size";
    // The profile starts with 10000 coins, so the first reward of 100 makes 10100. The fallback of
    // -1 keeps a missing key from passing for a stored value, which matters most for the day
    // index, where 0 is a real result.
    EXPECT_EQ(eng().prefs().getInt("_COINS_", -1), 10100);
    EXPECT_EQ(eng().prefs().getInt(DailyBonusCalendar::kDayKey, -1), 0);
    EXPECT_EQ(game::LevelRoot::GetUtcDate(DailyBonusCalendar::kDateKey) / Calendar::kTicksPerDay,
              dayOf(2026, 12, 25));

    // The same day, later: the page says so and a claim pays nothing.
    frame(600);
    open();
    EXPECT_FALSE(page->ClaimDue());
    EXPECT_FALSE(page->claimButton->interactable);
    EXPECT_EQ(page->claimCaption->text, UIDailyBonusPage::kClaimedCaption);
    EXPECT_EQ(page->title->text, UIDailyBonusPage::kClaimedTitle);
    EXPECT_EQ(highlighted(), 0) << "today's reward, claimed";
    // Called directly because the button is disabled. The page refuses by itself, keeps the
    // balance and still closes.
    page->DailyItemClicked();
    EXPECT_EQ(profile().Coins(), 10100);
    EXPECT_EQ(page->LastOutcome(), Outcome::AlreadyClaimed);
    EXPECT_FALSE(daily->activeSelf());
}

TEST_F(DailyBonusTest, ConsecutiveDaysClimbThroughTheRewardsAndStartAgainAfterTheFifth) {
    std::vector<int> paid, shown;
    // Six dates in a row, each one day after the last claim. The index climbs from 0 to 4 by the
    // 29th, and on the 30th it goes round to 0 and pays 100 again. currDayIndx is read after the
    // claim has closed the page and still names the reward paid.
    for (int day = 25; day <= 30; ++day) {
        setDate(2026, 12, day);
        paid.push_back(claim());
        shown.push_back(page->currDayIndx);
    }
    EXPECT_EQ(paid, (std::vector<int>{100, 200, 300, 400, 500, 100}));
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 0}));
}

TEST_F(DailyBonusTest, TheNextDayShowsAndPaysTheSecondReward) {
    claim();
    setDate(2026, 12, 26);
    open();
    EXPECT_TRUE(page->ClaimDue());
    EXPECT_EQ(page->currDayIndx, 1);
    EXPECT_EQ(highlighted(), 1);
    EXPECT_EQ(page->title->text, "CONGRATS!YOU EARNED DAILY BONUS OF 200");
    page->claimButton->Click();
    // 10000 at the start, 100 on the 25th and 200 on the 26th.
    EXPECT_EQ(profile().Coins(), 10300);
    EXPECT_EQ(eng().prefs().getInt(DailyBonusCalendar::kDayKey, -1), 1);
}

TEST_F(DailyBonusTest, AMissedDayStartsTheStreakAgain) {
    claim();
    setDate(2026, 12, 26);
    claim();
    // Two days after the claim of the 26th, which stood at index 1. The gap drops the streak, so
    // the 28th pays the first reward and not the third.
    setDate(2026, 12, 28);
    EXPECT_EQ(claim(), 100);
    EXPECT_EQ(page->currDayIndx, 0);
}

TEST_F(DailyBonusTest, AClockSetBackOffersNothingUntilTheClaimedDayHasPassed) {
    setDate(2026, 12, 26);
    claim();
    setDate(2026, 12, 24);
    open();
    EXPECT_FALSE(page->ClaimDue());
    // Without this the disabled button would hide whether the page itself refuses.
    page->claimButton->interactable = true;  // even a forced press
    page->claimButton->Click();
    EXPECT_EQ(page->LastOutcome(), Outcome::ClockBehind);
    EXPECT_EQ(profile().Coins(), 10100);
    EXPECT_FALSE(daily->activeSelf());
    setDate(2026, 12, 26);
    // The 26th is the claimed day itself, so it still pays nothing. The 27th is one day after it
    // and pays the second reward: the refused press on the 24th neither moved the stored date nor
    // broke the streak.
    EXPECT_EQ(claim(), 0);
    setDate(2026, 12, 27);
    EXPECT_EQ(claim(), 200);
}

TEST_F(DailyBonusTest, TheLandingPageOffersTheBonusOnceADayWhileAClaimIsDue) {
    // Passing through the garage makes the landing page open afresh. The journal is cleared in
    // between, so it holds only what the landing page sets off.
    auto landingAgain = [this] {
        ui->ShowPage(UIPages::Garage);
        j.lines.clear();
        ui->ShowPage(UIPages::LandingPage);
    };
    landingAgain();
    EXPECT_TRUE(daily->activeSelf());
    // The landing page comes first and the bonus is laid over it.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"page:LandingPage", "page:DailyBonus"}));
    // Closed without a claim: not asked again today.
    daily->setActive(false);
    landingAgain();
    EXPECT_FALSE(daily->activeSelf());
    // The next day, asked again; once claimed, not.
    setDate(2026, 12, 26);
    landingAgain();
    EXPECT_TRUE(daily->activeSelf());
    page->claimButton->Click();
    // The 25th was closed without a claim, so this is the first claim and pays 100, not 200.
    EXPECT_EQ(profile().Coins(), 10100);
    landingAgain();
    EXPECT_FALSE(daily->activeSelf());
}

TEST_F(DailyBonusTest, WithoutAPageThatPaysNothingIsOffered) {
    // Only the component goes; its object stays and could still be shown. The frame lets the
    // destruction take effect before the landing page looks for a bonus page.
    eng().destroy(page);
    frame();
    ui->ShowPage(UIPages::Garage);
    ui->ShowPage(UIPages::LandingPage);
    EXPECT_FALSE(daily->activeSelf());
}

// ---- a restart ------------------------------------------------------------------------------

// The store in a folder of its own; a restart is a new engine on the same folder.
class DailyBonusRestartTest : public testing_support::EngineTest {
  protected:
    // Process id and test name keep tests that run side by side out of each other's folder, and a
    // leftover from an earlier run is removed. restart comes last because the engine's
    // configuration reads dir_.
    DailyBonusRestartTest() {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir_ = fs::temp_directory_path() / ("rl-daily-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        game::GameSetup setup;
        setup.dailyRewardPrices = {100, 200, 300, 400, 500};
        game::GameSetup::SetInstance(setup);
        restart();
    }
    // The driver refers to the engine and goes before it; the folder goes once no engine uses it.
    // The two singletons outlive the fixture, so they are reset for the next test.
    ~DailyBonusRestartTest() override {
        driver_.reset();
        engine_.reset();
        game::PlayerDataPersistant::ResetInstance();
        game::GameSetup::SetInstance(game::GameSetup{});
        fs::remove_all(dir_);
    }
    engine::EngineConfig engineConfig() override {
        engine::EngineConfig c = defaultConfig();
        c.dataDir = dir_.string();
        return c;
    }
    // The profile is dropped and loaded only after the new engine stands, so its values come from
    // the new engine's store. The date does not carry over: a test sets it again after each
    // restart.
    void restart() {
        driver_.reset();
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>(engineConfig());
        driver_ = std::make_unique<engine::HeadlessDriver>(*engine_);
        game::PlayerDataPersistant::ResetInstance();
        game::PlayerDataPersistant::Instance().Load();
    }
    void setDate(int day) { eng().calendar().setStartTicks(Calendar::ticksOf(2026, 12, day)); }
    // A second store on the same folder sees what has been written out, not what the engine holds
    // in memory.
    engine::PreferenceStore onDisk() const { return engine::PreferenceStore(dir_.string()); }
    static int coins() { return game::PlayerDataPersistant::Instance().Coins(); }

    fs::path dir_;
};

TEST_F(DailyBonusRestartTest, TheCoinsTheDateAndTheDaySurviveARestart) {
    setDate(25);
    EXPECT_EQ(DailyBonusCalendar::Read().Claim({100, 200, 300, 400, 500}), Outcome::Claimed);
    setDate(26);
    DailyBonusCalendar::Read().Claim({100, 200, 300, 400, 500});
    // On the disk at once, all three.
    const engine::PreferenceStore disk = onDisk();
    // 10000 + 100 + 200, and index 1 for the second reward in a row.
    EXPECT_EQ(disk.getInt("_COINS_", -1), 10300);
    EXPECT_EQ(disk.getInt(DailyBonusCalendar::kDayKey, -1), 1);
    EXPECT_NE(disk.getString(DailyBonusCalendar::kDateKey, ""), "");

    restart();
    setDate(26);
    EXPECT_EQ(coins(), 10300);
    const DailyBonusCalendar sameDay = DailyBonusCalendar::Read();
    EXPECT_EQ(sameDay.LastClaimDay(), dayOf(2026, 12, 26));
    EXPECT_FALSE(sameDay.CanClaim());
    EXPECT_EQ(sameDay.DayIndex(), 1);

    restart();
    setDate(27);
    DailyBonusCalendar nextDay = DailyBonusCalendar::Read();
    EXPECT_EQ(nextDay.DayIndex(), 2) << "the streak goes on after the restart";
    EXPECT_EQ(nextDay.Claim({100, 200, 300, 400, 500}), Outcome::Claimed);
    // The third day adds 300 to the 10300 read back from the store.
    EXPECT_EQ(coins(), 10600);
}

TEST_F(DailyBonusRestartTest, AnUnreadableDateCountsAsNoClaim) {
    setDate(25);
    eng().prefs().setString(DailyBonusCalendar::kDateKey, "yesterday");
    // A valid index beside the bad date must not count: the streak starts at 0 instead of going on
    // from 3.
    eng().prefs().setInt(DailyBonusCalendar::kDayKey, 3);
    const DailyBonusCalendar calendar = DailyBonusCalendar::Read();
    EXPECT_TRUE(calendar.CanClaim());
    EXPECT_EQ(calendar.DayIndex(), 0);
}

}  // namespace
