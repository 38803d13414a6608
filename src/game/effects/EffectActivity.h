// A pooled effect (sparks, smoke, explosions, pickup flashes): placed by "Spawn" or
// "SpawnInPoint", it plays its particles and returns itself to its pool when they are done.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopy.h"
#include "game/base/PoolTypes.h"
#include "game/effects/EffectSpawnParameters.h"
#include "math/Vector3G.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class EffectActivity : public engine::Component {
  public:
    static constexpr float kExtraWait = 0.5f;        // after the particles' duration
    static constexpr float kNoParticlesWait = 2.0f;  // an effect without particles

    ObjectType effectType = ObjectType::Sparks;
    engine::Ref<engine::ParticleSystem> particleSystem;

    static void registerEvents(engine::EventTable& t);
    void Spawn(const EffectSpawnParameters& p);
    void SpawnInPoint(const Tessel::Vector3G& point);
    void OnGameover();

    void awake() override;
    void update() override;
    void onDisable() override;

    // Effects started ("Spawn" or "SpawnInPoint" on a shown effect) since the program
    // started, over every effect (for the run's report).
    static int Played() { return played_; }

  private:
    void startRelease();
    void release();

    // The release is a time on the race's scaled clock, not a routine: a burst of effects in a
    // race then takes nothing from the heap, however many play at once.
    struct Runtime {
        bool pending = false;
        double releaseAt = 0;
    };
    engine::ResetOnCopy<Runtime> run_;
    static inline int played_ = 0;
};

}  // namespace game
