// The race controller's displays on the in-race HUD.
#pragma once

namespace game {

class RaceHud {
  public:
    virtual ~RaceHud() = default;
    virtual void ShowCoins(int coins) = 0;
    virtual void ShowHealth(int health) = 0;
    virtual void ShowNitroRatio(float ratio) = 0;
    virtual void ShowNitroDisplay(bool on) = 0;
    // Sets the nitro button's "HasNitro" animation flag to count > 0 and shows the count.
    virtual void ShowNitroCount(int count) = 0;
    virtual void SetPauseButtonInteractable(bool interactable) = 0;
};

}  // namespace game
