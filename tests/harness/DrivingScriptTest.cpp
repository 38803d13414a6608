// The driver of headless races, played through the keyboard controls as a player's keys are.
#include "harness/DrivingScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/ScriptedInput.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/race/GamePlay.h"
#include "game/ui/KeyboardControls.h"
#include "support/ControlEventLog.h"
#include "support/EngineFixture.h"

namespace {

class DrivingScriptTest : public testing_support::EngineTest {
  protected:
    DrivingScriptTest() { make("Controls").addComponent<game::KeyboardControls>(); }

    void car(const std::string& name) {
        engine::GameObject& o = make(name);
        o.setTag("Player");
        o.addComponent<testing_support::ControlEventLog>().j = &j;
    }
};

TEST_F(DrivingScriptTest, TheDefaultScriptThrottlesWeavesAndFiresNitro) {
    auto& race = make("GamePlay").addComponent<game::GamePlay>();
    race.SetNitroCounter(5);
    car("Car");
    make("Script").addComponent<engine::ScriptedInputPlayer>().play(harness::drivingScript());
    std::vector<int> nitroFrames;
    int lastCount = race.NitroCounter();
    // Past the first nitro at 20 s and short of the second at 50 s.
    for (int f = 0; f < 60 * 25; ++f) {
        frame();
        if (race.NitroCounter() != lastCount) {
            nitroFrames.push_back(f);
            lastCount = race.NitroCounter();
            race.nitroRatio = -1;  // no race clock here to end the boost; ready for the next
        }
    }
    ASSERT_FALSE(j.lines.empty());
    EXPECT_EQ(j.lines.front(), "Car OnUpInputDown");
    // Throttle once, then per 6 s: right, right, left, left, each a down and an up.
    std::vector<std::string> weave(j.lines.begin() + 1, j.lines.end());
    const std::vector<std::string> swing = {
        "Car OnRightInputDown", "Car OnRightInputUp", "Car OnRightInputDown", "Car OnRightInputUp",
        "Car OnLeftInputDown",  "Car OnLeftInputUp",  "Car OnLeftInputDown",  "Car OnLeftInputUp"};
    // Swings at 3, 6, ..., 24 s: eight, alternating.
    ASSERT_EQ(weave.size(), 8u * 4u);
    for (size_t i = 0; i < weave.size(); ++i)
        EXPECT_EQ(weave[i], swing[i % swing.size()]) << "event " << i;
    ASSERT_EQ(nitroFrames.size(), 1u);
    EXPECT_NEAR(nitroFrames[0] / 60.0, 20, 0.1);
}

}  // namespace
