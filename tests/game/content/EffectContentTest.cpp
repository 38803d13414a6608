/*
 * Builds the shipped visual effects in a bare engine and checks them as a pool would use them:
 * silent until played, one burst, then empty again by the time they are due back. The fixture
 * makes an effect object and gathers its particle systems, and the tests play its own system, step
 * frames and count live particles. Colour checks read the start colours without playing anything.
 * The last test needs no engine, as it only compares the two mappings between effect kinds and
 * pool types.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <vector>

#include "content/EffectModels.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "game/base/PoolTypes.h"
#include "game/effects/EffectActivity.h"
#include "support/EngineFixture.h"

using content::EffectKind;
using engine::GameObject;
using engine::ParticleSystem;
using game::ObjectType;

namespace {

class EffectContentTest : public testing_support::EngineTest {
  protected:
    GameObject& effect(EffectKind kind) {
        GameObject& o = make("Effect");
        content::buildEffect(eng(), o, kind);
        return o;
    }
    static std::vector<ParticleSystem*> layers(const GameObject& o) {
        std::vector<ParticleSystem*> out;
        o.getComponentsInChildren(out, true);
        return out;
    }
    static size_t liveParticles(const GameObject& o) {
        size_t n = 0;
        for (const ParticleSystem* p : layers(o))
            n += p->particleCount();
        // The sum runs over the gathered layers, so a single lingering child keeps it above zero.
        return n;
    }
    // Converts seconds to frame counts and has to match the step that frame() advances by.
    static constexpr float kFrame = 1.0f / 60.0f;
};

// The pool plays an effect's own system with its children and takes the object back (hiding
// it, which clears what is left) its duration plus a moment later.
TEST_F(EffectContentTest, EveryEffectIsOneBurstThatIsOverWhenThePoolTakesItBack) {
    for (EffectKind kind : content::kEffectKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        GameObject& o = effect(kind);
        auto* own = o.getComponent<ParticleSystem>();
        // Fatal on purpose: the lines below dereference this pointer.
        ASSERT_NE(own, nullptr);
        EXPECT_FALSE(own->playOnAwake);
        EXPECT_GT(own->duration, 0.0f);
        EXPECT_LE(own->duration, 2.0f);
        for (const ParticleSystem* p : layers(o)) {
            SCOPED_TRACE(p->gameObject().name());
            // With no loop, no rate over time and at least one burst, a layer's particles come
            // from its bursts alone, so the effect has a definite end.
            EXPECT_FALSE(p->loop);
            EXPECT_FALSE(p->playOnAwake);
            EXPECT_FALSE(p->bursts.empty());
            EXPECT_EQ(p->rateOverTime, 0.0f);
        }

        own->Play(true);
        frame(2);
        EXPECT_GT(liveParticles(o), 0u) << "bursts at once";
        const float release = own->duration + game::EffectActivity::kExtraWait;
        // Two frames have already run since Play, so they come off the total. A release of 1.51 s
        // is 90.6 frames, rounded up to 91, which leaves 89 to step.
        frame(static_cast<int>(std::ceil(release / kFrame)) - 2);
        EXPECT_EQ(liveParticles(o), 0u) << "still showing when taken back";
        for (const ParticleSystem* p : layers(o))
            EXPECT_FALSE(p->isPlaying());
    }
}

TEST_F(EffectContentTest, AReturnedEffectBurstsAgainWhenItIsNextPlayed) {
    GameObject& o = effect(EffectKind::Explosion);
    auto* own = o.getComponent<ParticleSystem>();
    own->Play(true);
    // 90 frames are 1.5 s, time for the first burst to go off before the object is taken back.
    frame(90);
    // Off and on again stands for a trip through the pool: hiding clears the particles, and
    // showing must not restart the system by itself.
    o.setActive(false);
    o.setActive(true);
    EXPECT_EQ(liveParticles(o), 0u);  // nothing shows before the pool plays it
    frame(2);
    EXPECT_EQ(liveParticles(o), 0u);
    own->Play(true);
    frame(2);
    EXPECT_GT(liveParticles(o), 0u);
}

struct EffectColourCase {
    EffectKind kind;
    int channel;  // the strongest of r, g, b in the effect's first colour
};

TEST_F(EffectContentTest, PickupFlashesShowThePickupsColour) {
    const EffectColourCase cases[] = {
        {EffectKind::PickupMagnet, 0},
        {EffectKind::PickupGallon, 1},
        {EffectKind::PickupShield, 2},
    };
    for (const EffectColourCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        for (const ParticleSystem* p : layers(effect(c.kind))) {
            const engine::Color& s = p->startColor;
            const float v[3] = {s.r, s.g, s.b};
            for (int i = 0; i < 3; ++i) {
                // The named channel must be strictly above both others in each layer, so a grey or
                // tied colour fails. For PickupGallon, g has to beat r and b.
                if (i != c.channel) {
                    EXPECT_GT(v[c.channel], v[i]) << p->gameObject().name();
                }
            }
        }
    }
    // Coins gold and nitro cyan: warm against cold.
    const auto coins = layers(effect(EffectKind::PickupCoins));
    const auto nitro = layers(effect(EffectKind::PickupNitro));
    EXPECT_GT(coins[0]->startColor.r, coins[0]->startColor.b);
    EXPECT_GT(nitro[0]->startColor.b, nitro[0]->startColor.r);
}

TEST(EffectKindsTest, EachEffectHasAPoolOfItsOwn) {
    std::set<ObjectType> pools;
    for (EffectKind kind : content::kEffectKinds) {
        pools.insert(content::effectPoolType(kind));
        // The round trip from kind to pool and back must give the same kind.
        EXPECT_EQ(content::effectKindFor(content::effectPoolType(kind)), kind);
    }
    // A set drops duplicates, so two kinds sharing a pool would leave it smaller than the list of
    // kinds.
    EXPECT_EQ(pools.size(), content::kEffectKinds.size());
    for (ObjectType t :
         {ObjectType::Sparks, ObjectType::Smoke, ObjectType::Explosion, ObjectType::CarExplosion,
          ObjectType::FrontCollision, ObjectType::SideCollision, ObjectType::PickupCoins,
          ObjectType::PickupMagnet, ObjectType::PickupShield, ObjectType::PickupNitro,
          ObjectType::pickupGallon, ObjectType::RoadBlockHitFx, ObjectType::TankCrack})
        EXPECT_EQ(pools.count(t), 1u) << game::toString(t);
    // Pool types that hold no effect must map to no kind, including the Count end marker.
    for (ObjectType other : {ObjectType::BonusCoin, ObjectType::TrafficVehicle,
                             ObjectType::RoadBlocker, ObjectType::Count})
        EXPECT_EQ(content::effectKindFor(other), std::nullopt);
}

}  // namespace
