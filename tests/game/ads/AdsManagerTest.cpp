// The ad manager over the simulated networks: the interstitial falls back from the first
// network to the second, a scene load waits for an interstitial (5, 10, 15 s) and loads anyway,
// rewarded outcomes are reported once per advert that pays, failed loads are retried a bounded
// number of times, the banner is re-shown or rebuilt without leaving one behind, and offline
// nothing loads, nothing is paid and nothing spins.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ads/AdService.h"
#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "game/ads/AdsManager.h"
#include "game/ui/SceneLoader.h"
#include "support/EngineFixture.h"
#include "support/NamedCase.h"

using game::AdNetworks;
using game::AdsManager;
using game::BannerPositions;
using game::BannerTypes;
using game::ShowResult;

namespace {

using testing_support::PrintTo;

// Fixture for the manager over two simulated networks. Settings made before `manager()` shape its
// first loads; those made after it affect what happens from then on. Rewarded outcomes collect in
// `results`, and log lines serve as evidence for steps that leave no other trace.
class AdsManagerTest : public testing_support::EngineTest {
  protected:
    AdsManagerTest() {
        // The order of registration gives the build index: Menus is 0 and Next is 1. The tests
        // that arm a load ask for scene 1 and compare it with `active()`.
        eng().scenes().addScene("Menus", [](engine::Scene& s) { s.createObject("MenusMarker"); });
        eng().scenes().addScene("Next", [](engine::Scene& s) { s.createObject("NextMarker"); });
        // The scene loader is registered as a template, so one can be made when a load is asked
        // for.
        eng().createTemplate(game::SceneLoader::kTemplateName).addComponent<game::SceneLoader>();
        eng().scenes().loadScene(0);
        frame();
        configure([](engine::AdSettings& s) { s.autoClose = true; });
    }
    // Changes a copy and sets it back whole, so successive calls add up instead of resetting each
    // other.
    void configure(const std::function<void(engine::AdSettings&)>& change) {
        engine::AdSettings s = eng().ads().settings();
        change(s);
        eng().ads().setSettings(s);
    }
    // Sets how often each network has an advert to give: 100 fills each load and 0 fills none.
    // Call it before `manager()` when the first loads must already follow it.
    void fill(int tavix, int mervo) {
        configure([=](engine::AdSettings& s) {
            s.tavix.fillPercent = tavix;
            s.mervo.fillPercent = mervo;
        });
    }
    // The manager from its template, its networks started and their first loads answered.
    AdsManager& manager(std::vector<AdNetworks> list = {AdNetworks::Tavix, AdNetworks::Mervo}) {
        auto& m = eng().createTemplate(AdsManager::kTemplateName).addComponent<AdsManager>();
        m.IncludedAdNetworks = std::move(list);
        m.ClsTavix.IsTest = true;
        m.ClsMervo.IsTest = true;
        // `Instance()` makes the manager from the template, so the network list and the test flags
        // must be set before this line.
        AdsManager* made = AdsManager::Instance();
        EXPECT_TRUE(made);
        // Installed before time moves on, so no outcome can be reported ahead of the receiver. It
        // appends to the fixture's list in order of arrival.
        made->SetRewardReceiver([this](ShowResult r) { results.push_back(r); });
        // The simulated networks answer a load after about 1 s, so 1.5 s leaves the first loads
        // answered, whether filled or failed.
        seconds(1.5);
        return *made;
    }
    // Frames at 60 a second, rounded to the nearest: 0.2 s is 12 frames and 4.4 s is 264.
    void seconds(double s) { frame(static_cast<int>(s * 60 + 0.5)); }
    int active() { return eng().scenes().activeScene().buildIndex(); }
    engine::SimulatedAdNetwork& tavix() { return *eng().ads().simulated("Tavix"); }
    const engine::AdService& ads() { return eng().ads(); }
    // The lines of the log that contain `text`.
    std::vector<std::string> lines(const engine::LogCapture& log, std::string_view text) {
        // Collects copies in log order, so a test can check both the number of lines and their
        // sequence.
        std::vector<std::string> out;
        for (const auto& e : log.entries()) {
            if (e.text.find(text) != std::string::npos) out.push_back(e.text);
        }
        return out;
    }

    std::vector<ShowResult> results;
};

struct FallbackCase {
    const char* name;
    int tavixFill, mervoFill;
    const char* shownBy;  // "" for none
    size_t notLoaded;     // "Ads not loaded." lines
};

// Gives each case its own fill rates, then asks once for an interstitial and compares who showed
// it.
class InterstitialFallbackTest : public AdsManagerTest,
                                 public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(InterstitialFallbackTest, TheFirstListedNetworkWithAnAdvertShowsIt) {
    const FallbackCase& c = GetParam();
    // Must come before `manager()`, whose first loads would otherwise be filled at the default
    // rate.
    fill(c.tavixFill, c.mervoFill);
    AdsManager& m = manager();
    // Capture starts after the manager is up, so the lines counted below come from the show
    // request and not from the start.
    engine::LogCapture log;
    m.FncShowInterstitial({});
    EXPECT_EQ(ads().showingNetwork(), c.shownBy);
    EXPECT_EQ(lines(log, "Ads not loaded.").size(), c.notLoaded);
    if (std::string(c.shownBy) == "Mervo") {
        EXPECT_TRUE(log.contains("delegateShowInterstitial == ShowMervoInterstitial"));
        ASSERT_TRUE(log.contains("Show Mervo Interstitial"));
        // The first network is passed over first.
        EXPECT_EQ(log.entries().front().text, "Ads not loaded.");
    }
    if (std::string(c.shownBy).empty()) {
        EXPECT_TRUE(log.contains("delegateShowInterstitial == null"));
    }
}

// One "Ads not loaded." line is written for each network passed over: none when Tavix is ready,
// one when Mervo steps in, two when both are empty.
INSTANTIATE_TEST_SUITE_P(Cases, InterstitialFallbackTest,
                         ::testing::Values(FallbackCase{"TavixReady", 100, 100, "Tavix", 0},
                                           FallbackCase{"FallsBackToMervo", 0, 100, "Mervo", 1},
                                           FallbackCase{"NoneReady", 0, 0, "", 2}),
                         testing_support::CaseName());

TEST_F(AdsManagerTest, AnArmedSceneLoadWaitsFiveTenFifteenSecondsThenLoadsWithoutAnAdvert) {
    fill(0, 0);
    AdsManager& m = manager();
    engine::LogCapture log;
    // Arms scene 1 with a wait of 5 s and three attempts. With no advert to be had, the attempts
    // fall at 5, 10 and 15 s and the load follows the last.
    m.FncLoadSceneAfterAd(1, 5, 3);
    m.FncShowInterstitial({});
    std::vector<double> asked;
    for (int i = 0; i < 20 * 60; ++i) {
        // Comparing the count before and after a single frame dates each attempt to that frame.
        // Whatever the request above logged is already in the first count, so `asked` holds just
        // the timed attempts.
        const size_t before = lines(log, "delegateShowInterstitial == null").size();
        frame();
        if (lines(log, "delegateShowInterstitial == null").size() > before)
            asked.push_back((i + 1) / 60.0);
        // Frame 899 is 899 / 60 = 14.98 s, the last moment before the third attempt is due.
        if (i + 1 == 899) {
            EXPECT_EQ(active(), 0) << "still waiting at 14.98 s";
        }
    }
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_NEAR(asked[0], 5, 0.05);
    EXPECT_NEAR(asked[1], 10, 0.05);
    EXPECT_NEAR(asked[2], 15, 0.05);
    EXPECT_EQ(active(), 1) << "loaded after the third attempt";
    EXPECT_FALSE(m.loadSceneAfterAdDisplay());
    // Both the armed flag and the attempt counter are back at rest, so a later load starts its
    // waits afresh.
    EXPECT_EQ(m.attempts(), 0);
    EXPECT_FALSE(ads().showing());
}

// With no connection there is nothing to wait for, so one frame is enough where the test above
// needs 15 s.
TEST_F(AdsManagerTest, OfflineAnArmedSceneLoadGoesAtOnce) {
    configure([](engine::AdSettings& s) { s.online = false; });
    AdsManager& m = manager();
    m.FncLoadSceneAfterAd(1, 5, 3);
    m.FncShowInterstitial({});
    frame();
    EXPECT_EQ(active(), 1);
    EXPECT_FALSE(m.loadSceneAfterAdDisplay());
}

TEST_F(AdsManagerTest, AnInterstitialThatIsReadyCoversTheSceneLoadItStarts) {
    AdsManager& m = manager();
    m.FncLoadSceneAfterAd(1, 5, 3);
    m.FncShowInterstitial({});
    EXPECT_TRUE(ads().showing());
    // The load is disarmed as soon as the advert goes up, so the waiting attempts can't start it a
    // second time.
    EXPECT_FALSE(m.loadSceneAfterAdDisplay());
    frame();
    EXPECT_EQ(active(), 1);
    EXPECT_TRUE(ads().showing()) << "the advert outlives the scene change";
}

// One run of adverts with the outcomes expected from it. `reported` can be shorter than `viewers`,
// because an advert may end without a report.
struct RewardCase {
    const char* name;
    std::vector<engine::RewardedOutcome> viewers;  // one rewarded advert each, in turn
    std::vector<ShowResult> reported;
    int network;  // 1 Tavix, 2 Mervo
};

class RewardedReportTest : public AdsManagerTest,
                           public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardedReportTest, OneFinishedPerAdvertThatPaysAndNothingElsePays) {
    const RewardCase& c = GetParam();
    // Lists a single network, so no fallback can serve the advert in place of the one under test.
    AdsManager& m = manager({static_cast<AdNetworks>(c.network)});
    for (engine::RewardedOutcome viewer : c.viewers) {
        // Sets the viewer's behaviour on both networks, so the same step serves whichever one the
        // case has chosen.
        configure([viewer](engine::AdSettings& s) {
            s.tavix.rewardedOutcome = viewer;
            s.mervo.rewardedOutcome = viewer;
        });
        // From the second round on this also shows that a new advert was loaded during the 7 s
        // that followed the previous one.
        ASSERT_TRUE(m.FncCheckRewardedAvailable({}));
        m.FncShowRewarded({});
        ASSERT_TRUE(ads().showing());
        seconds(7);
        EXPECT_FALSE(ads().showing());
    }
    // Compares the whole list, so a doubled, missing or misplaced report fails as well as a wrong
    // one.
    EXPECT_EQ(results, c.reported);
}

using V = engine::RewardedOutcome;
// An early close as the first outcome is reported as Skipped, while the same close after a payout
// adds nothing. Two paid adverts give two Finished entries, so payouts are not merged.
INSTANTIATE_TEST_SUITE_P(
    Cases, RewardedReportTest,
    ::testing::Values(
        RewardCase{"Paid", {V::Paid}, {ShowResult::Finished}, 1},
        RewardCase{"TwoPaid", {V::Paid, V::Paid}, {ShowResult::Finished, ShowResult::Finished}, 1},
        RewardCase{"Skipped", {V::Skipped}, {ShowResult::Skipped}, 1},
        RewardCase{"ClosedEarly", {V::ClosedEarly}, {ShowResult::Skipped}, 1},
        // After a payout a later early close reports nothing.
        RewardCase{"ClosedEarlyAfterAPayout", {V::Paid, V::ClosedEarly}, {ShowResult::Finished}, 1},
        RewardCase{"VideoPaid", {V::Paid}, {ShowResult::Finished}, 2},
        RewardCase{"VideoSkipped", {V::Skipped}, {ShowResult::Skipped}, 2}),
    testing_support::CaseName());

TEST_F(AdsManagerTest, TheRewardIsReportedOnlyOnceTheAdvertHasGone) {
    AdsManager& m = manager({AdNetworks::Tavix});
    // Keeps the advert on screen until the test closes it, which separates the moment the reward
    // is earned from the moment the advert goes.
    configure([](engine::AdSettings& s) { s.autoClose = false; });
    m.FncShowRewarded({});
    // A second tap while it shows asks for nothing more.
    m.FncShowRewarded({});
    seconds(6);
    // After 6 s the service already counts the reward as earned, yet the manager must hold the
    // report back until the close.
    EXPECT_TRUE(eng().ads().rewardEarned());
    EXPECT_TRUE(results.empty()) << "the game does not go on under the advert";
    eng().ads().close();
    // Gives the manager a frame to pass on the held outcome after the close.
    frame();
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Finished});
    EXPECT_EQ(ads().history().size(), 1u);
}

// Failed is the answer to a request that couldn't be shown. A failed load in the background has no
// one waiting for an answer and must stay silent.
TEST_F(AdsManagerTest, AFailedShowPaysNothingAndAnswersFailed) {
    AdsManager& m = manager({AdNetworks::Tavix});
    configure([](engine::AdSettings& s) { s.tavix.showFails = true; });
    m.FncShowRewarded({});
    seconds(1);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
    // A load that fails while nobody asked reports nothing.
    fill(0, 0);
    // The list must still hold the one entry from the failed show after this time.
    seconds(30);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
}

TEST_F(AdsManagerTest, AFailedLoadIsRetriedThreeTimesFiveSecondsApartAndNeverAgain) {
    fill(0, 0);
    // Opened before the manager is made, so no retry line can be missed.
    engine::LogCapture log;
    AdsManager& m = manager({AdNetworks::Tavix});
    // `manager()` has already used 1.5 s, so this ends at 5.9 s, just short of the retry. The 0.2
    // s that follow reach 6.1 s, just past it.
    seconds(4.4);  // the first answer came at 1 s; the first retry is due at 6 s
    EXPECT_TRUE(lines(log, "Request Tavix Rewarded Attempt").empty());
    seconds(0.2);
    EXPECT_EQ(lines(log, "Request Tavix Rewarded Attempt"),
              std::vector<std::string>{"Request Tavix Rewarded Attempt: 1"});
    // Far longer than three retries need, so a fourth would show up in the list.
    seconds(60);
    EXPECT_EQ(lines(log, "Request Tavix Rewarded Attempt"),
              (std::vector<std::string>{"Request Tavix Rewarded Attempt: 1",
                                        "Request Tavix Rewarded Attempt: 2",
                                        "Request Tavix Rewarded Attempt: 3"}));
    EXPECT_EQ(lines(log, "Request Tavix Interstitial Attempt").size(), 3u);
    EXPECT_EQ(lines(log, "Request Tavix Interstitial Splash Attempt").size(), 3u);
    EXPECT_EQ(m.RequestAttemptsLeft(AdsManager::LoadKind::Rewarded), 0);
    // Three kinds, each its first load and three retries: then quiet for good.
    const int asked = tavix().loadsRequested();
    EXPECT_EQ(asked, 12);
    // Two more minutes without a new load show that the retries have ended and aren't merely
    // spaced further apart.
    seconds(120);
    EXPECT_EQ(tavix().loadsRequested(), asked);
    EXPECT_FALSE(m.FncCheckRewardedAvailable({}));
}

TEST_F(AdsManagerTest, TheSameBannerIsReShownWhereAnotherSizeRebuildsIt) {
    AdsManager& m = manager({AdNetworks::Tavix});
    m.FncShowBanner({}, BannerTypes::Standard, BannerPositions::Bottom);
    seconds(1.5);
    // The id identifies the view, and 0 stands for no view. Keeping it lets the steps below tell a
    // moved banner from a rebuilt one.
    const engine::AdId first = m.tavixBannerView();
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(m.isTavixBannerLoaded());
    engine::SimulatedAdNetwork::BannerView view;
    ASSERT_TRUE(tavix().visibleBanner(view));
    EXPECT_EQ(view.position, engine::AdPosition::Bottom);

    // No time passes between this call and the checks, so the loaded view is moved at once and not
    // requested again.
    m.FncShowBanner({}, BannerTypes::Standard, BannerPositions::Top);
    EXPECT_EQ(m.tavixBannerView(), first) << "the same size: re-shown, moved";
    ASSERT_TRUE(tavix().visibleBanner(view));
    EXPECT_EQ(view.position, engine::AdPosition::Top);

    // The two positions part here: the manager records None, while the view stays at the Top it
    // was given before.
    m.FncShowBanner({}, BannerTypes::Standard, BannerPositions::None);
    EXPECT_EQ(m.GetBannerPosition(), BannerPositions::None);
    EXPECT_EQ(m.tavixBannerPosition(), engine::AdPosition::Top) << "None keeps the SDK's";

    m.FncShowBanner({}, BannerTypes::Large, BannerPositions::Bottom);
    EXPECT_NE(m.tavixBannerView(), first) << "another size: rebuilt";
    // Checked before the new banner has had time to load, so the old view must be removed by the
    // request itself and not when the replacement arrives.
    EXPECT_EQ(tavix().liveBanners(), 1u) << "the old view is gone";
    seconds(1.5);
    ASSERT_TRUE(tavix().visibleBanner(view));
    EXPECT_EQ(view.size, engine::AdBannerSize::Large);

    m.FncHideBanner();
    EXPECT_FALSE(tavix().visibleBanner(view));
    // Hiding makes the banner invisible, while destroying removes the view and clears the route,
    // so nothing is left to show again.
    m.FncDestroyBanner();
    EXPECT_EQ(tavix().liveBanners(), 0u);
    EXPECT_EQ(m.delegateShowBanner(), AdsManager::Route::None);
}

TEST_F(AdsManagerTest, ABannerHiddenBeforeItLoadedStaysHidden) {
    AdsManager& m = manager({AdNetworks::Tavix});
    m.FncShowBanner({}, BannerTypes::Adaptive, BannerPositions::Top);
    // The hide comes before the load is answered. It must be remembered until then, because the
    // load still completes and would otherwise put the banner on screen.
    m.FncHideBanner();
    seconds(1.5);
    engine::SimulatedAdNetwork::BannerView view;
    EXPECT_TRUE(m.isTavixBannerLoaded());
    EXPECT_FALSE(tavix().visibleBanner(view));
}

TEST_F(AdsManagerTest, ABannerRetryDoesNotBringBackADestroyedBanner) {
    fill(0, 0);
    AdsManager& m = manager({AdNetworks::Tavix});
    m.FncShowBanner({}, BannerTypes::Adaptive, BannerPositions::Top);
    seconds(1.5);  // failed: a retry waits
    // The failed load has a retry pending at this point, and destroying the banner must cancel its
    // effect.
    m.FncDestroyBanner();
    // From here a load would succeed, so a retry that still ran would leave a live banner for the
    // last check to find.
    fill(100, 100);
    seconds(10);
    EXPECT_EQ(tavix().liveBanners(), 0u);
}

TEST_F(AdsManagerTest, OfflineNothingLoadsNothingShowsNothingIsPaidAndTheRetriesEnd) {
    // Set before the manager exists, so its very first loads already meet the missing connection.
    configure([](engine::AdSettings& s) { s.online = false; });
    AdsManager& m = manager();
    m.FncShowBanner({}, BannerTypes::Adaptive, BannerPositions::Top);
    m.FncShowInterstitial({});
    m.FncShowRewarded({});
    EXPECT_FALSE(m.FncCheckRewardedAvailable({}));
    seconds(30);
    // After 30 s the retries should be used up. The count must be the same two minutes later.
    const int asked = ads().loadsRequested();
    seconds(120);
    EXPECT_EQ(ads().loadsRequested(), asked) << "bounded retries, then quiet";
    EXPECT_EQ(ads().loadsFilled(), 0);
    EXPECT_TRUE(ads().history().empty());
    // An offline request for a rewarded advert reports nothing at all, not even Failed.
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(m.isRewardedAdFinished());
}

// The first manager moves under the holder and stays. One added before the networks start is
// dropped as a duplicate, while one added after the start is left outside the holder and ignored.
TEST_F(AdsManagerTest, ASecondManagerMadeBeforeTheNetworksStartIsTheDuplicate) {
    engine::GameObject& a = make("AdsA");
    auto& first = a.addComponent<AdsManager>();
    engine::GameObject& b = make("AdsB");
    b.addComponent<AdsManager>();
    engine::GameObject* holder = eng().find(AdsManager::kHolderName);
    ASSERT_TRUE(holder);
    EXPECT_EQ(a.parent(), holder);
    // This frame clears the duplicate away and starts the networks, so the holder is counted after
    // it, and the second manager must not be used from here on.
    frame();
    EXPECT_EQ(holder->childCount(), 1u);
    EXPECT_EQ(AdsManager::Instance(), &first);
    // After the start a third one keeps out of the holder and is never used.
    ASSERT_TRUE(AdsManager::IsInitialized());
    engine::GameObject& c = make("AdsC");
    c.addComponent<AdsManager>();
    EXPECT_NE(c.parent(), holder);
    EXPECT_EQ(AdsManager::Instance(), &first);
}

}  // namespace
