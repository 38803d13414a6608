// The in-race HUD: shows the run's coins, clock, checkpoint distance, odometer, speed, nitro
// and health; turns the on-screen controls into the car's events; runs the start sequence
// (mission, countdown, go); pauses, resumes and quits; opens the results when time runs out.
// It only displays: the numbers belong to the race controller and the run statistics.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/RoleRef.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopy.h"
#include "engine/scene/ResetOnCopyBase.h"
#include "game/base/links/RaceCoins.h"
#include "game/base/links/RaceHud.h"
#include "game/base/links/RaceSounds.h"

namespace engine {
class Button;
class Image;
class Scrollbar;
class Text;
class UiAnimator;
}  // namespace engine

namespace game {

class DataForUI;
class GameOverPage;
class PlayerDynamics;
class TickTock;
class Timer;

// What one shown page finds and counts while it runs; a copy of the page starts afresh.
struct InGameUIPageRun {
    engine::Ref<engine::GameObject> player;
    engine::Ref<PlayerDynamics> playerKinematics;
    std::vector<engine::Ref<TickTock>> meterTextItem;  // collected on creation
    float updateTimer = 0.1f;
    float prevVal = 0;
};

class InGameUIPage : public engine::Component,
                     public RaceHud,
                     public RaceCoins,
                     public engine::ResetOnCopyBase<InGameUIPageRun> {
  public:
    using Roles = engine::RoleList<RaceHud, RaceCoins>;
    // After the runner has followed the car this frame (EndlessPlayer runs at -100).
    static constexpr int kExecutionOrder = 100;
    static constexpr float kRefreshSeconds = 0.12f;
    static constexpr float kMissionSeconds = 3.1f;
    static constexpr float kCountdownSeconds = 3;
    static constexpr int kOdometerDigits = 7;

    // ---- layout ----
    std::vector<engine::Ref<engine::GameObject>> tankNonTankBtn;
    // The tank's controls (the fire button): shown only while the player drives the tank.
    engine::Ref<engine::GameObject> tankBtn;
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

    engine::RoleRef<RaceSounds> sounds;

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
    void ShowCoins(int coins) override;
    void ShowHealth(int health) override;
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
    // Whether a pause press would act now: the page is shown, the button is interactable
    // (from "RaceStarted" to the end of the run) and no pause is queued or held by the HUD.
    bool CanPause() const;
    // The HUD holds a pause of the master source (and will release it on resume).
    bool PausedByHud() const { return run_->pausedByHud; }
    void ActivatePausePanel(bool activate);
    void OnClickResume();
    void OnClickQuit();

    // ---- formatting ----
    // "mm:ss:tt" of seconds (tenths in the last pair); negative times read 0.
    static std::string MillisecondsToSeconds(float time);
    // The same, appended to out (no allocation once out has room for it).
    static void AppendClock(float time, std::string& out);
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
    void refreshPlayer();
    DataForUI* figures();
    // Writes scratch into the label, in the room reserved for it.
    void writeScratch(engine::Text* label);
    void writeNumber(engine::Text* label, long long value);
    void addCoins(long long coins);

    struct Runtime {
        // The HUD paused the master source and has not resumed it yet.
        bool pausedByHud = false;
        bool pauseQueued = false;
        // Between "RaceStarted" and the end of the run.
        bool pauseAllowed = false;
        std::string scratch;             // formatting without allocating each refresh
        engine::Ref<DataForUI> figures;  // found once, not every frame
    };
    engine::ResetOnCopy<Runtime> run_;
};

}  // namespace game
