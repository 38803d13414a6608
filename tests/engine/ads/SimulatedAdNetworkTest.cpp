// The simulated advert networks: notices on the main loop a frame (and a load delay) after the
// call, fill rates, offline and failed shows, what a rewarded viewer does, the overlay's close,
// adverts destroyed from their own listener, video placements and the banner strip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads/AdOverlay.h"
#include "engine/ads/AdService.h"
#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/NamedCase.h"

using engine::AdEvent;
using engine::AdFormat;
using engine::AdId;
using engine::AdNotice;
using engine::AdResult;
using engine::RewardedOutcome;

namespace {

using testing_support::PrintTo;

// Gives the journal readable words, so a failing test prints event names and not numbers.
const char* nameOf(AdEvent e) {
    switch (e) {
        case AdEvent::Loaded:
            return "Loaded";
        case AdEvent::FailedToLoad:
            return "FailedToLoad";
        case AdEvent::Opened:
            return "Opened";
        case AdEvent::FailedToShow:
            return "FailedToShow";
        case AdEvent::Earned:
            return "Earned";
        case AdEvent::Closed:
            return "Closed";
        case AdEvent::LeftApplication:
            return "LeftApplication";
    }
    // Reached only by a value that none of the cases above handles. The function must still return
    // a string then.
    return "?";
}

// Starts one network before each test and gathers what its adverts report in the fixture's
// journal. Tests load, step the frames, and then compare the journal as a whole, so a missing,
// extra or misplaced notice fails too.
class AdNetworkTest : public testing_support::EngineTest {
  protected:
    AdNetworkTest() {
        net = eng().ads().simulated(engine::AdService::kTavix);
        net->initialize("app", true);
    }
    // Changes a copy of the current settings and hands the whole back, so what an earlier call set
    // stays in force unless the change touches it.
    void configure(const std::function<void(engine::AdSettings&)>& change) {
        engine::AdSettings s = eng().ads().settings();
        change(s);
        eng().ads().setSettings(s);
    }
    // Turns seconds into frames at 60 a second. The added half rounds to the nearest whole frame,
    // so a product that falls just short is not cut down: 1.9 seconds are 114 frames.
    void seconds(double s) { frame(static_cast<int>(s * 60 + 0.5)); }
    // An advert whose notices go to the journal as "Event" or "Event: message".
    AdId advert(AdFormat format) {
        // The listener keeps a pointer to the fixture, so it may only be called while the test is
        // alive.
        return net->create(format, "unit", [this](AdId, const AdNotice& n) {
            j.add(n.message.empty() ? nameOf(n.event)
                                    : std::string(nameOf(n.event)) + ": " + n.message);
        });
    }
    const engine::AdService& ads() { return eng().ads(); }

    // Borrowed from the engine's advert service and not deleted here.
    engine::SimulatedAdNetwork* net = nullptr;
};

TEST_F(AdNetworkTest, NoticesComeNoEarlierThanTheNextFrameNorBeforeTheLoadDelay) {
    // With no delay left, only the rule of waiting for the next frame can hold the notice back.
    configure([](engine::AdSettings& s) { s.tavix.loadDelaySeconds = 0; });
    const AdId quick = advert(AdFormat::Interstitial);
    net->load(quick);
    EXPECT_TRUE(j.lines.empty()) << "never inside the call";
    EXPECT_FALSE(net->isLoaded(quick));
    frame();
    EXPECT_EQ(j.lines, std::vector<std::string>{"Loaded"});
    EXPECT_TRUE(net->isLoaded(quick));

    configure([](engine::AdSettings& s) { s.tavix.loadDelaySeconds = 2; });
    j.lines.clear();
    const AdId slow = advert(AdFormat::Interstitial);
    net->load(slow);
    // 114 frames are short of the 120 that a delay of 2 seconds takes. The 12 frames after them
    // bring the total to 126, just past it.
    seconds(1.9);
    EXPECT_TRUE(j.lines.empty());
    seconds(0.2);
    EXPECT_EQ(j.lines, std::vector<std::string>{"Loaded"});
}

// The last field is the complete journal line expected, message included.
struct LoadCase {
    const char* name;
    int fill;
    bool online;
    const char* heard;
};

// The fixture is already a test class, so the parameter comes in through the interface alone.
// TestWithParam would bring in a second test base.
class AdLoadTest : public AdNetworkTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(AdLoadTest, ALoadAnswersByFillAndNetwork) {
    const LoadCase& c = GetParam();
    configure([&c](engine::AdSettings& s) {
        s.tavix.fillPercent = c.fill;
        s.online = c.online;
        s.tavix.noFillMessage = "No fill";
    });
    const AdId ad = advert(AdFormat::Rewarded);
    net->load(ad);
    seconds(1.5);
    EXPECT_EQ(j.lines, std::vector<std::string>{c.heard});
    // The advert counts as loaded exactly in the case that hears Loaded. A failed load must leave
    // it unloaded.
    EXPECT_EQ(net->isLoaded(ad), std::string(c.heard) == "Loaded");
    // The online setting also reaches what the game reads as its own connection, so both tell the
    // same story.
    EXPECT_EQ(
        eng().application().internetReachability() == engine::NetworkReachability::NotReachable,
        !c.online);
}

// The offline case keeps a fill of 100, so its failure can only come from the connection, and its
// message must be the network error and not the no-fill text.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdLoadTest,
    ::testing::Values(LoadCase{"Filled", 100, true, "Loaded"},
                      LoadCase{"NoFill", 0, true, "FailedToLoad: No fill"},
                      LoadCase{"Offline", 100, false,
                               "FailedToLoad: Network error: the device is offline"}),
    testing_support::CaseName());

TEST_F(AdNetworkTest, AFillRateFillsAboutItsShareOfLoads) {
    configure([](engine::AdSettings& s) {
        s.tavix.fillPercent = 30;
        s.tavix.loadDelaySeconds = 0;
    });
    const AdId ad = advert(AdFormat::Interstitial);
    // The counters belong to the network and not to this advert, so the test looks only at how
    // much they grow.
    const int before = net->loadsRequested(), filledBefore = net->loadsFilled();
    for (int i = 0; i < 200; ++i) {
        // The same advert is loaded over and over. With no delay, the one frame that follows is
        // enough for each answer.
        net->load(ad);
        frame();
    }
    EXPECT_EQ(net->loadsRequested() - before, 200);
    const int filled = net->loadsFilled() - filledBefore;
    // The expected number is 200 * 0.3 = 60, with a standard deviation of about 6.5. The limits
    // lie 25 away on both sides, nearly four deviations, so chance rarely reaches them.
    EXPECT_GT(filled, 35);
    EXPECT_LT(filled, 85);
}

// What the simulated viewer does, the notices that must follow in that order, and the word the
// history keeps for it.
struct ViewerCase {
    const char* name;
    RewardedOutcome viewer;
    std::vector<std::string> heard;
    const char* outcome;
};

class AdViewerTest : public AdNetworkTest, public ::testing::WithParamInterface<ViewerCase> {};

TEST_P(AdViewerTest, TheRewardedViewerDecidesWhatTheAdvertReports) {
    const ViewerCase& c = GetParam();
    configure([&c](engine::AdSettings& s) {
        // Lets the advert close by itself, since this test never clicks the button.
        s.autoClose = true;
        s.tavix.rewardedOutcome = c.viewer;
    });
    const AdId ad = advert(AdFormat::Rewarded);
    net->load(ad);
    seconds(1.5);
    // Drops the notice of the load, so that the comparison below covers the show alone.
    j.lines.clear();
    net->show(ad);
    // The advert is up as soon as show returns, although its notices still wait for a later frame.
    EXPECT_TRUE(ads().showing());
    EXPECT_EQ(ads().showingFormat(), AdFormat::Rewarded);
    // 360 frames, enough for the advert to run its length and close.
    seconds(6);
    EXPECT_FALSE(ads().showing());
    EXPECT_EQ(j.lines, c.heard);
    ASSERT_EQ(ads().history().size(), 1u);
    EXPECT_EQ(ads().history()[0].outcome, c.outcome);
    EXPECT_EQ(ads().history()[0].network, "Tavix");
    EXPECT_FALSE(net->isLoaded(ad)) << "an advert shows once";
}

// Only the viewer who stays to the end hears Earned, and hears it before Closed. The other two
// report the same notices, so the history is the only place where they differ.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdViewerTest,
    ::testing::Values(
        ViewerCase{"Paid", RewardedOutcome::Paid, {"Opened", "Earned", "Closed"}, "paid"},
        ViewerCase{"Skipped", RewardedOutcome::Skipped, {"Opened", "Closed"}, "skipped"},
        ViewerCase{
            "ClosedEarly", RewardedOutcome::ClosedEarly, {"Opened", "Closed"}, "closed_early"}),
    testing_support::CaseName());

TEST_F(AdNetworkTest, AShowThatFailsOpensNothingAndSaysWhy) {
    configure([](engine::AdSettings& s) {
        // Loading is not affected by this flag. The failure comes at the show, and even then the
        // reason arrives with the next frame.
        s.tavix.showFails = true;
        s.tavix.showFailureMessage = "Broken player";
    });
    const AdId ad = advert(AdFormat::Rewarded);
    net->load(ad);
    seconds(1.5);
    j.lines.clear();
    net->show(ad);
    EXPECT_FALSE(ads().showing());
    frame();
    EXPECT_EQ(j.lines, std::vector<std::string>{"FailedToShow: Broken player"});
    // A failed show leaves an entry in the history too, although nothing was on screen.
    ASSERT_EQ(ads().history().size(), 1u);
    EXPECT_EQ(ads().history()[0].outcome, "failed");
}

TEST_F(AdNetworkTest, AnAdvertIsClosedByTheOverlaysButtonOnlyOnceItIsOffered) {
    configure([](engine::AdSettings& s) {
        // Without automatic closing the advert stays up until somebody closes it, which is the
        // subject of this test.
        s.autoClose = false;
        s.tavix.showSeconds = 3;
    });
    const AdId ad = advert(AdFormat::Interstitial);
    net->load(ad);
    seconds(1.5);
    j.lines.clear();
    net->show(ad);
    const engine::AdOverlay& overlay = ads().overlay();
    ASSERT_TRUE(overlay.advertRoot());
    EXPECT_TRUE(overlay.advertRoot()->activeInHierarchy());
    seconds(1);
    EXPECT_FALSE(overlay.closeButton()->gameObject().activeInHierarchy());
    // One of the 3 seconds has gone by, so 2 are left on the label.
    EXPECT_EQ(overlay.countdownLabel()->text, "Close in 2");
    // Closing through the service obeys the same countdown as the button, so this early call has
    // no effect.
    eng().ads().close();
    EXPECT_TRUE(ads().showing()) << "no close before the countdown ends";
    // Brings the total to 3.1 seconds, just past the countdown.
    seconds(2.1);
    ASSERT_TRUE(overlay.closeButton()->gameObject().activeInHierarchy());
    seconds(10);
    EXPECT_TRUE(ads().showing()) << "a player closes it, not the clock";
    overlay.closeButton()->Click();
    EXPECT_FALSE(ads().showing());
    EXPECT_FALSE(overlay.advertRoot()->activeInHierarchy());
    // The click takes the overlay down at once, but the listener hears of it only in the next
    // frame. Game code must not expect Closed inside the click.
    EXPECT_EQ(j.lines, std::vector<std::string>{"Opened"});
    frame();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"Opened", "Closed"}));
}

TEST_F(AdNetworkTest, AnAdvertDestroyedByItsOwnListenerHearsNothingMore) {
    configure([](engine::AdSettings& s) { s.tavix.loadDelaySeconds = 0; });
    AdId ad = 0;
    int heard = 0;
    // The listener destroys the advert while the network is still delivering to it, so the
    // delivery must not touch the advert after the listener returns.
    ad = net->create(AdFormat::Interstitial, "unit", [&](AdId id, const AdNotice&) {
        ++heard;
        net->destroy(id);
    });
    net->load(ad);
    // More frames than the one notice needs, to give a second one the chance to turn up.
    frame(3);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(net->liveAdverts(), 0u);
    // Destroyed with its answer still on the way: the answer is dropped.
    const AdId other = advert(AdFormat::Interstitial);
    net->load(other);
    net->destroy(other);
    frame(3);
    // Only the second advert writes to the journal. The first one counts its notices in the local
    // variable.
    EXPECT_TRUE(j.lines.empty());
}

TEST_F(AdNetworkTest, AVideoPlacementIsReadyAfterStartAndAnswersWithItsResult) {
    engine::SimulatedAdNetwork& video = *eng().ads().simulated(engine::AdService::kMervo);
    std::vector<AdResult> results;
    // Not started: every show fails, a frame later.
    video.showPlacement("rewardedVideo", [&](AdResult r) { results.push_back(r); });
    EXPECT_TRUE(results.empty());
    frame();
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::Failed});
    video.initialize("game", true);
    EXPECT_FALSE(video.isReady()) << "asked for, it starts fetching";
    EXPECT_FALSE(video.isReady("rewardedVideo"));
    seconds(1.5);
    EXPECT_TRUE(video.isReady());
    ASSERT_TRUE(video.isReady("rewardedVideo"));
    results.clear();
    // A placement gives its one result to this callback, where an advert sends a series of
    // notices.
    video.showPlacement("rewardedVideo", [&](AdResult r) { results.push_back(r); });
    EXPECT_EQ(ads().showingFormat(), AdFormat::Rewarded);
    // Nobody clicks here, so with the settings as they are the placement must finish and close by
    // itself within these 360 frames.
    seconds(6);
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::Finished});
    EXPECT_FALSE(video.isReady("rewardedVideo")) << "used, and loading again";
    seconds(1.5);
    EXPECT_TRUE(video.isReady("rewardedVideo"));
}

TEST_F(AdNetworkTest, ALoadedBannerShowsAsAStripUntilHidden) {
    // A banner may be made without a listener, so delivering its notices must cope with an empty
    // one.
    const AdId banner = net->create(AdFormat::Banner, "unit", nullptr,
                                    engine::AdBannerSize::Standard, engine::AdPosition::Bottom);
    net->load(banner);
    seconds(1.5);
    const engine::AdOverlay& overlay = ads().overlay();
    ASSERT_TRUE(overlay.bannerRoot());
    // No show call was made: a banner comes up by itself once it has loaded.
    EXPECT_TRUE(overlay.bannerRoot()->activeInHierarchy());
    EXPECT_EQ(net->bannerWidth(banner), 320);
    EXPECT_EQ(net->bannerHeight(banner), 50);
    ASSERT_EQ(ads().history().size(), 1u);
    EXPECT_EQ(ads().history()[0].format, AdFormat::Banner);
    // Hiding keeps the banner loaded, which is why show alone brings it back below, without a new
    // load.
    net->hide(banner);
    frame();
    EXPECT_FALSE(overlay.bannerRoot()->activeInHierarchy());
    net->show(banner);
    frame();
    EXPECT_TRUE(overlay.bannerRoot()->activeInHierarchy());
    EXPECT_EQ(ads().history().size(), 2u) << "each time it comes up";
    // Destroying a visible banner must also take the strip down, or it would stay on screen with
    // no owner.
    net->destroy(banner);
    frame();
    EXPECT_FALSE(overlay.bannerRoot()->activeInHierarchy());
    EXPECT_EQ(net->liveBanners(), 0u);
}

}  // namespace
