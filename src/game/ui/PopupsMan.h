// The popup holder: shows one popup at a time (0 the options/pause panel, 3 the coin store),
// with the pause panel's resume and quit shown only when opened from a race.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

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

    bool FromGamePlay() const { return _fromGame; }
    // The popup showing, or -1 when the holder is hidden.
    int OpenPopup() const;

    void SetPanelActive(int id, bool fromGame);
    void ShowPauseInGame() { SetPanelActive(kOptions, true); }
    void OnClickInputMode(int id);
    void OnClickQuitResume(bool quit);
    void OnClickBack();
    // The test store: adds the coin pack's coins of the configuration and saves them. It says
    // on screen that no money changes hands.
    void AddIAPCoins(int i);
    void GetFreeItemWithVideo(bool /*isCoin*/) {}
    void SetTrue(engine::GameObject* target);
    void SetFalse(engine::GameObject* target);

    void onEnable() override;

  private:
    bool _fromGame = false;
};

}  // namespace game
