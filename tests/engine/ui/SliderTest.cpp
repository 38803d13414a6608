// Sliders and scrollbars: values kept in range and on their steps, listeners told of changes
// only, and the pointer dragging them along their track.
#include "engine/ui/Slider.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/UiEventSystem.h"
#include "support/EngineFixture.h"

namespace {

using engine::GameObject;

class SliderTest : public testing_support::EngineTest {
  protected:
    SliderTest() {
        canvas = &make("Canvas");
        canvas->addComponent<engine::Canvas>().setScreenSize({1280, 720});
        make("Events").addComponent<engine::UiEventSystem>();
    }
    // A 400-unit track from x = 100 to 500 at y = 300.
    template <class T>
    T& track(const char* name) {
        GameObject& o = make(name, canvas);
        o.addComponent<engine::RectTransform>().place({0, 0}, {100, 280}, {400, 40}, {0, 0});
        return o.addComponent<T>();
    }
    engine::RectTransform& part(const char* name, GameObject& parent) {
        return make(name, &parent).addComponent<engine::RectTransform>();
    }
    void drag(float fromX, float toX) {
        engine::Input& in = eng().input();
        in.setMousePosition(fromX, 300);
        in.setMouseButton(0, true);
        frame();
        in.setMousePosition(toX, 300);
        frame();
        in.setMouseButton(0, false);
        frame();
    }
    GameObject* canvas = nullptr;
};

TEST_F(SliderTest, TheValueStaysInRangeAndOnWholeNumbersAndOnlyChangesAreHeard) {
    auto& s = track<engine::Slider>("Volume");
    s.minValue = 0;
    s.maxValue = 10;
    std::vector<float> heard;
    s.addListener([&](float v) { heard.push_back(v); });
    s.setValue(4.4f);
    s.setValue(4.4f);  // the same again: not heard
    s.setValue(15);
    s.setValue(-3);
    s.setValue(std::numeric_limits<float>::quiet_NaN());  // reads as the low end: no change
    s.wholeNumbers = true;
    s.setValue(6.6f);
    EXPECT_EQ(heard, (std::vector<float>{4.4f, 10, 0, 7}));
    s.setValueWithoutNotify(2);
    EXPECT_EQ(s.value(), 2);
    EXPECT_EQ(heard.size(), 4u);
    EXPECT_FLOAT_EQ(s.normalizedValue(), 0.2f);
}

TEST_F(SliderTest, DraggingAlongTheTrackSetsTheValueAndMovesItsParts) {
    auto& s = track<engine::Slider>("Volume");
    auto& fill = part("Fill", s.gameObject());
    auto& handle = part("Handle", s.gameObject());
    s.fillRect = &fill;
    s.handleRect = &handle;
    drag(200, 400);  // a quarter, then three quarters of the way
    EXPECT_FLOAT_EQ(s.value(), 0.75f);
    EXPECT_FLOAT_EQ(fill.anchorMax.x, 0.75f);
    EXPECT_FLOAT_EQ(handle.anchorMin.x, 0.75f);
    drag(300, 900);  // past the end: the end
    EXPECT_FLOAT_EQ(s.value(), 1);
    s.interactable = false;
    drag(300, 150);
    EXPECT_FLOAT_EQ(s.value(), 1) << "a slider switched off does not move";
}

TEST_F(SliderTest, AScrollbarLandsOnItsStepsAndItsHandleSpansItsSize) {
    auto& bar = track<engine::Scrollbar>("Scroll");
    auto& handle = part("Handle", bar.gameObject());
    bar.handleRect = &handle;
    bar.setSize(0.25f);
    bar.numberOfSteps = 5;  // 0, 0.25, 0.5, 0.75, 1
    std::vector<float> heard;
    bar.addListener([&](float v) { heard.push_back(v); });
    bar.setValue(0.6f);
    EXPECT_FLOAT_EQ(bar.value(), 0.5f);
    EXPECT_FLOAT_EQ(handle.anchorMin.x, 0.375f);
    EXPECT_FLOAT_EQ(handle.anchorMax.x, 0.625f);
    bar.setValue(0.55f);  // the same step: not heard again
    EXPECT_EQ(heard.size(), 1u);
    bar.setSize(3);
    EXPECT_EQ(bar.size(), 1);
}

TEST_F(SliderTest, DraggingAScrollbarHoldsItsHandleByTheMiddle) {
    auto& bar = track<engine::Scrollbar>("Scroll");
    bar.setSize(0.5f);  // the handle is 200 of the 400 units
    drag(200, 300);     // the middle of the track: the handle centred, value 0.5
    EXPECT_FLOAT_EQ(bar.value(), 0.5f);
    drag(250, 100);  // the handle cannot go past the start
    EXPECT_FLOAT_EQ(bar.value(), 0);
}

}  // namespace
