// The popup holder: shows one popup at a time (0 the options/pause panel, 3 the coin store),
// with the pause panel's resume and quit shown only when opened from a race.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopy.h"

namespace game {

class Tgl;

class PopupsMan : public engine::Component {
  public:
    static constexpr int kOptions = 0;
    static constexpr int kPurchase = 3;

    std::vector<engine::Ref<engine::GameObject>> popups;
    engine::Ref<engine::GameObject> gamePauseBtns;
    // One toggle per input mode, by mode.
    std::vector<engine::Ref<Tgl>> tgls;

    // The popup was opened from a race (the HUD's pause).
    bool FromGamePlay() const { return run_->fromGame; }
    // The popup showing, or -1 when the holder is hidden.
    int OpenPopup() const;

    // Shows the holder with popup `id` alone (an id outside the list changes nothing); the
    // resume and quit group shows exactly when opened from a race.
    void SetPanelActive(int id, bool fromGame);
    void ShowPauseInGame() { SetPanelActive(kOptions, true); }
    // Stores the input mode and lights its toggle.
    void OnClickInputMode(int id);
    // Quits the race or resumes it through the HUD, and closes the holder.
    void OnClickQuitResume(bool quit);
    // Closes the holder; a race paused from the HUD goes on.
    void OnClickBack();
    // The test store: adds the coin pack's coins of the configuration and saves them. It says
    // on screen that no money changes hands.
    void AddIAPCoins(int i);
    void GetFreeItemWithVideo(bool /*isCoin*/) {}
    void SetTrue(engine::GameObject* target);
    void SetFalse(engine::GameObject* target);

    void onEnable() override;

  private:
    void resumeWithoutHud();

    struct Runtime {
        bool fromGame = false;
    };
    engine::ResetOnCopy<Runtime> run_;
};

}  // namespace game
