// The in-race HUD: shows the run's coins, clock, checkpoint distance, odometer, speed, nitro
// and health; turns the on-screen controls into the car's events; runs the start sequence
// (mission, countdown, go); pauses, resumes and quits; opens the results when time runs out.
// It only displays: the numbers belong to the race controller and the run statistics.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopy.h"
#include "game/base/links/RaceCoins.h"
#include "game/base/links/RaceHud.h"

namespace engine {
class Button;
class Image;
class Scrollbar;
class Text;
class UiAnimator;
}  // namespace engine

namespace game {

class GameOverPage;
class PlayerDynamics;
class TickTock;
class Timer;

class InGameUIPage : public engine::Component, public RaceHud, public RaceCoins {
  public:
    using Roles = engine::RoleList<RaceHud, RaceCoins>;
    static constexpr float kRefreshSeconds = 0.12f;
    static constexpr float kMissionSeconds = 3.1f;
    static constexpr float kCountdownSeconds = 3;
    static constexpr int kOdometerDigits = 7;

    // ---- layout ----
    std::vector<engine::Ref<engine::GameObject>> tankNonTankBtn;
    engine::Ref<engine::Text> coinsText;
    engine::Ref<engine::Text> timeText;
    engine::Ref<engine::Text> mileStoneDistance;
    engine::Ref<engine::Text> speedText;
    engine::Ref<engine::Text> nitroCountText;
    engine::Ref<engine::UiAnimator> nitroAnimator;  // "HasNitro"
    engine::Ref<engine::GameObject> countDownPanel;
    engine::Ref<engine::GameObject> missionDisplayPanel;
    engine::Ref<engine::GameObject> tickTockBar;
    engine::Ref<Timer> timerHighSpeed;
    engine::Ref<GameOverPage> gameOverPage;
    engine::Ref<engine::Image> checkBarFill;
    engine::Ref<engine::Image> timerBarFill;
    engine::Ref<engine::Image> nitroBarIndicator;
    engine::Ref<engine::Image> SpeedBar;
    engine::Ref<engine::Image> healthBar;
    engine::Ref<engine::Button> pauseButton;
    engine::Ref<engine::Button> nitroBtn;
    engine::Ref<engine::Button> dipperBtn;
    engine::Ref<engine::Scrollbar> mileStoneBar;
    // One control layout per input mode.
    std::vector<engine::Ref<engine::GameObject>> inputModeUI;

    // ---- run time ----
    engine::Ref<engine::GameObject> player;
    engine::Ref<PlayerDynamics> playerKinematics;
    std::vector<engine::Ref<TickTock>> meterTextItem;
    float updateTimer = 0.1f;
    float prevVal = 0;

    // ---- displays the race controller calls ----
    void UpdateIngameCoinsText();
    void UpdateHealth();
    void OnNitroActive(bool active);
    void OnNitroBarUpdate(float ratio);
    void OnCoinsForCollision(const Tessel::Vector3G& worldPos, int howManyCoins,
                             bool waterfallEffect) override;
    void EnableDisableUIButtons(bool isTank);
    void SetProgressBarVisibility(bool /*visible*/) {}
    void OnTimeEnded();
    void OnScoreForCollision(const Tessel::Vector3G& worldPos);
    void OnPoliceDestroyed();
    void MissionCompleted();
    void TrueMainMenu();

    // ---- RaceHud ----
    void ShowCoins(int /*coins*/) override { UpdateIngameCoinsText(); }
    void ShowHealth(int /*health*/) override { UpdateHealth(); }
    void ShowNitroRatio(float ratio) override { OnNitroBarUpdate(ratio); }
    void ShowNitroDisplay(bool on) override { OnNitroActive(on); }
    void ShowNitroCount(int count) override;
    void SetPauseButtonInteractable(bool interactable) override;

    // ---- controls ----
    void OnLeftPointer(bool down);
    void OnRightPointer(bool down);
    void OnUpPointer(bool down);
    void OnDownPointer(bool down);
    void OnClickHorn();
    void OnClickActivateDipper();
    void OnClickFireTank();
    void ActivateNitro();
    // Pauses once at the end of the frame, and only while the pause button is interactable.
    void PauseClicked();
    bool CanPause() const;
    void ActivatePausePanel(bool activate);
    void OnClickResume();
    void OnClickQuit();

    // ---- formatting ----
    // "mm:ss:tt" of seconds (tenths in the last pair); negative times read 0.
    static std::string MillisecondsToSeconds(float time);
    void SetTickTockBar(int val);
    void SetSpeedData(bool first);
    void UpdateDistanceTime();

    static void registerEvents(engine::EventTable& t);
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;

  private:
    engine::Routine ShowMissionNCountDown();
    engine::Routine PauseGameTask();
    void sendToPlayer(std::string_view event);

    struct Runtime {
        // The HUD paused the master source and has not resumed it yet.
        bool pausedByHud = false;
        bool pauseQueued = false;
        std::string scratch;  // formatting without allocating each refresh
    };
    engine::ResetOnCopy<Runtime> run_;
};

}  // namespace game
