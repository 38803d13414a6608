// What the race controller and the profile ask of the page manager.
#pragma once

namespace game {

class RacePages {
  public:
    virtual ~RacePages() = default;
    virtual void RefreshPlayerReferences() = 0;
    // Waits 3 s, refreshes, waits 0.5 s, then sends "RaceStarted".
    virtual void StartReadyRoutine() = 0;
    // Refreshes every coin label from the profile.
    virtual void UpdateCoinsCount() = 0;
    // The in-race HUD page is showing.
    virtual bool IsHudActive() const = 0;
};

}  // namespace game
