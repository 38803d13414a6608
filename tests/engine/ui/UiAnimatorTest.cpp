// Widget motion: states tween the widget in real time (on while the game is paused), bool
// parameters switch states, each ending is heard once.
#include "engine/ui/UiAnimator.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"
#include "support/EngineFixture.h"

namespace {

using engine::UiAnimator;

class UiAnimatorTest : public testing_support::EngineTest {
  protected:
    // The listener is set before the first frame, because Hidden lasts no time and its ending
    // would otherwise be missed. That frame also lets the default state take hold before a test
    // begins.
    UiAnimatorTest() {
        engine::GameObject& c = make("Canvas");
        c.addComponent<engine::Canvas>();
        widget = &make("Panel", &c);
        rect = &widget->addComponent<engine::RectTransform>();
        widget->addComponent<engine::Image>();
        anim = &widget->addComponent<UiAnimator>();
        // A state is its name, its tween, the values it runs from and to, its length in seconds
        // and whether it eases out. A fade uses the first number of each pair as the alpha.
        anim->states = {
            {"Hidden", UiAnimator::Tween::Fade, {0, 0}, {0, 0}, 0, false},
            {"FadeIn", UiAnimator::Tween::Fade, {0, 0}, {1, 0}, 0.5f, false},
            {"Pop", UiAnimator::Tween::Scale, {0.5f, 0.5f}, {1, 1}, 0.25f, true},
            {"SlideOut", UiAnimator::Tween::Slide, {0, 0}, {-400, 0}, 1, true},
        };
        // Show turning true leads from Hidden to FadeIn, and turning false from FadeIn to
        // SlideOut.
        anim->transitions = {{"", "Show", true, "FadeIn"}, {"FadeIn", "Show", false, "SlideOut"}};
        anim->defaultState = "Hidden";
        anim->onStateEnd([this](std::string_view s) { ended.emplace_back(s); });
        frame();
    }
    // Counts in frames of a sixtieth of a second. The added half rounds to the nearest frame,
    // where plain truncation could lose one to float error.
    void seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i)
            frame();
    }
    engine::GameObject* widget = nullptr;
    engine::RectTransform* rect = nullptr;
    UiAnimator* anim = nullptr;
    std::vector<std::string> ended;
};

TEST_F(UiAnimatorTest, AFadeRunsInRealTimeEvenWhileTheGameIsPaused) {
    EXPECT_EQ(anim->currentState(), "Hidden");
    EXPECT_EQ(rect->alpha, 0);
    eng().time().setTimeScale(0);
    anim->SetBool("Show", true);
    EXPECT_EQ(anim->currentState(), "FadeIn");
    seconds(0.25f);
    // A frame moves this fade by 1/30, so the tolerance allows for one frame more or less.
    EXPECT_NEAR(rect->alpha, 0.5f, 0.05f);
    engine::UiDrawList list;
    list.build(eng());
    ASSERT_EQ(list.items().size(), 1u);
    EXPECT_NEAR(list.items()[0].color.a, rect->alpha, 1e-6f) << "the fade reaches the picture";
    // By now 0.75 seconds have passed in a fade of 0.5, so the alpha must rest exactly on its end
    // value.
    seconds(0.5f);
    EXPECT_EQ(rect->alpha, 1);
    EXPECT_EQ(ended, (std::vector<std::string>{"Hidden", "FadeIn"}));
}

TEST_F(UiAnimatorTest, ParametersFollowTheTransitionsFromTheirStates) {
    anim->SetBool("Show", false);  // no transition from Hidden on false
    EXPECT_EQ(anim->currentState(), "Hidden");
    EXPECT_FALSE(anim->GetBool("Show"));
    anim->SetBool("Show", true);
    // No frame runs between the two calls: SetBool switches state at once, so the second one
    // already starts from FadeIn.
    anim->SetBool("Show", false);
    EXPECT_EQ(anim->currentState(), "SlideOut");
    seconds(0.5f);
    EXPECT_LT(rect->anchoredPosition.x, -200) << "easing out: most of the way by half time";
    seconds(0.6f);
    EXPECT_EQ(rect->anchoredPosition.x, -400);
    EXPECT_EQ(ended.back(), "SlideOut");
    // Frames go on after the slide is over, and they must not report its ending again.
    EXPECT_EQ(std::count(ended.begin(), ended.end(), "SlideOut"), 1);
}

TEST_F(UiAnimatorTest, PlayStartsAStateOverAndUnknownNamesAreIgnored) {
    anim->Play("Pop");
    // Play applies the starting value itself, before a frame has run.
    EXPECT_EQ(rect->scale, (engine::UiVec{0.5f, 0.5f}));
    seconds(0.3f);
    EXPECT_EQ(rect->scale, (engine::UiVec{1, 1}));
    anim->Play("Pop");
    EXPECT_EQ(anim->progress(), 0);
    anim->Play("NoSuchState");
    EXPECT_EQ(anim->currentState(), "Pop");
}

}  // namespace
