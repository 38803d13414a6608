/*
 * Checks the one player car that carries a gun, from its template to its copies and its garage
 * preview. The fixture registers the content's templates with a fresh engine, and the tests look
 * them up by name and read their parts. Only the copy test makes a new object; the others inspect
 * the shared templates directly.
 */
#include <gtest/gtest.h>

#include "content/CarModels.h"
#include "content/CarPreviews.h"
#include "content/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "game/effects/TankOperation.h"
#include "support/EngineFixture.h"

using engine::GameObject;

namespace {

class TankContentTest : public testing_support::EngineTest {
  protected:
    TankContentTest() { content::registerTemplates(eng()); }
    // Hands back the shared template, not a copy. The name must be a registered one; if it is not,
    // the failure message shows it.
    GameObject& tpl(const std::string& name) {
        GameObject* t = eng().findTemplate(name);
        EXPECT_NE(t, nullptr) << name;
        return *t;
    }
};

// Indices count from 0, so the ninth car is index 8. The component and the muzzle part are checked
// separately, because a car with one and not the other would be half armed.
TEST_F(TankContentTest, OnlyTheNinthCarHasAGun) {
    for (int i = 0; i < content::kPlayerCarCount; ++i) {
        SCOPED_TRACE(content::playerCarTemplateName(i));
        const GameObject& car = tpl(content::playerCarTemplateName(i));
        EXPECT_EQ(car.getComponent<game::TankOperation>() != nullptr, i == 8);
        EXPECT_EQ(car.findChild(content::carpart::kTankSnout) != nullptr, i == 8);
    }
}

TEST_F(TankContentTest, TheGunsMuzzleIsHiddenAtItsTipAheadOfTheCar) {
    GameObject& car = tpl(content::playerCarTemplateName(content::kTankCarIndex));
    auto* gun = car.getComponent<game::TankOperation>();
    ASSERT_NE(gun, nullptr);
    GameObject* snout = car.findChild(content::carpart::kTankSnout);
    ASSERT_NE(snout, nullptr);
    EXPECT_EQ(gun->tankSnout.get(), snout);
    EXPECT_FALSE(snout->activeSelf());
    EXPECT_NE(snout->getComponent<engine::MeshFilter>(), nullptr) << "the flash has a look";
    // The shot starts outside the car's own collider, facing along the road.
    const auto* box = car.getComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    // The collider's front face is its centre plus half its length: a box centred at z 0.2 and 4
    // long ends at 2.2, so the muzzle would have to sit beyond 2.2.
    const float front = box->center().z + box->size().z * 0.5f;
    EXPECT_GT(snout->transform().localPosition().z, front);
    EXPECT_GT(snout->transform().localPosition().y, 0.5f);
    EXPECT_TRUE(
        Tessel::Vector3G::approximately(snout->transform().forward(), Tessel::Vector3G::forward));
    ASSERT_NE(gun->tankSnoutParticles.get(), nullptr);
    EXPECT_FALSE(gun->tankSnoutParticles->loop);
    EXPECT_GT(gun->FireShotDistance, 50);
}

TEST_F(TankContentTest, AShotFromACopyGrowsTheCopysOwnMuzzle) {
    GameObject& copy = eng().instantiate(tpl(content::playerCarTemplateName(8)));
    auto* gun = copy.getComponent<game::TankOperation>();
    ASSERT_NE(gun, nullptr);
    // Copying must redirect the gun's references to the copy's own children. If they still pointed
    // into the template, a shot would work on the template's muzzle and smoke.
    EXPECT_EQ(gun->tankSnout.get(), copy.findChild(content::carpart::kTankSnout));
    EXPECT_EQ(&gun->tankSnoutParticles->gameObject(),
              copy.findChild(content::carpart::kTankSnoutSmoke));
}

// The preview shares the car's model, so the muzzle part is there but inactive, while the
// component that works the gun is left out.
TEST_F(TankContentTest, TheGaragePreviewShowsTheTankWithoutItsGun) {
    const GameObject& preview = tpl(content::playerCarPreviewName(8));
    EXPECT_EQ(preview.getComponent<game::TankOperation>(), nullptr);
    const GameObject* snout = preview.findChild(content::carpart::kTankSnout);
    ASSERT_NE(snout, nullptr) << "the same model as the car";
    EXPECT_FALSE(snout->activeSelf());
}

}  // namespace
