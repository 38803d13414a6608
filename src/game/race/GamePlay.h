// The race controller: loads the chosen world's environment, creates and swaps the player
// car, moves the race through its states and announces the start and end of a run; and the
// race clock, power-up timers, coins, health and run counters, all on the master time source.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/app/RoleRef.h"
#include "engine/routines/Routine.h"
#include "engine/scene/InterfaceRef.h"
#include "engine/scene/Ref.h"
#include "game/base/BoosterType.h"
#include "game/base/CarId.h"
#include "game/base/PoolTypes.h"
#include "game/base/RaceTuning.h"
#include "game/base/Singleton.h"
#include "game/base/links/RaceBoosters.h"
#include "game/base/links/RaceCar.h"
#include "game/base/links/RaceCoins.h"
#include "game/base/links/RaceHud.h"
#include "game/base/links/RaceMissions.h"
#include "game/base/links/RacePages.h"
#include "game/base/links/RacePools.h"
#include "game/base/links/RaceRules.h"
#include "game/base/links/RaceSounds.h"
#include "game/base/links/RaceStats.h"
#include "game/base/links/RaceTrack.h"
#include "game/base/links/RaceTraffic.h"
#include "game/vehicles/BonusData.h"
#include "math/Vector3G.h"

namespace game {

class TimeSource;

// The clock's tuning fields are its own (a RaceTuning base), set from the asset by the scene.
class GamePlay : public Singleton<GamePlay>, public RaceTuning, public RaceRules, public RaceCoins {
  public:
    // The HUD plays RaceCoins: collision coins reach the run through it.
    using Roles = engine::RoleList<RaceRules>;
    using CarId = game::CarId;
    using GameplayStates = game::GameplayStates;
    using RunParameters = game::RunParameters;

    static constexpr int MAX_HEALTH = 2;
    // Hard rules of the clock.
    static constexpr float kFreezeSeconds = 1.5f;
    static constexpr float kEndingTimeSeconds = 5;
    static constexpr float kWarningSeconds = 2;
    static constexpr float kWarningTick = 0.1f;
    static constexpr float kMagnetPickupSeconds = 8;
    static constexpr float kMagnetBoosterSeconds = 13;
    static constexpr float kNitroTrafficMultiplier = 0.002f;
    static constexpr float kCarChangeSpeed = 60;

    // Scene values.
    engine::Ref<engine::GameObject> car1;
    PoolData roadBarrier{ObjectType::RoadBlocker, {}, 3};
    PoolData defaultTrafficSet;
    engine::Ref<engine::GameObject> EnvironmentSceneGo;
    engine::Ref<engine::GameObject> cameraManager;
    engine::Ref<engine::GameObject> carSelectedRef;
    int envLoadedId = 0;
    int saveMeCounter = 0;

    // Clock state (the tuning comes from the RaceTuning base).
    float nitroRatio = -1;
    float gameplayTime = 0;
    float checkpointShowTime = 0;
    float initGameplayTime = 0;
    float freezeGameplayTimeTimer = -1;
    bool gameplaystarted = false;
    bool wasgameplaystarted = true;
    float carNitroTimer = -1;
    float blinkCarTimer = -1;
    bool isMagnetActive = false;
    float magnetBonusTimer = -1;
    int checkpointCounter = 0;
    bool endingTimePlayed = false;
    int coinsForSession = 0;
    int scoreForSession = 0;
    int boosterMoreCheckpointTimeSeconds = 0;
    int backwashCounter = 0;
    int maxCombo = 0;
    int hitsCounter = 0;
    std::array<bool, kBoosterTypeCount> initboosters{};
    bool startWithNitro = false;
    bool startWithMagnet = false;
    int moneyMultiplier = 1;
    int expMultiplier = 1;

    GamePlay() = default;
    GamePlay(const GamePlay&) = default;

    static void registerEvents(engine::EventTable& t);

    // ---- race flow ----
    void ChangeState(GameplayStates newState);
    GameplayStates GameState() const override { return gameState; }
    engine::GameObject* MainCamera() override;
    engine::GameObject* RulesObject() override { return &gameObject(); }
    void LoadNewLevel(bool preload);
    bool IsLoadingLevel() const { return loadingLevel_; }
    void InitializeGameplay();
    void CreatePlayerCarByRef(engine::GameObject* selectedCar);
    void CreatePlayerCar();
    void OnChangeCarEvent(const Tessel::Vector3G& fakeCarPosition);
    void ChangePlayerCar(engine::GameObject& newCar, const Tessel::Vector3G& fakeCarPosition);
    void BackToDefaultCar();
    void ReactivatePlayer();
    void ResetEnvironment();
    void ResumeGameplay();
    void StartReadyGoSequence();
    void SpawnPoliceCar() override;
    bool IsInWrongDirection(int currentLane) override;
    void OnSaveMeHelpingHandPressed(float extraTime);
    engine::GameObject* PlayerObject() const { return playerObject_.get(); }
    RaceCar* Player();

    // ---- clock and scoring ----
    float GameplayTime() const { return gameplayTime; }
    void SetGameplayTime(float t) { gameplayTime = t; }
    float GameplayTimeForCheckpoint() const { return checkpointShowTime; }
    float InitGameplayTime() const { return initGameplayTime; }
    bool Gameplaystarted() const override { return gameplaystarted; }
    // The run has ended (time or health) and no second chance has taken it up again.
    bool RunEnded() const { return runEnded_; }
    int CheckpointCounter() const { return checkpointCounter; }
    // Seconds the last checkpoint added (0 before the first one of a run).
    float LastCheckpointGain() const { return lastCheckpointGain_; }
    int CoinsCollected() const { return coinsForSession; }
    void SetCoinsCollected(int coins);
    int CurrentRunScore() const { return scoreForSession; }
    void SetCurrentRunScore(int score) override { scoreForSession = score; }
    int CarHealth() const override { return _carHealth; }
    // Never below 0; reaching 0 from above ends the run.
    void SetCarHealth(int health) override;
    int NitroCounter() const { return nitroCounter; }
    void SetNitroCounter(int count);
    bool IsNitroActive() const override { return nitroRatio >= 0; }
    bool MagnetActive() const { return isMagnetActive; }
    bool IsMagnetActive() const override { return isMagnetActive; }
    void OnCoinsForCollision(const Tessel::Vector3G& worldPos, int howManyCoins,
                             bool waterfallEffect) override;
    void SetMagnetActive(bool on) { isMagnetActive = on; }
    int MoneyMultiplier() const { return moneyMultiplier; }
    int ExperienceMultiplier() const { return expMultiplier; }
    float CollisionProtectionTime() const override { return collisionProtectionTime; }
    int backwashRunCount() const { return backwashCounter; }
    int MaxRunCombo() const { return maxCombo; }
    int HitsRunCount() const { return hitsCounter; }
    const std::array<bool, kBoosterTypeCount>& InitBoosters() const { return initboosters; }

    void OnInitGameplayTime();
    void OnResetGameplayTime();
    void OnUpdateGameplayTime(bool justStarted);
    void RaceStarted();
    void OnBonusCollected(const BonusData& bonData);
    void ActivateNitroBooster();
    void ActivateNitro();
    void ExtendGameplay();
    void EndExtendGameplay();
    void OnNitroEnd();
    void OnEquipBooster(BoosterType type);
    void OnGameover();
    void FinishGame();
    void ResetRunParameter();
    void UpdateRunParameter(RunParameters parameter, int value) override;

    // The roles other parts play for the race controller; found when first needed.
    engine::RoleRef<RaceTraffic> spawnManager;
    engine::RoleRef<RacePools> pools;
    engine::RoleRef<RacePages> pages;
    engine::RoleRef<RaceHud> hud;
    engine::RoleRef<RaceSounds> sounds;
    engine::RoleRef<RaceBoosters> boosters;
    engine::RoleRef<RaceMissions> missions;
    engine::RoleRef<RaceStats> stats;

    void awake() override;
    void update() override;

  private:
    engine::Routine LoadEnvironment(bool preload);
    engine::GameObject* levelRootObject();
    engine::GameObject* uiRootObject();
    void broadcastRunEnd(const char* why);
    void broadcastToLevelAndEnvironment(std::string_view event);
    bool hudActive();
    TimeSource* masterSource();
    engine::GameObject* instantiateCar(engine::GameObject* carTemplate);
    RaceTrack* currentTrack();

    GameplayStates gameState = GameplayStates::Start;
    engine::Ref<engine::GameObject> playerObject_;
    engine::InterfaceRef<RaceCar> playerCar_;  // the car component of playerObject_
    int _carHealth = MAX_HEALTH;
    int nitroCounter = 0;
    bool loadingLevel_ = false;
    // "OnTimeEnded" goes out once per run (and once more after a continue).
    bool runEnded_ = false;
    float lastCheckpointGain_ = 0;
};

}  // namespace game
