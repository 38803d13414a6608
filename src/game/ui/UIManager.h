// The page manager on the UI root: switches the pages and popups, keeps every coin label up to
// date, stores the input mode, turns a passed checkpoint into the race's calls, runs the ready
// routine that starts a race and leads out of a race to the map or the landing page.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/RoleRef.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopy.h"
#include "engine/scene/ResetOnCopyBase.h"
#include "game/base/Singleton.h"
#include "game/base/links/RaceControls.h"
#include "game/base/links/RaceMissions.h"
#include "game/base/links/RacePages.h"
#include "game/base/links/RaceSounds.h"
#include "game/base/links/RaceStats.h"
#include "game/ui/UIPages.h"

namespace engine {
class Text;
}

namespace game {

class DataForUI;
class InGameUIPage;
class LandingPage;
class PlayerDynamics;
class PopupsMan;

// What the page manager learns while running; a copy starts without it.
struct UIManagerRun {
    // The last page asked for.
    UIPages currPage = UIPages::TopBar;
    engine::Ref<engine::GameObject> player;
    engine::Ref<PlayerDynamics> playerKinematics;
};

class UIManager : public Singleton<UIManager>,
                  public RaceControls,
                  public RacePages,
                  public engine::ResetOnCopyBase<UIManagerRun> {
  public:
    using Roles = engine::RoleList<RaceControls, RacePages>;
    static constexpr const char* INPUT_MODE = "INPUT_MODE";

    // True while the menus are shown; traffic and police only chase a player while it is false.
    static inline bool mainMenu = true;

    // ---- layout ----
    engine::Ref<DataForUI> data4UI;
    engine::Ref<engine::GameObject> gameModePage;
    engine::Ref<engine::GameObject> QuitPanelMode;
    engine::Ref<LandingPage> landingPage;
    // The pages the meta issue builds; plain page objects until then.
    engine::Ref<engine::GameObject> mapPage;
    engine::Ref<engine::GameObject> garagePage;
    engine::Ref<engine::GameObject> getBoosterPage;
    engine::Ref<engine::GameObject> dailyBonusPage;
    engine::Ref<InGameUIPage> inGamePage;
    engine::Ref<PopupsMan> popupsMan;
    std::vector<engine::Ref<engine::Text>> coinCountText;
    // Screen 0 is the landing page's screen: shown before the first frame and by the
    // garage's back control.
    std::vector<engine::Ref<engine::GameObject>> gameScreens;
    // Sprites of the input-mode toggles: element 0 off, element 1 on.
    std::array<std::string, 2> toggleOptionsBg{"toggle_off", "toggle_on"};
    // Links the options page opens (settings; only http and https links are opened).
    std::string rateUsUrl;
    std::string moreGamesUrl;
    std::string privacyPolicyUrl;

    // ---- pages ----
    // The page table: each page hides the ones its row names and shows itself; the others
    // keep their state. A value outside the table only changes currPage. Showing the HUD
    // clears mainMenu; leaving a race sets it again.
    void ShowPage(UIPages newPage);
    // Screen `index` of gameScreens shown, every other screen hidden (an index outside the
    // list changes nothing).
    void ShowScreen(int index);
    void ShowPopup(int id);
    void ShowPurchaseScreen();
    // Hears every page asked for, as the switch begins (the autoplay report lists them).
    void onPageShown(std::function<void(UIPages)> listener) {
        run_->pageListeners.push_back(std::move(listener));
    }

    // ---- RacePages / RaceControls ----
    void UpdateCoinsCount() override;
    // 0 tilt steering, 1 on-screen steering with manual throttle, 2 with automatic throttle.
    int InputMode() const override { return _inputMode; }
    // Clamped to 0..2, shown on the HUD's control layouts and stored at once.
    void SetInputMode(int mode);
    // Passing a checkpoint: the next target, the next traffic settings, more time, the car
    // leaves its stopping state, missions and the checkpoint sound.
    void OnCheckpointEnter() override;
    void RefreshPlayerReferences() override;
    // Starts OnReadyEnded on the race controller's component, so hiding a page does not end it.
    void StartReadyRoutine() override;
    bool IsHudActive() const override;
    // The HUD is showing and the results page is not: a race is being driven.
    bool RaceOnScreen() const;
    void OnChangePlayerCar() { RefreshPlayerReferences(); }

    // ---- leaving a race, controls ----
    void QuitFromGame();  // to the map
    void BacktoMain();    // to the landing page
    // From BuyBooster to Garage, from Garage to Map; otherwise nothing.
    void OnClickBackBtn();
    // Escape or the gamepad's B: closes a popup (resuming a paused race), pauses a race, or
    // goes one page back; on the landing page it asks whether to quit.
    void OnBack();
    void SetTrafficDirection(int direction);
    void QuitGamePanel();
    void QuitYes();
    void QuitNo();
    void FalseMainMEnu() { mainMenu = false; }
    void OnClickRestart();
    void RestartFromGame();
    void FncLinkRateUs();
    void FncLinkMoreGames();
    void FncLinkPrivacyPolicy();

    engine::RoleRef<RaceStats> stats;
    engine::RoleRef<RaceMissions> missions;
    engine::RoleRef<RaceSounds> sounds;

    void awake() override;
    void start() override;

  private:
    // Runs on the race controller's component: it reaches the page manager through Existing.
    static engine::Routine OnReadyEnded();
    void leaveRace(UIPages to);
    // Only http and https links reach the browser; `setting` names the field in the log.
    void openLink(const std::string& url, std::string_view setting);

    int _inputMode = 2;
    struct Runtime {
        std::vector<std::function<void(UIPages)>> pageListeners;
        // Where Back leads from: the last full page, not the daily bonus laid over it.
        UIPages backPage = UIPages::LandingPage;
    };
    engine::ResetOnCopy<Runtime> run_;
};

}  // namespace game
