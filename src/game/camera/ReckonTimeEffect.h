// Slow motion: a queue of ramps that move the master time multiplier (and the physics step
// with it) from one factor to another. The ramps run on a clock of their own, so slowing the
// game does not slow the ramp.
#pragma once

#include <deque>
#include <memory>

#include "game/base/Singleton.h"

namespace game {

class TimeSource;

class ReckonTimeEffect : public Singleton<ReckonTimeEffect> {
  public:
    class InterpEffect {
      public:
        float duration = 0;
        float timeFactorStart = 1;
        float timeFactorEnd = 1;
        float startTime = 0;
        std::shared_ptr<TimeSource> timesource;
        float prevFixedDeltaTime = 0.02f;

        InterpEffect(float duration, float start, float end, std::shared_ptr<TimeSource> clock,
                     float fixedDeltaTime);
        // One step; true once the ramp is complete. A ramp of no duration completes at once.
        bool Step(engine::Engine& engine);
        static float InterpLinear(float t, float b, float c, float d) { return t * c / d + b; }
    };

    std::deque<InterpEffect> interpEffects;
    std::shared_ptr<TimeSource> myTimeSource;
    float baseFixedDeltaTime = -1;

    const std::shared_ptr<TimeSource>& GetTimeSource() const { return myTimeSource; }

    void AddInterpEffect(float duration, float startTimeFactor, float endTimeFactor);
    void ReturnToNormal(float duration);
    void RemoveAllInterpEffects();
    bool IsRallenty() const;

    static void registerEvents(engine::EventTable& t);
    void OnPause();
    void OnResume();

    void awake() override;
    void update() override;
    void onDestroy() override;
};

}  // namespace game
