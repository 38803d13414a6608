// A clip's position as a share of its length: what a frozen clip driven from outside reads.
#include <gtest/gtest.h>

#include "engine/render/Animation.h"
#include "engine/scene/GameObject.h"
#include "support/EngineFixture.h"

namespace {

class AnimationTest : public testing_support::EngineTest {};

TEST_F(AnimationTest, NormalisedTimeIsTheShareOfThePlayingClip) {
    auto& a = make("Loader").addComponent<engine::Animation>();
    a.clips = {{"Short", 1, 1, true}, {"Long", 4, 0, false}};
    a.playAutomatically = false;
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0) << "nothing plays";
    a.setNormalizedTime(0.5f);
    EXPECT_FLOAT_EQ(a.time(), 0) << "nothing to move";
    ASSERT_TRUE(a.Play("Long"));
    a.setNormalizedTime(0.25f);
    EXPECT_FLOAT_EQ(a.time(), 1);
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.25f);
    // Speed 0: the clip stays where it was put.
    frame(10);
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.25f);
    a.setNormalizedTime(1);
    frame();
    EXPECT_FLOAT_EQ(a.normalizedTime(), 1);
}

}  // namespace
