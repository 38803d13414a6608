// The ad triggers on the pages: a rewarded button shows only while an advert is ready, pays
// once for each advert that pays out and never after its page has gone; a trigger acts on
// activation after its delay even when hidden meanwhile; the most recent trigger with reward
// callbacks hears the outcomes; banner-aware panels dodge the banner while they are active.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ads/AdService.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiAnimator.h"
#include "game/ads/AdHandler.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AffectedByBanner.h"
#include "support/EngineFixture.h"
#include "support/NamedCase.h"

using game::AdHandler;
using game::AdNetworks;
using game::AdsManager;
using game::AdTypes;
using game::BannerPositions;

namespace {

using testing_support::PrintTo;

// Fixture for the page triggers. It runs one simulated network, Tavix, and counts what the
// handlers report in `paid` and `skipped`. A test builds its page hidden, activates it, then
// advances frames so that loads, delays and adverts can run.
class AdHandlerTest : public testing_support::EngineTest {
  protected:
    // `autoClose` lets a finished advert leave without a call to `close()`. The manager is
    // registered here as a template and not placed in the scene, so it comes into being when a
    // trigger or a test first needs it. Its network list has to be set on the template before that
    // happens.
    AdHandlerTest() {
        engine::AdSettings s;
        s.autoClose = true;
        eng().ads().setSettings(s);
        auto& m = eng().createTemplate(AdsManager::kTemplateName).addComponent<AdsManager>();
        m.IncludedAdNetworks = {AdNetworks::Tavix};
        m.ClsTavix.IsTest = true;
    }
    // Works on a copy of the current settings and writes the whole set back, so a change to one
    // field keeps the rest, such as the `autoClose` set by the constructor.
    void configure(const std::function<void(engine::AdSettings&)>& change) {
        engine::AdSettings s = eng().ads().settings();
        change(s);
        eng().ads().setSettings(s);
    }
    // Turns seconds into frames at 60 a second. The 0.5 rounds to the nearest frame, so a product
    // that falls just under a whole number doesn't lose one: 1.5 gives 90.5, cut to 90 frames.
    void seconds(double s) { frame(static_cast<int>(s * 60 + 0.5)); }
    // A page with a rewarded button that counts its payouts; hidden until shown.
    AdHandler& rewardedButton(const char* name = "Page") {
        engine::GameObject& page = make(name);
        // The page goes inactive before the button is added, so the handler gets its kind and
        // callbacks before its first activation. With an active page it would start on default
        // fields.
        page.setActive(false);
        engine::GameObject& b = make("Watch", &page);
        b.addComponent<engine::Button>();
        auto& h = b.addComponent<AdHandler>();
        h.AdType = AdTypes::Rewarded;
        // Both callbacks hold `this` and count into the fixture. A test that needs to tell two
        // buttons apart assigns a new list to one of them.
        h.RewardPassCallback.push_back([this] { ++paid; });
        h.RewardSkipCallback.push_back([this] { ++skipped; });
        return h;
    }
    // Asks for the state in the hierarchy, so a button that is switched on under a hidden page
    // still counts as not shown.
    static bool shown(const engine::GameObject& o) { return o.activeInHierarchy(); }
    void click(AdHandler& h) { h.gameObject().getComponent<engine::Button>()->Click(); }

    int paid = 0;
    int skipped = 0;
};

// The handler checks for an advert when it is activated and hides its own object if there is none.
// An advert that loads later doesn't bring it back; another activation does.
TEST_F(AdHandlerTest, ARewardedButtonShowsOnlyWhileAnAdvertIsReady) {
    AdHandler& h = rewardedButton();
    engine::GameObject& page = *h.gameObject().parent();
    page.setActive(true);  // the manager starts here: nothing is loaded yet
    EXPECT_FALSE(shown(h.gameObject()));
    seconds(1.5);
    EXPECT_FALSE(shown(h.gameObject())) << "nothing watches for loads";
    // The handler had switched its own object off, so this is a real change of state and runs the
    // check again, now with an advert loaded.
    h.gameObject().setActive(true);
    EXPECT_TRUE(shown(h.gameObject()));
}

TEST_F(AdHandlerTest, ATapPaysOnceForTheAdvertThatPaysOutAndDoubleTapsAskNothingMore) {
    AdHandler& h = rewardedButton();
    h.gameObject().parent()->setActive(true);
    seconds(1.5);
    h.gameObject().setActive(true);
    click(h);
    // The second tap arrives while the first advert is on screen. The single history entry below
    // shows that it asked for no other advert.
    click(h);
    EXPECT_TRUE(eng().ads().showing());
    // Long enough for the advert to play, close by itself and have its outcome reported.
    seconds(7);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(AdsManager::Existing()->RewardsPaid(), 1);
    ASSERT_EQ(eng().ads().history().size(), 1u);
    EXPECT_EQ(eng().ads().history()[0].outcome, "paid");
    // Skipped and closed early pay nothing.
    for (auto viewer : {engine::RewardedOutcome::Skipped, engine::RewardedOutcome::ClosedEarly}) {
        configure([viewer](engine::AdSettings& s) { s.tavix.rewardedOutcome = viewer; });
        // Gives the next advert time to load before the tap, as at the start of the test.
        seconds(1.5);
        click(h);
        seconds(7);
    }
    EXPECT_EQ(paid, 1);
    // Three entries prove that the skipped and the closed advert were really shown, so `paid`
    // stayed at 1 because they pay nothing and not because nothing ran.
    EXPECT_EQ(eng().ads().history().size(), 3u);
}

struct GoneCase {
    const char* name;
    bool destroy;  // the page is destroyed (else hidden) while the advert shows
};

// Runs the same steps for both ways a page can go while its advert is still on screen.
class PageGoneTest : public AdHandlerTest, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(PageGoneTest, AnOutcomeAfterThePageHasGonePaysNothing) {
    AdHandler& h = rewardedButton();
    engine::GameObject& page = *h.gameObject().parent();
    page.setActive(true);
    seconds(1.5);
    h.gameObject().setActive(true);
    click(h);
    // The advert must be up before the page goes, otherwise there would be no late outcome to
    // ignore.
    ASSERT_TRUE(eng().ads().showing());
    if (GetParam().destroy) {
        // After this neither `page` nor `h` may be used. The checks below read just the ad
        // service, the manager and the fixture's counter.
        eng().destroy(&page);
    } else {
        page.setActive(false);
    }
    seconds(7);
    EXPECT_FALSE(eng().ads().showing());
    EXPECT_EQ(paid, 0);
    // The manager's own count stays at 0 too, so the payout is dropped there as well as in the
    // page's callbacks.
    EXPECT_EQ(AdsManager::Existing()->RewardsPaid(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PageGoneTest,
                         ::testing::Values(GoneCase{"Destroyed", true}, GoneCase{"Hidden", false}),
                         testing_support::CaseName());

// Both buttons are ready and visible, and the order of their last activation decides which one is
// told.
TEST_F(AdHandlerTest, TheLastActivatedTriggerWithRewardCallbacksHearsTheOutcomes) {
    AdHandler& first = rewardedButton("First");
    AdHandler& second = rewardedButton("Second");
    int secondPaid = 0;
    // Replaces the list from `rewardedButton`, so a payout to the second button no longer raises
    // `paid`.
    second.RewardPassCallback = {[&secondPaid] { ++secondPaid; }};
    first.gameObject().parent()->setActive(true);
    second.gameObject().parent()->setActive(true);
    seconds(1.5);
    first.gameObject().setActive(true);
    second.gameObject().setActive(true);
    ASSERT_TRUE(first.gameObject().activeInHierarchy());
    // Asks the manager directly. A click would make the clicked trigger the listener and hide the
    // effect of the activation order.
    AdsManager::Existing()->FncShowRewarded({});
    seconds(7);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(secondPaid, 1);
    // A disabled trigger ignores what it hears.
    second.setEnabled(false);
    // Calls the handler as the manager would with a paid outcome. The count stays at 1 because the
    // component is disabled.
    second.RewardCallbackHandler(game::ShowResult::Finished);
    EXPECT_EQ(secondPaid, 1);
}

TEST_F(AdHandlerTest, TheTriggerThatAsksForTheVideoHearsItsOutcome) {
    // The results' button, then the store's over it, closed again: the results' button asks.
    AdHandler& results = rewardedButton("Results");
    AdHandler& store = rewardedButton("Store");
    int storePaid = 0;
    store.RewardPassCallback = {[&storePaid] { ++storePaid; }};
    results.gameObject().parent()->setActive(true);
    seconds(1.5);
    results.gameObject().setActive(true);
    // Activating the store's page after the results' button makes the store the latest listener,
    // and hiding it again doesn't hand the role back. The click below has to claim it, or the
    // payout would miss the visible page.
    store.gameObject().parent()->setActive(true);
    store.gameObject().parent()->setActive(false);
    click(results);
    seconds(7);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(storePaid, 0);
}

// The delay is 2 s. The page is hidden after 0.5 s, the check at 0.5 + 1.4 = 1.9 s finds nothing
// done, and the one at 2.1 s finds the action carried out. The countdown therefore can't depend on
// the page being active.
TEST_F(AdHandlerTest, ADelayedTriggerActsAfterItsDelayEvenWhenHiddenMeanwhile) {
    engine::GameObject& page = make("Menu");
    page.setActive(false);
    auto& h = page.addComponent<AdHandler>();
    h.AdType = AdTypes::Banner;
    h.ActionType = AdHandler::ActionTypes::OnActivate;
    h.ActionDelay = 2;
    int called = 0;
    h.EventFunctions.push_back([&called] { ++called; });
    page.setActive(true);
    seconds(0.5);
    page.setActive(false);
    AdsManager* m = AdsManager::Existing();
    ASSERT_TRUE(m);
    seconds(1.4);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(m->delegateShowBanner(), AdsManager::Route::None);
    seconds(0.2);
    EXPECT_EQ(called, 1) << "the layout's functions first";
    EXPECT_EQ(m->delegateShowBanner(), AdsManager::Route::RequestTavixBanner);
}

TEST_F(AdHandlerTest, AnInterstitialTriggerArmsItsSceneLoadOnlyWhenAsked) {
    engine::GameObject& control = make("Leave");
    control.addComponent<engine::Button>();
    auto& h = control.addComponent<AdHandler>();
    h.AdType = AdTypes::Interstitial;
    // Sets a target scene but leaves `LoadSceneAfterAdDisplay` alone. The click must show the
    // advert without arming a load, so the id by itself is not a request.
    h.TargetSceneId = 4;
    seconds(1.5);
    AdsManager* m = AdsManager::Existing();
    click(h);
    EXPECT_TRUE(eng().ads().showing());
    EXPECT_FALSE(m->loadSceneAfterAdDisplay());
    // Lets the interstitial finish, so the next click is not made under an advert.
    seconds(7);
    // A banner kind never arms one, even with the flag.
    h.AdType = AdTypes::Banner;
    h.LoadSceneAfterAdDisplay = true;
    click(h);
    EXPECT_FALSE(m->loadSceneAfterAdDisplay());
}

// ---- banner-aware panels --------------------------------------------------------------------

struct PanelCase {
    const char* name;
    BannerPositions position;
    bool on;
    const char* played;  // "" for nothing
};

// Adds a panel whose animator has one state for each edge and direction, plus `Idle` as the
// neutral state the tests compare with.
class BannerPanelTest : public AdHandlerTest, public ::testing::WithParamInterface<PanelCase> {
  protected:
    game::AffectedByBanner& panel(engine::GameObject& parent) {
        engine::GameObject& o = make("Panel", &parent);
        o.addComponent<engine::RectTransform>();
        auto& a = o.addComponent<engine::UiAnimator>();
        for (const char* s :
             {"Idle", "TopBannerShow", "TopBannerHide", "BottomBannerShow", "BottomBannerHide"})
            a.states.push_back({s});
        a.defaultState = "Idle";
        // `myAnimator` is assigned after the component is added, so `parent` should still be
        // inactive here, as it is in both tests.
        auto& p = o.addComponent<game::AffectedByBanner>();
        p.myAnimator = &a;
        return p;
    }
};

TEST_P(BannerPanelTest, EveryActivePanelPlaysTheStateOfTheBannersEdge) {
    const PanelCase& c = GetParam();
    engine::GameObject& page = make("Page");
    page.setActive(false);
    game::AffectedByBanner& p = panel(page);
    page.setActive(true);
    frame();
    // Puts the animator in a known state after activation, so what is read below comes from the
    // `ShowBanner` call.
    p.myAnimator->Play("Idle");
    p.ShowBanner(c.position, c.on);
    // An empty `played` means the panel must not react, which shows as the animator still being in
    // `Idle`.
    const std::string played = std::string(c.played).empty() ? "Idle" : c.played;
    EXPECT_EQ(p.myAnimator->currentState(), played);
}

// The corner positions count as their edge: TopLeft plays the top states and BottomRight the
// bottom ones. Center and None touch no edge and play nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, BannerPanelTest,
    ::testing::Values(PanelCase{"TopOn", BannerPositions::Top, true, "TopBannerShow"},
                      PanelCase{"TopLeftOff", BannerPositions::TopLeft, false, "TopBannerHide"},
                      PanelCase{"BottomOn", BannerPositions::Bottom, true, "BottomBannerShow"},
                      PanelCase{"BottomRightOff", BannerPositions::BottomRight, false,
                                "BottomBannerHide"},
                      PanelCase{"CenterOn", BannerPositions::Center, true, ""},
                      PanelCase{"NoneOff", BannerPositions::None, false, ""}),
    testing_support::CaseName());

TEST_F(BannerPanelTest, APanelHearsTheManagerOnlyWhileActive) {
    engine::GameObject& page = make("Page");
    page.setActive(false);
    game::AffectedByBanner& p = panel(page);
    page.setActive(true);
    frame();
    AdsManager* m = AdsManager::Existing();
    ASSERT_TRUE(m);
    // The panel signs on with the manager when it is activated and signs off when hidden, which
    // the count of 0 at the end confirms.
    EXPECT_EQ(m->BannerPanelCount(), 1u);
    // Shown at TopLeft: nothing on activation; the banner going off at BottomRight reaches it.
    p.myAnimator->Play("Idle");
    m->FncShowBanner({}, game::BannerTypes::Standard, BannerPositions::TopLeft);
    page.setActive(false);
    page.setActive(true);
    EXPECT_EQ(p.myAnimator->currentState(), "Idle");
    m->FncShowBanner({}, game::BannerTypes::Standard, BannerPositions::BottomRight);
    // Hiding takes no position, so the panel's state must follow from the last one shown:
    // BottomRight gives `BottomBannerHide`, although the banner was first at TopLeft.
    m->FncHideBanner();
    EXPECT_EQ(p.myAnimator->currentState(), "BottomBannerHide");
    page.setActive(false);
    EXPECT_EQ(m->BannerPanelCount(), 0u);
}

}  // namespace
