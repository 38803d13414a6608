// Owns the game's time sources and updates them first thing every frame. The master source is
// the game's time; its first pause and last resume are announced as "OnPause" and "OnResume"
// under the level root. Application pause (and focus, where it counts) pause the master.
#pragma once

#include <memory>
#include <vector>

#include "game/base/Singleton.h"
#include "game/base/TimeSource.h"

namespace game {

class TimeManager : public Singleton<TimeManager> {
  public:
    static constexpr int kExecutionOrder = -10000;

    bool manageFocus = true;
    bool appIsPaused = false;
    bool appIsFocused = true;

    TimeManager() = default;
    TimeManager(const TimeManager& other);
    ~TimeManager() override;

    TimeSource& MasterSource() { return *masterSource; }
    // Sources are shared with their owners, so one that outlives its owner stays valid.
    void AddSource(std::shared_ptr<TimeSource> source);
    void RemoveSource(const TimeSource* source);
    const std::vector<std::shared_ptr<TimeSource>>& Sources() const { return sources; }

    void OnGamePaused();
    void OnGameResumed();

    void awake() override;
    void update() override;
    void onApplicationPause(bool pause) override;
    void onApplicationFocus(bool focus) override;

  private:
    std::shared_ptr<TimeSource> masterSource;
    std::vector<std::shared_ptr<TimeSource>> sources;
};

}  // namespace game
