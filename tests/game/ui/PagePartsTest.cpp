// The small parts of the pages: the leaving animation, the screen that never sleeps and the
// toggle image.
#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiAnimator.h"
#include "game/ui/CustomAnim.h"
#include "game/ui/ScreenNeverSleep.h"
#include "game/ui/Tgl.h"
#include "support/EngineFixture.h"

namespace {

class PagePartsTest : public testing_support::EngineTest {
  protected:
    // Turns seconds into frames at 60 a second. The added 0.5 rounds to the nearest frame, as the
    // cast alone would cut a product just below 24 down to 23.
    void seconds(float s) { frame(static_cast<int>(s * 60.0f + 0.5f)); }
};

// Brackets the delay: after 0.4 s, 24 frames, the panel is still there, and after 0.6 s, 36
// frames, it is gone.
TEST_F(PagePartsTest, ALeavingPanelRaisesEarnAndIsHiddenHalfASecondLater) {
    engine::GameObject& panel = make("Panel");
    engine::GameObject& coins = make("Coins", &panel);
    auto& animator = coins.addComponent<engine::UiAnimator>();
    auto& anim = coins.addComponent<game::CustomAnim>();
    anim.parnetObj = &panel;
    frame();
    // Menu time: a stopped game clock does not hold the panel.
    eng().time().setTimeScale(0);
    anim.GoBack();
    EXPECT_TRUE(animator.GetBool("earn"));
    seconds(0.4f);
    EXPECT_TRUE(panel.activeSelf());
    seconds(0.2f);
    EXPECT_FALSE(panel.activeSelf());
}

// Neither an animator nor an object to hide is given. The component must not fall back on hiding
// the object it sits on.
TEST_F(PagePartsTest, ALeavingPanelWithoutAnAnimatorOrAnObjectToHideIsNoFault) {
    engine::GameObject& o = make("Bare");
    auto& anim = o.addComponent<game::CustomAnim>();
    frame();
    anim.GoBack();
    seconds(1);
    EXPECT_TRUE(o.activeSelf());
}

TEST_F(PagePartsTest, TheScreenNeverSleepsOnceTheGameRuns) {
    // Adding the component changes nothing yet; the setting is made in the first frame.
    make("Awake").addComponent<game::ScreenNeverSleep>();
    EXPECT_EQ(eng().application().sleepTimeout(), engine::SleepTimeout::SystemSetting);
    frame();
    EXPECT_EQ(eng().application().sleepTimeout(), engine::SleepTimeout::NeverSleep);
}

TEST_F(PagePartsTest, AToggleShowsItsSpriteAndColourOnTheImageItNames) {
    engine::GameObject& o = make("Music");
    // An image on the toggle's own object, there to show that the toggle leaves it alone when
    // another one is named.
    auto& own = o.addComponent<engine::Image>();
    auto& other = make("Icon", &o).addComponent<engine::Image>();
    auto& tgl = o.addComponent<game::Tgl>();
    tgl.image = &other;
    tgl.SetOn(true);
    EXPECT_EQ(other.sprite, tgl.onSprite);
    EXPECT_EQ(other.color.b, tgl.onColor.b);
    tgl.SetOn(false);
    EXPECT_EQ(other.sprite, tgl.offSprite);
    EXPECT_EQ(other.color.b, tgl.offColor.b);
    EXPECT_EQ(own.sprite, "") << "the named image only";
}

}  // namespace
