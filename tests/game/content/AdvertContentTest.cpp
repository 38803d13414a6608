// The adverts of the shipped interface in the main scene: a banner on the landing page that a
// race puts away, no advert in a race, a rewarded continue that restores the run exactly as
// the coin continue does (for free), and an interstitial when the results are left.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ads/AdService.h"
#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/ads/AdsManager.h"
#include "game/race/DailyBonusCalendar.h"
#include "game/race/GamePlay.h"
#include "game/race/PlayerDataPersistant.h"
#include "game/support/MainSceneTest.h"
#include "game/track/LevelRoot.h"
#include "game/ui/GameOverPage.h"
#include "game/ui/InGameUIPage.h"
#include "game/ui/LandingPage.h"
#include "game/ui/UIManager.h"
#include "support/NamedCase.h"

namespace {

using testing_support::PrintTo;

class AdvertContentTest : public testing_support::MainSceneTest {
  protected:
    AdvertContentTest() {
        engine::AdSettings s;
        // An advert that is shown closes by itself, so the tests only need to let time pass.
        s.autoClose = true;
        eng().ads().setSettings(s);
        // The date and the advert settings are in place before the scene loads, so its first
        // frames already run with both.
        game::LevelRoot::SetUtcDate(game::DailyBonusCalendar::kDateKey,
                                    eng().calendar().nowTicks());
        loadMain();
    }
    static bool shown(const engine::GameObject* o) { return o && o->activeInHierarchy(); }
    // Runs up to 60 frames for each second allowed. The condition is checked before each frame, so
    // one that already holds costs none, and once more at the end, so one met by the last frame
    // still counts. It is called many times and should have no side effects.
    bool waitFor(const std::function<bool()>& done, double seconds = 60) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i)
            frame();
        return done();
    }
    // Adding a half rounds to the nearest frame, so a product that falls just under a whole number
    // does not lose one; 3 s gives 180 frames.
    void seconds(double s) { frame(static_cast<int>(s * 60 + 0.5)); }
    game::GamePlay& gp() { return *game::GamePlay::Existing(); }
    game::GameOverPage& results() { return *ui->inGamePage->gameOverPage; }
    // Asks the simulated network and not the game's manager, so it tells what is on display and
    // not what the game believes. The view is filled in but not used.
    bool bannerUp() {
        engine::SimulatedAdNetwork::BannerView view;
        return eng().ads().simulated("Tavix")->visibleBanner(view);
    }
    // From the landing page into a race, until its clock runs.
    bool race() {
        // The clicks follow the order of the pages from the menu to the run. Being allowed to
        // pause is taken as the sign that the race is under way.
        button("MenuCanvas/LandingPage/Play")->Click();
        button("MenuCanvas/GaragePage/Play")->Click();
        button("MenuCanvas/GameModePage/OneWay")->Click();
        button("MenuCanvas/MapPage/World0")->Click();
        frame();
        button("MenuCanvas/BoosterPage/Play")->Click();
        return waitFor([this] { return ui->inGamePage->CanPause(); });
    }
    // The car wrecked: the results offer the second chance.
    bool endRun() {
        // The car is wrecked by setting its health, with no crash to stage. The offer comes up
        // some frames later, hence the wait.
        gp().SetCarHealth(0);
        return waitFor([this] { return shown(results().saveMePanel.get()); });
    }
    // Null when there is no player car or it has no body, so callers check the result before they
    // first use it.
    engine::Rigidbody* carBody() {
        engine::GameObject* car = gp().PlayerObject();
        return car ? car->getComponent<engine::Rigidbody>() : nullptr;
    }
};

TEST_F(AdvertContentTest, ABannerShowsOnTheMenusAndNoAdvertComesDuringARace) {
    // The banner has to be seen first; otherwise its absence in the race would prove nothing.
    ASSERT_TRUE(waitFor([this] { return bannerUp(); }, 3));
    ASSERT_TRUE(race());
    EXPECT_FALSE(bannerUp()) << "put away in a race";
    game::AdsManager& m = *game::AdsManager::Existing();
    // All three formats are asked for in mid-race, and the seconds that follow give a request that
    // slipped through time to load and show.
    m.FncShowInterstitial({});
    m.FncShowRewarded({});
    m.FncShowBanner({}, game::BannerTypes::Standard, game::BannerPositions::Bottom);
    seconds(3);
    EXPECT_FALSE(eng().ads().showing());
    EXPECT_FALSE(bannerUp());
}

TEST_F(AdvertContentTest, ABannerThatLoadsOnceTheRaceHasBegunStaysAway) {
    ASSERT_TRUE(waitFor([this] { return bannerUp(); }, 3));
    engine::AdSettings s = eng().ads().settings();
    // The longer delay is meant for the banner requested after the destroy below, not for the one
    // already up.
    s.tavix.loadDelaySeconds = 3;
    eng().ads().setSettings(s);
    // Taken down: the garage asks for a new one, which answers after the race has begun.
    game::AdsManager::Existing()->FncDestroyBanner();
    ASSERT_TRUE(race());
    // Longer than the three-second load delay, so the answer has come in by now: the banner must
    // be loaded and still not displayed.
    seconds(4);
    EXPECT_TRUE(game::AdsManager::Existing()->isTavixBannerLoaded());
    EXPECT_FALSE(bannerUp());
}

struct ContinueCase {
    const char* name;
    const char* control;  // under the save-me card
    // 0 for the advert, which replaces the payment.
    int coinsSpent;
    int adverts;  // rewarded adverts shown and paid
};

class SecondChanceTest : public AdvertContentTest,
                         public ::testing::WithParamInterface<ContinueCase> {};

TEST_P(SecondChanceTest, TheRunGoesOnAsAfterTheCoinContinue) {
    const ContinueCase& c = GetParam();
    ASSERT_TRUE(race());
    ASSERT_TRUE(endRun());
    ASSERT_TRUE(gp().RunEnded());
    ASSERT_TRUE(carBody() && carBody()->isKinematic()) << "the results hold the car";
    const std::string path = std::string("HudCanvas/HUD/Results/SaveMe/") + c.control;
    engine::Button* b = button(path);
    ASSERT_TRUE(b && shown(&b->gameObject())) << path << " is offered";
    // Both figures are read before the click, as the checks below compare differences and not
    // absolute amounts.
    const int coins = game::PlayerDataPersistant::Instance().Coins();
    const int saveMes = gp().saveMeCounter;
    b->Click();
    // The wait covers the whole advert in one case and next to nothing in the other, so the same
    // steps serve both.
    ASSERT_TRUE(waitFor([this] { return !shown(&results().gameObject()); }, 10));
    EXPECT_FALSE(eng().ads().showing());
    EXPECT_FALSE(gp().RunEnded());
    EXPECT_EQ(gp().GameState(), game::GameplayStates::Racing);
    EXPECT_EQ(gp().CarHealth(), game::GamePlay::MAX_HEALTH);
    // Part of the 11 s may have run off by the time the results are gone, so the check leaves a
    // second of room.
    EXPECT_GT(gp().GameplayTime(), 10) << "the second chance's 11 s";
    EXPECT_FALSE(carBody()->isKinematic()) << "the car drives again";
    EXPECT_TRUE(ui->inGamePage->CanPause());
    EXPECT_EQ(game::PlayerDataPersistant::Instance().Coins(), coins - c.coinsSpent);
    // Only the advert raises this counter. The case's advert count doubles as the expected rise: 0
    // for coins, 1 for the video.
    EXPECT_EQ(gp().saveMeCounter, saveMes + c.adverts);
    EXPECT_EQ(game::AdsManager::Existing()->RewardsPaid(), c.adverts);
    // The menus' banners may be in the history as well, so an entry counts only if it is both
    // rewarded and paid.
    int rewarded = 0;
    for (const auto& r : eng().ads().history())
        rewarded += r.format == engine::AdFormat::Rewarded && r.outcome == "paid";
    EXPECT_EQ(rewarded, c.adverts);
}

INSTANTIATE_TEST_SUITE_P(Cases, SecondChanceTest,
                         ::testing::Values(ContinueCase{"Coins", "Continue", 100, 0},
                                           ContinueCase{"RewardedVideo", "WatchAdvert", 0, 1}),
                         testing_support::CaseName());

TEST_F(AdvertContentTest, AVideoClosedEarlyLeavesTheOfferAndPaysNothing) {
    engine::AdSettings s = eng().ads().settings();
    // Changed before the race starts, so the video offered later ends without earning its reward.
    s.tavix.rewardedOutcome = engine::RewardedOutcome::ClosedEarly;
    eng().ads().setSettings(s);
    ASSERT_TRUE(race());
    ASSERT_TRUE(endRun());
    button("HudCanvas/HUD/Results/SaveMe/WatchAdvert")->Click();
    seconds(2);
    EXPECT_FALSE(eng().ads().showing());
    // The offer must still stand and the run must still be over: a video broken off changes
    // nothing for the player.
    EXPECT_TRUE(shown(results().saveMePanel.get()));
    EXPECT_TRUE(gp().RunEnded());
    EXPECT_EQ(game::AdsManager::Existing()->RewardsPaid(), 0);
    // Stops the test on an empty history, since back() needs at least one entry.
    ASSERT_FALSE(eng().ads().history().empty());
    EXPECT_EQ(eng().ads().history().back().outcome, "closed_early");
}

TEST_F(AdvertContentTest, LeavingTheResultsShowsAnInterstitialOverTheMenus) {
    ASSERT_TRUE(race());
    ASSERT_TRUE(endRun());
    // The offer has to be turned down first; the button to the main menu belongs to the results
    // behind it.
    button("HudCanvas/HUD/Results/SaveMe/NoThanks")->Click();
    button("HudCanvas/HUD/Results/Results/MainMenu")->Click();
    // No frame has run since the click, so the page is already there when the advert comes up over
    // it.
    EXPECT_TRUE(shown(&ui->landingPage->gameObject()));
    ASSERT_TRUE(eng().ads().showing());
    EXPECT_EQ(eng().ads().showingFormat(), engine::AdFormat::Interstitial);
    // Time for the interstitial to close by itself and for the banner to return.
    seconds(6);
    EXPECT_FALSE(eng().ads().showing());
    EXPECT_TRUE(bannerUp()) << "the landing page's banner again";
}

}  // namespace
