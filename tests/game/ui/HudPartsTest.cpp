// The HUD's small parts: an odometer digit, the high-speed indicator, the press feedback of a
// driving control and the panel that hides itself when its animation ends.
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAnimator.h"
#include "game/ui/DisableAnim.h"
#include "game/ui/Ispress.h"
#include "game/ui/TickTock.h"
#include "game/ui/Timer.h"
#include "support/EngineFixture.h"

using engine::Color;
using engine::GameObject;

namespace {

class HudPartsTest : public testing_support::EngineTest {
  protected:
    // The object gets its RectTransform before a test adds an image, a label or a HUD part to it.
    GameObject& widget(const std::string& name, GameObject* parent = nullptr) {
        GameObject& o = make(name, parent);
        o.addComponent<engine::RectTransform>();
        return o;
    }
};

TEST_F(HudPartsTest, ADigitWritesItsLabelAndWithoutOneDoesNothing) {
    GameObject& o = widget("Digit");
    auto& digit = o.addComponent<game::TickTock>();
    // Must pass without a label; the value is not kept for later, and the label is set by the next
    // call.
    digit.SetValue("7");  // no label yet
    digit.text = &o.addComponent<engine::Text>();
    digit.SetValue("4");
    EXPECT_EQ(digit.text->text, "4");
}

TEST_F(HudPartsTest, TheHighSpeedIndicatorShowsAndHidesItsOwnObject) {
    GameObject& page = widget("Page");
    GameObject& o = widget("HighSpeed", &page);
    auto& timer = o.addComponent<game::Timer>();
    timer.ShowHighSpeed(false);
    EXPECT_FALSE(o.activeSelf());
    // The parent page must stay visible; only the indicator's own object is switched.
    EXPECT_TRUE(page.activeSelf());
    timer.ShowHighSpeed(true);
    EXPECT_TRUE(o.activeSelf());
}

TEST_F(HudPartsTest, APressedControlFadesToAFifthAndGetsItsColourBackOnRelease) {
    GameObject& o = widget("Left");
    auto& image = o.addComponent<engine::Image>();
    image.color = {0.2f, 0.4f, 0.6f, 0.8f};
    auto& press = o.addComponent<game::Ispress>();
    frame();  // the colour is taken before the first frame

    press.OnPointerDown();
    EXPECT_TRUE(press.pressing);
    // The alpha is set to 0.196, not scaled from 0.8, and red, green and blue stay as they were.
    // Release brings back the colour taken at the start, with its own alpha of 0.8.
    EXPECT_EQ(image.color, (Color{0.2f, 0.4f, 0.6f, 0.196f}));
    press.OnPointerUp();
    EXPECT_FALSE(press.pressing);
    EXPECT_EQ(image.color, (Color{0.2f, 0.4f, 0.6f, 0.8f}));
}

TEST_F(HudPartsTest, TheFeedbackTintsTheControlItNamesAndNothingOnceThatIsGone) {
    GameObject& control = widget("Horn");
    auto& image = control.addComponent<engine::Image>();
    image.color = {1, 0.5f, 0, 1};
    GameObject& area = widget("HornArea");
    auto& own = area.addComponent<engine::Image>();
    own.color = {0, 0, 1, 1};
    auto& press = area.addComponent<game::Ispress>();
    // With a control named, the tint goes to that one, and the image on the pressed area keeps its
    // colour.
    press.Mybutton = &control;
    frame();

    press.OnPointerDown();
    EXPECT_EQ(image.color, (Color{1, 0.5f, 0, 0.196f}));
    EXPECT_EQ(own.color, (Color{0, 0, 1, 1}));
    press.OnPointerUp();
    EXPECT_EQ(image.color, (Color{1, 0.5f, 0, 1}));

    // Once the control is gone a press is still recorded, but the area's own image is not tinted
    // in its place.
    eng().destroy(&control);
    frame();
    press.OnPointerDown();
    EXPECT_TRUE(press.pressing);
    EXPECT_EQ(own.color, (Color{0, 0, 1, 1}));
}

// A panel whose animator plays "in" (0.5 s) at once and "out" (0.5 s) when asked.
class HudPanelTest : public HudPartsTest {
  protected:
    HudPanelTest() {
        panel = &widget("Countdown");
        animator = &panel->addComponent<engine::UiAnimator>();
        using Tween = engine::UiAnimator::Tween;
        // Alpha goes from 0 to 1 and back. The order matters to the hider: the end of the last
        // state in the list hides the panel, the end of the first does not.
        animator->states = {{"in", Tween::Fade, {0, 0}, {1, 0}, 0.5f},
                            {"out", Tween::Fade, {1, 0}, {0, 0}, 0.5f}};
        animator->defaultState = "in";
        hider = &panel->addComponent<game::DisableAnim>();
    }
    GameObject* panel = nullptr;
    engine::UiAnimator* animator = nullptr;
    game::DisableAnim* hider = nullptr;
};

TEST_F(HudPanelTest, TheEndOfTheLastStateHidesThePanel) {
    // 0.75 s, past the 0.5 s of the state.
    frame(45);  // "in" is over
    EXPECT_EQ(animator->currentState(), "in");
    EXPECT_TRUE(panel->activeSelf()) << "not the end of the animation";
    animator->Play("out");
    // About 0.33 s into the fade, so the panel is still there. The next 15 frames make 35, about
    // 0.58 s, and the state has ended.
    frame(20);
    EXPECT_TRUE(panel->activeSelf());
    frame(15);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(HudPanelTest, EitherEndCallHidesThePanel) {
    hider->EndAnim();
    EXPECT_FALSE(panel->activeSelf());
    // Shown again, so that the second call has something to hide.
    panel->setActive(true);
    hider->EndAnimMission();
    EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
