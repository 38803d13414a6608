#include <gtest/gtest.h>

#include <string>

#include "content/Catalogue.h"
#include "content/Templates.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameSetup.h"
#include "game/base/TimeManager.h"
#include "game/race/PlayerDataPersistant.h"
#include "game/vehicles/PlayerDynamics.h"
#include "support/EngineFixture.h"

namespace {

// The shipped cars as a new player has them: the asset's starting levels in a fresh profile.
class ShippedCarsTest : public testing_support::EngineTest {
  protected:
    ShippedCarsTest() {
        content::registerTemplates(eng());
        const content::Catalogue catalogue(eng());
        game::GameSetup setup;
        const auto result = game::GameSetup::LoadFromFile(
            std::string(RL_ASSET_DIR) + "/gamesetup.json", &catalogue, setup);
        EXPECT_TRUE(result.ok) << result.message();
        game::GameSetup::SetInstance(setup);
        game::PlayerDataPersistant::ResetInstance();
        game::PlayerDataPersistant::Instance().Load();
        make("TimeManager").addComponent<game::TimeManager>();
    }
};

// Pressing nitro must make the car faster, for every car bought at its starting levels.
TEST_F(ShippedCarsTest, NitroIsFasterThanTheTopSpeedOfEveryCarAtItsStartingLevels) {
    const auto& cars = game::GameSetup::Instance().GameCars;
    ASSERT_EQ(cars.size(), 9u);
    for (const auto& data : cars) {
        SCOPED_TRACE(data._name);
        engine::GameObject* tpl = eng().findTemplate(data.car);
        ASSERT_NE(tpl, nullptr);
        engine::GameObject& car = eng().instantiate(*tpl);
        frame();
        const auto* pd = car.getComponent<game::PlayerDynamics>();
        ASSERT_NE(pd, nullptr);
        EXPECT_GT(pd->CurrentSpeed(), 200);
        EXPECT_GT(pd->nitroSpeed, pd->CurrentSpeed() + 10);
        eng().destroy(&car);
        frame();
    }
}

}  // namespace
