// What the race asks of the controls page: how the player drives, and that a checkpoint was
// entered. The interface manager plays this role.
#pragma once

namespace game {

class RaceControls {
  public:
    virtual ~RaceControls() = default;

    // 0 tilt, 1 touch buttons, 2 automatic throttle.
    virtual int InputMode() const = 0;
    virtual void OnCheckpointEnter() = 0;
};

}  // namespace game
