// The pointer reaching widgets: the topmost interactable one under a press takes it, a release
// over it clicks, several fingers at once each keep their own widget.
#include "engine/ui/UiEventSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace {

using engine::Button;
using engine::GameObject;
using engine::UiVec;

class UiEventTest : public testing_support::EngineTest {
  protected:
    // At the reference size one pixel is one canvas unit, so the tests can point at the numbers
    // they place buttons with. The event system reads the input once a frame, so a test has to run
    // a frame after changing it.
    UiEventTest() {
        canvasObject = &make("Canvas");
        canvas = &canvasObject->addComponent<engine::Canvas>();
        canvas->setScreenSize({1280, 720});
        events = &make("Events").addComponent<engine::UiEventSystem>();
    }

    // A button of 200 x 100 centred at (x, y) of the canvas, writing its name when clicked.
    Button& button(const std::string& name, UiVec at, GameObject* parent = nullptr) {
        // Without a parent given, the button goes straight onto the fixture's canvas.
        GameObject& o = make(name, parent ? parent : canvasObject);
        o.addComponent<engine::RectTransform>().place({0, 0}, at, {200, 100});
        auto& b = o.addComponent<Button>();
        // The name is captured by copy, since the argument is often a temporary that is gone long
        // before the click.
        b.addListener([this, name] { clicks.push_back(name); });
        return b;
    }

    void mouseAt(float x, float y) { eng().input().setMousePosition(x, y); }
    // The press and the release get a frame each, because the event system compares the button's
    // state from one frame to the next and would miss a press undone before it looked.
    void clickAt(float x, float y) {
        mouseAt(x, y);
        eng().input().setMouseButton(0, true);
        frame();
        eng().input().setMouseButton(0, false);
        frame();
    }

    GameObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::UiEventSystem* events = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(UiEventTest, APressAndReleaseOverAButtonClicksItOnce) {
    button("Play", {640, 360});
    clickAt(640, 360);
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
    clickAt(100, 100);  // beside it
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(UiEventTest, TheTopmostWidgetTakesThePress) {
    button("Below", {640, 360});
    // Below covers x from 540 to 740 and Above from 560 to 760, so the click at 650 falls on both.
    button("Above", {660, 360});  // a later sibling draws over the first
    clickAt(650, 360);
    EXPECT_EQ(clicks, std::vector<std::string>{"Above"});
    // A child draws over its parent; a higher canvas over a lower one.
    Button& parent = button("Parent", {300, 200});
    // The child is placed first and then stretched over its whole parent, so the click at the
    // parent's centre is inside both.
    button("Child", {0, 0}, &parent.gameObject())
        .gameObject()
        .getComponent<engine::RectTransform>()
        ->stretch();
    clickAt(300, 200);
    EXPECT_EQ(clicks.back(), "Child");
    GameObject& popup = make("Popup");
    auto& top = popup.addComponent<engine::Canvas>();
    top.setScreenSize({1280, 720});
    top.sortingOrder = 5;
    // Same place as Parent and Child but on the canvas with the higher order, which counts for
    // more than depth in the tree.
    button("Dialog", {300, 200}, &popup);
    clickAt(300, 200);
    EXPECT_EQ(clicks.back(), "Dialog");
}

TEST_F(UiEventTest, AWidgetThatIsNotInteractableIsPassedOverAndNeverClicked) {
    button("Below", {640, 360});
    Button& off = button("Off", {640, 360});
    // It lies exactly over Below and was added later, so it would take the press if it were
    // interactable. Being passed over means the press goes on to the widget beneath.
    off.interactable = false;
    clickAt(640, 360);
    EXPECT_EQ(clicks, std::vector<std::string>{"Below"});
    // Click checks for itself that the button is interactable, so code that calls it without a
    // pointer is held to the same rule.
    off.Click();  // even asked directly
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(off.tint(), off.disabledColor);
    // Hidden or switched off: not there for the pointer.
    off.interactable = true;
    // Interactable again but inactive, so this time it is the object's state that keeps the
    // pointer away.
    off.gameObject().setActive(false);
    clickAt(640, 360);
    EXPECT_EQ(clicks.back(), "Below");
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(UiEventTest, AReleaseAwayFromThePressedButtonReleasesItWithoutAClick) {
    Button& b = button("Play", {640, 360});
    mouseAt(640, 360);
    eng().input().setMouseButton(0, true);
    frame();
    EXPECT_TRUE(b.pressed());
    EXPECT_EQ(b.tint(), b.pressedColor);
    EXPECT_EQ(events->pressedBy(engine::UiEventSystem::kMouse), &b);
    // The move and the release fall in the same frame, so the release is judged at the new place
    // and not where the press was.
    mouseAt(10, 10);
    eng().input().setMouseButton(0, false);
    frame();
    EXPECT_FALSE(b.pressed());
    EXPECT_TRUE(clicks.empty());
}

TEST_F(UiEventTest, TwoFingersHoldTwoButtonsAtOnce) {
    Button& steer = button("Steer", {150, 600});
    Button& nitro = button("Nitro", {1130, 600});
    engine::Input& in = eng().input();
    // The first argument is the finger's id, and pressedBy looks the held widget up by that id.
    // This is what lets one finger go without disturbing the other.
    in.beginTouch(1, 150, 600);
    in.beginTouch(2, 1130, 600);
    frame();
    EXPECT_TRUE(steer.pressed());
    EXPECT_TRUE(nitro.pressed());
    EXPECT_EQ(events->pressedBy(1), &steer);
    EXPECT_EQ(events->pressedBy(2), &nitro);
    in.endTouch(2, 1130, 600);
    frame();
    EXPECT_TRUE(steer.pressed());
    EXPECT_FALSE(nitro.pressed());
    EXPECT_EQ(clicks, std::vector<std::string>{"Nitro"});
    // The finger is still over the button, so by place alone this would be a click; the last
    // argument marks the touch as cancelled, and the button is just let go.
    in.endTouch(1, 150, 600, true);
    frame();
    EXPECT_FALSE(steer.pressed());
    EXPECT_EQ(clicks.size(), 1u) << "a cancelled touch clicks nothing";
}

TEST_F(UiEventTest, TheLayoutFollowsTheWindowSoAResizedScreenStillHitsTheButton) {
    button("Play", {640, 360});
    canvas->setScreenSize({1024, 768});
    // The button stays at (640, 360) in canvas units while its pixels move with the scale, so the
    // place to click has to be asked of the canvas.
    const UiVec centre = canvas->toScreen({640, 360});
    clickAt(centre.x, centre.y);
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
}

TEST_F(UiEventTest, AListenerMayClearTheListenersWhileTheyRun) {
    Button& b = button("Play", {640, 360});
    // Runs second, after the listener that the helper added. It empties the list in the middle of
    // the call, so the third listener must not run and going on through the list must not touch
    // what was removed.
    b.addListener([&b] { b.removeAllListeners(); });
    b.addListener([this] { clicks.push_back("never"); });
    b.Click();
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
    EXPECT_EQ(b.listenerCount(), 0u);
}

// ---- every handler of the chosen object hears the pointer ---------------------------------------

// Press feedback beside a control: never takes the pointer itself, hears what its control hears.
class Feedback : public engine::Component, public engine::PointerHandler {
  public:
    // Belongs to the test and must be set before the first event, because the handlers write
    // through it without a check; feedbackOn does this.
    std::vector<std::string>* heard = nullptr;
    // Keeps the hit test from choosing this handler. The events still arrive when another handler
    // on the same object is chosen.
    bool Interactable() const override { return false; }
    void OnPointerDown() override { heard->push_back("down"); }
    void OnPointerUp() override { heard->push_back("up"); }
    void OnPointerClick() override { heard->push_back("click"); }
};

class UiForwardingTest : public UiEventTest {
  protected:
    Feedback& feedbackOn(GameObject& o) {
        auto& f = o.addComponent<Feedback>();
        f.heard = &heard;
        return f;
    }
    // Leaves the button down, unlike clickAt, so a test can look at the held state before it calls
    // releaseAt.
    void press(float x, float y) {
        mouseAt(x, y);
        eng().input().setMouseButton(0, true);
        frame();
    }
    void releaseAt(float x, float y) {
        mouseAt(x, y);
        eng().input().setMouseButton(0, false);
        frame();
    }
    std::vector<std::string> heard;
};

TEST_F(UiForwardingTest, FeedbackBesideAButtonHearsThePressTheReleaseAndTheClick) {
    Button& b = button("Nitro", {640, 360});
    feedbackOn(b.gameObject());
    press(640, 360);
    EXPECT_TRUE(b.pressed());
    EXPECT_EQ(events->pressedBy(engine::UiEventSystem::kMouse), &b) << "the control is chosen";
    EXPECT_EQ(heard, std::vector<std::string>{"down"});
    releaseAt(640, 360);
    // The release comes before the click, so a handler has already let go by the time it acts on
    // the click.
    EXPECT_EQ(heard, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_EQ(clicks, std::vector<std::string>{"Nitro"});
    // Released away from it: the feedback lets go too, and nothing clicks.
    heard.clear();
    press(640, 360);
    releaseAt(10, 10);
    EXPECT_EQ(heard, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(UiForwardingTest, FeedbackComesBeforeOrAfterTheControlAndASwitchedOffOneHearsNothing) {
    // Feedback added first, and a second control of another kind on the same object.
    GameObject& o = make("Left", canvasObject);
    o.addComponent<engine::RectTransform>().place({0, 0}, {150, 600}, {200, 100});
    // Added before the control, so the search for an interactable handler has to look past the
    // first one it finds on the object.
    feedbackOn(o);
    // Writes to the same list as the first, so if it heard anything, "down" would appear twice.
    Feedback& off = feedbackOn(o);
    off.setEnabled(false);
    auto& held = o.addComponent<engine::PointerEvents>();
    held.onDown([this] { heard.push_back("held down"); });
    held.onUp([this] { heard.push_back("held up"); });
    press(150, 600);
    EXPECT_TRUE(held.held());
    EXPECT_EQ(heard, (std::vector<std::string>{"down", "held down"}));
    releaseAt(150, 600);
    // The events go out one after the other, each to the handlers in the order they were added:
    // both hear the release before the click is sent. The control writes nothing for the click, as
    // no listener is set for it here.
    EXPECT_EQ(heard, (std::vector<std::string>{"down", "held down", "up", "held up", "click"}));
}

TEST_F(UiForwardingTest, AWidgetWithOnlyFeedbackIsNeverChosenAndHearsNothing) {
    Button& below = button("Below", {640, 360});
    GameObject& over = make("Glow", canvasObject);
    over.addComponent<engine::RectTransform>().place({0, 0}, {640, 360}, {200, 100});
    // Lies on top of the button but has no control beside it, so the press falls through to the
    // button and this object is told nothing.
    feedbackOn(over);
    press(640, 360);
    EXPECT_EQ(events->hitTest({640, 360}), &below);
    EXPECT_TRUE(below.pressed());
    releaseAt(640, 360);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(clicks, std::vector<std::string>{"Below"});
    // Nothing else under the pointer: nothing to press.
    press(1200, 50);
    releaseAt(1200, 50);
    EXPECT_TRUE(heard.empty());
}

TEST_F(UiForwardingTest, ASubmittedFocusReachesTheFeedbackToo) {
    Button& b = button("Play", {640, 360});
    feedbackOn(b.gameObject());
    // Sets the focus directly, so the key has a target without an arrow key being pressed first.
    events->select(&b);
    eng().input().setKey(engine::Key::Enter, true);
    // A single frame with the key still down gives the press, the release and the click together:
    // submitting does not wait for the key to come up.
    frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
}

// ---- keyboard and gamepad focus ----------------------------------------------------------------

class UiFocusTest : public UiEventTest {
  protected:
    // Three buttons in a column, with Shop to the right of Options in the same row. The base class
    // has already made the canvas and the event system when this runs.
    UiFocusTest() {
        play = &button("Play", {640, 300});
        options = &button("Options", {640, 420});
        quit = &button("Quit", {640, 540});
        shop = &button("Shop", {1000, 420});
    }
    // The frame after the release matters: without it, a second call with the same key would look
    // like one long press and move nothing.
    void key(engine::Key k) {
        eng().input().setKey(k, true);
        frame();
        eng().input().setKey(k, false);
        frame();
    }
    void pad(engine::GamepadButton b) {
        eng().input().setGamepadButton(b, true);
        frame();
        eng().input().setGamepadButton(b, false);
        frame();
    }
    // Set in the constructor and owned by their game objects.
    Button *play, *options, *quit, *shop;
};

TEST_F(UiFocusTest, ArrowsMoveTheFocusToTheNearestWidgetThatWayAndEnterPressesIt) {
    using engine::Key;
    EXPECT_EQ(events->selected(), nullptr);
    key(Key::Down);  // the first move focuses the top left widget
    EXPECT_EQ(events->selected(), play);
    key(Key::Down);
    EXPECT_EQ(events->selected(), options);
    key(Key::Right);
    EXPECT_EQ(events->selected(), shop);
    key(Key::Right);  // nothing further right: the focus stays
    EXPECT_EQ(events->selected(), shop);
    // Left from Shop returns to Options in the same row, and Down from there reaches Quit.
    key(Key::Left);
    key(Key::Down);
    EXPECT_EQ(events->selected(), quit);
    key(Key::Enter);
    EXPECT_EQ(clicks, std::vector<std::string>{"Quit"});
}

TEST_F(UiFocusTest, TheGamepadsDPadAndAWorkAsTheArrowsAndEnter) {
    using engine::GamepadButton;
    eng().input().setGamepadConnected(true);
    // The first press just picks Play, as nothing has the focus yet; the second goes to Options
    // and Up comes back to Play.
    pad(GamepadButton::DPadDown);
    pad(GamepadButton::DPadDown);
    pad(GamepadButton::DPadUp);
    EXPECT_EQ(events->selected(), play);
    pad(GamepadButton::A);
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
}

TEST_F(UiFocusTest, APopupTakesTheFocusAndAPageThatSaysNoIsLeftOut) {
    using engine::Key;
    GameObject& popup = make("Popup");
    auto& top = popup.addComponent<engine::Canvas>();
    top.sortingOrder = 10;
    Button& ok = button("Ok", {640, 360}, &popup);
    key(Key::Down);
    // Play lies higher on the screen, so this shows that the topmost canvas is settled before the
    // top left widget is looked for.
    EXPECT_EQ(events->selected(), &ok);
    // The popup stays visible, but the focus may no longer rest on it. Down therefore starts
    // afresh, on the page.
    top.navigable = false;
    key(Key::Down);
    EXPECT_EQ(events->selected(), play) << "back on the page below";
}

TEST_F(UiFocusTest, AFocusedWidgetThatGoesAwayLosesTheFocus) {
    using engine::Key;
    key(Key::Down);
    ASSERT_EQ(events->selected(), play);
    play->interactable = false;
    // No frame has run since the change: selected checks the widget when asked and does not hand
    // out one that can no longer be used.
    EXPECT_EQ(events->selected(), nullptr);
    key(Key::Enter);
    EXPECT_TRUE(clicks.empty());
    key(Key::Down);
    // Options and Shop are at the same height, so the one further left wins.
    EXPECT_EQ(events->selected(), options) << "the top left of what is left";
}

TEST(ImageFill, TheFillAmountStaysBetweenNothingAndAll) {
    engine::Image image;
    // Pairs of the amount given and the amount kept. NaN needs its own row because comparisons
    // with it are false, so a plain clamp could let it through; it must read as empty, while
    // infinity is merely too large and becomes 1.
    const float cases[][2] = {{0.25f, 0.25f},
                              {-1, 0},
                              {2, 1},
                              {1, 1},
                              {0, 0},
                              {std::numeric_limits<float>::quiet_NaN(), 0},
                              {std::numeric_limits<float>::infinity(), 1}};
    for (const auto& c : cases) {
        image.setFillAmount(c[0]);
        EXPECT_EQ(image.fillAmount(), c[1]) << c[0];
    }
}

}  // namespace
