// A clock for game logic: advances by real elapsed time, capped per frame and multiplied by
// its time multiplier, and stands still while paused (pauses nest). The master source of the
// TimeManager is the game's time: pausing it stops the engine's time scale.
#pragma once

namespace engine {
class Time;
}

namespace game {

class TimeManager;

class TimeSource {
  public:
    // Reads the real clock of the given engine time, or of the current engine.
    explicit TimeSource(const engine::Time* clock = nullptr);
    virtual ~TimeSource() = default;

    float lastPauseTime = 0;
    float totalPauseTime = 0;
    float realTime = 0;
    float totalTime = 0;
    float deltaTime = 0;
    float timeMultiplier = 1;
    int pauseCounter = 0;
    float maxDeltaTime = 1.0f / 12.0f;
    bool lockPause = false;

    float TotalTime() const { return totalTime; }
    float DeltaTime() const { return IsPaused() ? 0.0f : deltaTime; }
    float TimeMultiplier() const { return IsPaused() ? 0.0f : timeMultiplier; }
    // Stores max(0, value); on the master source the engine's time scale follows at once.
    void SetTimeMultiplier(float value);
    bool IsPaused() const { return pauseCounter > 0; }
    bool IsMaster() const;

    // One frame; called by the TimeManager only.
    void Update();
    void Pause();
    // Does nothing on a source that is not paused, so a stray call cannot unbalance the count.
    void Resume();
    void Reset();

  protected:
    virtual void OnPause() {}
    virtual void OnResume() {}

  private:
    friend class TimeManager;
    float realClock() const;

    const engine::Time* clock_;
    TimeManager* manager_ = nullptr;  // set on the master source only
};

}  // namespace game
