/*
 * Checks how a car's feedback parts are wired: effects, shadow, wheels and horn. The first test
 * wires an object without children, the second every player car template and a copy of each, and
 * the last uses a real car in a small scene to see the horn and shadow work. expectWired holds the
 * shared rule: a reference must lead to the named child in the same tree, so a copy that still
 * points into its template fails.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/CarFeedback.h"
#include "content/Templates.h"
#include "engine/events/Events.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/vehicles/PlayerDynamics.h"
#include "game/vehicles/PlayerEffects.h"
#include "game/vehicles/PlayerInputs.h"
#include "game/vehicles/PlayerShadow.h"
#include "game/vehicles/PlayerWheelsRotation.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using game::PlayerEffects;
namespace Ev = game::GameEvents;

namespace {

// The order matters: the blinking parts after the body are compared with these names one by one.
constexpr const char* kFeedbackWheels[] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};

// Stands in for a traffic car and counts the lane change events it receives.
class FeedbackLaneProbe : public engine::Component {
  public:
    int moves = 0;
    static void registerEvents(engine::EventTable& t) {
        t.on(Ev::OnChangeLaneDipper, &FeedbackLaneProbe::OnChangeLaneDipper);
    }
    void OnChangeLaneDipper() { ++moves; }
};

class CarFeedbackTest : public testing_support::EngineTest {
  protected:
    // Returns null both for a missing child and for a child without a particle system. Two nulls
    // compare as equal, so expectWired also checks that the particle references are not null.
    engine::ParticleSystem* particles(GameObject& car, const char* name) {
        GameObject* o = car.findChild(name);
        return o ? o->getComponent<engine::ParticleSystem>() : nullptr;
    }
    // Every feedback field of the car points at its named child in the same tree.
    void expectWired(GameObject& car) {
        auto* fx = car.getComponent<PlayerEffects>();
        // A failed ASSERT leaves only this helper; the calling test carries on with its next
        // statement.
        ASSERT_NE(fx, nullptr);
        EXPECT_NE(car.getComponent<game::PlayerInputs>(), nullptr);
        EXPECT_EQ(fx->shadow.get(), car.findChild("veh_shadow"));
        EXPECT_EQ(fx->shield.get(), car.findChild("Shield"));
        EXPECT_EQ(fx->brokenShield.get(), car.findChild("BrokenShield"));
        EXPECT_EQ(fx->MagnetFx.get(), car.findChild("MagnetAura"));
        ASSERT_NE(particles(car, "NitroBurst"), nullptr);
        EXPECT_EQ(fx->nitroExp.get(), particles(car, "NitroBurst"));

        // The body comes first, then the four wheels, so wheel i is found at index i + 1.
        ASSERT_EQ(fx->blinkingParts.size(), 5u);
        EXPECT_EQ(fx->blinkingParts[0].get(), car.findChild("Model"));
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(fx->blinkingParts[i + 1].get(), car.findChild(kFeedbackWheels[i]));
        ASSERT_EQ(fx->rearNitro.size(), 2u);
        EXPECT_EQ(fx->rearNitro[0].get(), particles(car, "NitroFlame_L"));
        EXPECT_EQ(fx->rearNitro[1].get(), particles(car, "NitroFlame_R"));
        ASSERT_EQ(fx->draftEffect.size(), 2u);
        EXPECT_EQ(fx->draftEffect[0].get(), particles(car, "Draft_L"));
        EXPECT_EQ(fx->draftEffect[1].get(), particles(car, "Draft_R"));
        for (const auto& p : fx->rearNitro)
            EXPECT_NE(p.get(), nullptr);
        for (const auto& p : fx->draftEffect)
            EXPECT_NE(p.get(), nullptr);

        auto* shadow = car.findChild("veh_shadow")->getComponent<game::PlayerShadow>();
        ASSERT_NE(shadow, nullptr);
        EXPECT_EQ(shadow->playerRef.get(), &car);

        const auto* dynamics = car.getComponent<game::PlayerDynamics>();
        ASSERT_NE(dynamics, nullptr);
        // The expected radius is looked up by the car's own id, so a car that carries another
        // car's wheel size fails.
        const float radius = content::playerCarWheelRadius(static_cast<int>(dynamics->carId));
        for (const char* name : kFeedbackWheels) {
            auto* spin = car.findChild(name)->getComponent<game::PlayerWheelsRotation>();
            ASSERT_NE(spin, nullptr) << name;
            EXPECT_FLOAT_EQ(spin->wheelRadius, radius) << name;
        }
    }
};

// With no named children to find, wiring must leave each reference unset and each list empty
// instead of failing. The second call shows that components already present are reused, which
// keeps the count at two. The horn is then sounded with nothing wired and must be ready again 60
// frames later.
TEST_F(CarFeedbackTest, ABareObjectGetsTheComponentsAndNothingElse) {
    GameObject& bare = make("Bare");
    content::addCarFeedback(bare);
    content::addCarFeedback(bare);  // wiring again adds nothing
    EXPECT_EQ(bare.componentCount(), 2u);
    auto* fx = bare.getComponent<PlayerEffects>();
    ASSERT_NE(fx, nullptr);
    EXPECT_NE(bare.getComponent<game::PlayerInputs>(), nullptr);
    EXPECT_TRUE(fx->shadow.isUnset());
    EXPECT_TRUE(fx->nitroExp.isUnset());
    EXPECT_TRUE(fx->shield.isUnset());
    EXPECT_TRUE(fx->brokenShield.isUnset());
    EXPECT_TRUE(fx->MagnetFx.isUnset());
    EXPECT_TRUE(fx->blinkingParts.empty());
    EXPECT_TRUE(fx->rearNitro.empty());
    EXPECT_TRUE(fx->draftEffect.empty());
    frame();
    engine::send(&bare, Ev::ActivateHorn);
    frame(60);
    EXPECT_TRUE(fx->canActiveHorn);
}

TEST_F(CarFeedbackTest, EveryPlayerCarTemplateIsWiredAndItsCopiesPointIntoThemselves) {
    content::registerTemplates(eng());
    for (int i = 0; i < content::kPlayerCarCount; ++i) {
        SCOPED_TRACE(content::playerCarTemplateName(i));
        GameObject* tpl = eng().findTemplate(content::playerCarTemplateName(i));
        ASSERT_NE(tpl, nullptr);
        expectWired(*tpl);
        // The copy is searched through its own children, so its references must have been
        // redirected during copying and not still lead to the template.
        expectWired(eng().instantiate(*tpl));
    }
}

TEST_F(CarFeedbackTest, ARealCarsHornMovesTheTrafficAheadAndItsShadowStaysOnTheRoad) {
    content::registerTemplates(eng());
    GameObject& car = eng().instantiate(*eng().findTemplate(content::playerCarTemplateName(0)));
    car.setTag("Player");
    // The profile's upgrade levels do not matter here.
    car.getComponent<game::PlayerDynamics>()->playerGData.reset();
    GameObject& truck = make("Truck");
    truck.setTag("Traffic");
    // The truck gets both the tag and the layer of traffic and stands 30 units ahead of the car.
    truck.setLayer(eng().physics().layers().NameToLayer("Traffic"));
    truck.transform().setPosition({0, 0, 30});
    auto& box = truck.addComponent<engine::BoxCollider>();
    box.setSize({2, 1.5f, 4.5f});
    // Half the height of 1.5 is 0.75, so the box stands on the ground, from 0 to 1.5.
    box.setCenter({0, 0.75f, 0});
    auto& probe = truck.addComponent<FeedbackLaneProbe>();
    frame();

    engine::send(&car, Ev::ActivateHorn);
    frame(30);
    // One horn signal may cause only one lane change, however many frames follow it.
    EXPECT_EQ(probe.moves, 1);

    GameObject* shadow = car.findChild("veh_shadow");
    // The resting height is read before the car is lifted by 2 units; the shadow must stay at it
    // rather than rise with its parent.
    const float rest = shadow->transform().position().y;
    engine::send(&car, Ev::OnStartGame);
    ASSERT_TRUE(shadow->activeSelf());
    car.getComponent<engine::Rigidbody>()->setPosition({0, 2, 0});
    frame();
    EXPECT_NEAR(shadow->transform().position().y, rest, 1e-4f);
}

}  // namespace
