/*
 * Builds each pickup model in a test engine and measures the result, then checks the mapping
 * between pickup kinds and pool types. The engine tests go through pickup(), which makes a new
 * object on each call, and through solidBounds() and meanColour(), which read the kModel child
 * alone, so halo, shadow and bubble cannot distort size or colour. Limits are ranges rather than
 * exact values, which leaves room to restyle a model. The mapping test uses no fixture, as it
 * calls nothing that needs an engine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "content/PickupModels.h"
#include "engine/render/Billboard.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "game/base/PoolTypes.h"
#include "math/BoundsG.h"
#include "support/EngineFixture.h"

using content::PickupKind;
using engine::GameObject;
using engine::MeshRenderer;
using game::ObjectType;
using Tessel::BoundsG;
using Tessel::Vector3G;
namespace ppart = content::pickuppart;

namespace {

class PickupContentTest : public testing_support::EngineTest {
  protected:
    // Nothing here removes the object again, so a loop over the kinds leaves the earlier pickups
    // standing in the same scene. Each check therefore reads through the returned object and does
    // not search the scene.
    GameObject& pickup(PickupKind kind) {
        GameObject& p = make("Pickup");
        content::buildPickupModel(eng(), p, kind);
        return p;
    }
    // The opaque model, without the clear bubble some have round them.
    static BoundsG solidBounds(const GameObject& p) {
        const GameObject* model = p.findChild(ppart::kModel);
        EXPECT_NE(model, nullptr);
        const auto* r = model->getComponent<MeshRenderer>();
        EXPECT_NE(r, nullptr);
        return r->worldBounds();
    }
    // The mean colour of the model's surface, by vertex.
    static engine::Color meanColour(const GameObject& p) {
        // Each vertex weighs the same whatever the area around it, so a finely divided part pulls
        // the mean towards its own colour. Two vertices with red 1.0 and 0.5 give 0.75. Alpha is
        // not averaged but set to 1.
        const engine::Mesh* m = p.findChild(ppart::kModel)->getComponent<MeshRenderer>()->mesh();
        engine::Color sum{0, 0, 0, 0};
        for (const engine::Color& c : m->colors) {
            sum.r += c.r;
            sum.g += c.g;
            sum.b += c.b;
        }
        const float n = static_cast<float>(m->colors.size());
        return {sum.r / n, sum.g / n, sum.b / n, 1};
    }
};

TEST_F(PickupContentTest, EveryPickupFloatsAboutAUnitAboveTheRoadAtAReadableSize) {
    for (PickupKind kind : content::kPickupKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        GameObject& p = pickup(kind);
        const BoundsG b = solidBounds(p);
        // The centre may lie between 0.75 and 1.25. That alone does not keep the bottom up: a
        // model 1.5 tall centred at 1.0 reaches down to 0.25 and fails the next check.
        EXPECT_NEAR(b.center.y, 1.0f, 0.25f);
        EXPECT_GT(b.min().y, 0.3f);  // clear of the road
        const Vector3G s = b.size();
        // Only the longest side is limited, so a thin shape such as the coin passes as long as it
        // is wide or tall enough.
        const float longest = std::max({s.x, s.y, s.z});
        EXPECT_GE(longest, 0.9f);
        EXPECT_LE(longest, 1.6f);
        EXPECT_NEAR(b.center.x, 0, 0.15f);
        EXPECT_NEAR(b.center.z, 0, 0.15f);

        const GameObject* shadow = p.findChild(ppart::kShadow);
        ASSERT_NE(shadow, nullptr);
        const auto* r = shadow->getComponent<MeshRenderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->blend, engine::BlendMode::Alpha);
        // The top of the bounds is tested, so the whole shadow has to lie flat near the road, not
        // just its centre.
        EXPECT_LT(r->worldBounds().max().y, 0.05f);
        const auto* halo = p.findChild(ppart::kHalo)->getComponent<engine::Billboard>();
        ASSERT_NE(halo, nullptr);
        EXPECT_EQ(halo->blend, engine::BlendMode::Additive);
    }
}

TEST_F(PickupContentTest, TheCoinStandsAcrossTheRoadFacingTheCars) {
    const Vector3G s = solidBounds(pickup(PickupKind::Coin)).size();
    // The thin side must point along z: a coin 1.0 wide has to be less than 0.25 deep.
    EXPECT_LT(s.z, 0.25f * s.x);
    EXPECT_NEAR(s.x, s.y, 0.05f);  // round
}

TEST_F(PickupContentTest, TheSpecialCoinIsBiggerAndNotGold) {
    const GameObject& coin = pickup(PickupKind::Coin);
    const GameObject& special = pickup(PickupKind::SpecialCoin);
    const Vector3G a = solidBounds(coin).size(), b = solidBounds(special).size();
    // Depth is left out, so a coin that is merely thicker does not count as bigger.
    EXPECT_GT(std::max(b.x, b.y), std::max(a.x, a.y));
    const engine::Color gold = meanColour(coin), gem = meanColour(special);
    EXPECT_GT(gold.r, gold.b + 0.4f);
    // Red is left open here, which lets both a blue and a purple gem pass. Blue 0.8 with green 0.4
    // is enough, since 0.8 is above 0.7.
    EXPECT_GT(gem.b, gem.g + 0.3f);  // blue to purple
}

TEST_F(PickupContentTest, TheSparkleLoopsWhileThePickupIsShown) {
    for (PickupKind kind : content::kPickupKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        GameObject& p = pickup(kind);
        GameObject* sparkleObject = p.findChild(ppart::kSparkle);
        ASSERT_NE(sparkleObject, nullptr);
        auto* sparkle = sparkleObject->getComponent<engine::ParticleSystem>();
        ASSERT_NE(sparkle, nullptr);
        EXPECT_TRUE(sparkle->loop);
        EXPECT_EQ(sparkle->blend, engine::BlendMode::Additive);
        // Several cycles in, it still glints; hidden, it stops; shown again, it starts over.
        frame(180);
        EXPECT_GT(sparkle->particleCount(), 0u);
        p.setActive(false);
        // No frame runs between hiding and counting, so deactivation itself has to clear the
        // particles; clearing them at the next update would fail.
        EXPECT_EQ(sparkle->particleCount(), 0u);
        p.setActive(true);
        frame(30);
        EXPECT_GT(sparkle->particleCount(), 0u);
    }
}

TEST(PickupKindsTest, EachPickupPoolHasItsKindAndNoOtherPoolHasOne) {
    // Collecting into a set means two kinds that share a pool leave fewer than six entries, and
    // the comparison below fails.
    std::set<ObjectType> pools;
    for (PickupKind kind : content::kPickupKinds) {
        const ObjectType type = content::pickupPoolType(kind);
        pools.insert(type);
        EXPECT_EQ(content::pickupKindFor(type), kind);
    }
    EXPECT_EQ(pools, (std::set<ObjectType>{ObjectType::BonusCoin, ObjectType::BonusCoinSpecial,
                                           ObjectType::BonusMagnet, ObjectType::BonusShield,
                                           ObjectType::BonusNitro, ObjectType::BonusGallon}));
    // PickupCoins and pickupGallon are close in name to BonusCoin and BonusGallon but are
    // different pools, so they must give no kind.
    for (ObjectType other : {ObjectType::PickupCoins, ObjectType::TrafficVehicle,
                             ObjectType::pickupGallon, ObjectType::Count})
        EXPECT_EQ(content::pickupKindFor(other), std::nullopt);
}

}  // namespace
