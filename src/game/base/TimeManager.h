// Owns the game's time sources and updates them first thing every frame. The master source is
// the game's time; its first pause and last resume are announced as "OnPause" and "OnResume"
// under the level root. Application pause (and focus, where it counts) pause the master.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/ResetOnCopy.h"
#include "engine/scene/ResetOnCopyBase.h"
#include "game/base/Singleton.h"
#include "game/base/TimeSource.h"

namespace game {

// What the application last told a running manager; a copy has heard nothing yet.
struct TimeManagerState {
    bool appIsPaused = false;
    bool appIsFocused = true;
};

class TimeManager : public Singleton<TimeManager>,
                    public engine::ResetOnCopyBase<TimeManagerState> {
  public:
    static constexpr int kExecutionOrder = -10000;

    bool manageFocus = true;

    TimeManager() = default;
    ~TimeManager() override;

    TimeSource& MasterSource() { return *run_->masterSource; }
    // Sources are shared with their owners, so one that outlives its owner stays valid.
    void AddSource(std::shared_ptr<TimeSource> source);
    void RemoveSource(const TimeSource* source);
    const std::vector<std::shared_ptr<TimeSource>>& Sources() const { return run_->sources; }

    void OnGamePaused();
    void OnGameResumed();

    void awake() override;
    void update() override;
    void onApplicationPause(bool pause) override;
    void onApplicationFocus(bool focus) override;

  private:
    // Each copy makes its own master on creation and lists its own sources.
    struct Runtime {
        std::shared_ptr<TimeSource> masterSource;
        std::vector<std::shared_ptr<TimeSource>> sources;
    };
    engine::ResetOnCopy<Runtime> run_;
};

}  // namespace game
