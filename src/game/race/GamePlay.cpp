/*
 * Runs one race session: it loads the world's environment, creates and swaps the player car, and
 * keeps the race clock, nitro, magnet, coins and health. Events and direct calls set timers and
 * flags, and update counts them down and broadcasts the end when the time is gone. For most timers
 * -1 means off. A world change goes through LoadNewLevel, which clears the old world and starts a
 * routine that finishes over later frames. The clock and the car's health share one guard, so a
 * run ends once until something gives it time again.
 */
#include "game/race/GamePlay.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "engine/events/Events.h"
#include "game/base/GameEvents.h"
#include "game/base/GameSetup.h"
#include "game/base/SafeMath.h"
#include "game/base/TimeManager.h"
#include "game/camera/ReckonTimeEffect.h"
#include "game/camera/ShakeData.h"
#include "game/race/GameCore.h"
#include "game/track/LevelRoot.h"
#include "game/vehicles/EnemyData.h"

namespace game {

using engine::Delivery;
using Tessel::Vector3G;

void GamePlay::registerEvents(engine::EventTable& t) {
    t.on(GameEvents::ReactivatePlayer, &GamePlay::ReactivatePlayer);
    t.on(GameEvents::BackToDefaultCar, &GamePlay::BackToDefaultCar);
    t.on(GameEvents::RaceStarted, &GamePlay::RaceStarted);
    t.on(GameEvents::ActivateNitro, &GamePlay::ActivateNitro);
    t.on(GameEvents::OnInitGameplayTime, &GamePlay::OnInitGameplayTime);
    t.on(GameEvents::OnUpdateGameplayTime, &GamePlay::OnUpdateGameplayTime);
    t.on(GameEvents::OnBonusCollected, &GamePlay::OnBonusCollected);
    t.on(GameEvents::OnEquipBooster, &GamePlay::OnEquipBooster);
    t.on(GameEvents::OnNitroEnd, &GamePlay::OnNitroEnd);
    t.on(GameEvents::EndExtendGameplay, &GamePlay::EndExtendGameplay);
    t.on(GameEvents::OnGameover, &GamePlay::OnGameover);
}

// ---- lookups --------------------------------------------------------------------------------

engine::GameObject* GamePlay::levelRootObject() {
    LevelRoot* root = LevelRoot::Existing();
    return root ? &root->gameObject() : nullptr;
}

engine::GameObject* GamePlay::uiRootObject() {
    RacePages* p = pages.get();
    // RacePages is reached as a role, so a cross-cast finds the component behind it. A null role
    // gives a null component, and the result is then null too.
    auto* c = dynamic_cast<engine::Component*>(p);
    return c ? &c->gameObject() : nullptr;
}

TimeSource* GamePlay::masterSource() {
    TimeManager* tm = TimeManager::Instance();
    return tm ? &tm->MasterSource() : nullptr;
}

bool GamePlay::hudActive() {
    RacePages* p = pages.get();
    return p && p->IsHudActive();
}

// Returns the car component of the current player object. If the object is gone or inactive, a
// tagged one replaces it; if none is tagged, an inactive car is still returned.
RaceCar* GamePlay::Player() {
    engine::GameObject* o = playerObject_.get();
    if (!o || !o->activeInHierarchy()) {
        // Look the car up again whenever the reference is missing or inactive.
        if (engine::GameObject* tagged = engine().findWithTag("Player")) {
            playerObject_ = tagged;
            o = tagged;
        }
    }
    if (!o) return nullptr;
    engine::Component* c = playerCar_.component();
    // The cached component counts only while it sits on the current player object. After a car
    // swap it belongs to another object and is fetched again.
    if (!c || &c->gameObject() != o) playerCar_.set(o->getComponent<RaceCar>());
    return playerCar_.get();
}

engine::GameObject* GamePlay::MainCamera() {
    if (!cameraManager) cameraManager = engine().findWithTag("MainCamera");
    return cameraManager.get();
}

RaceTrack* GamePlay::currentTrack() {
    GameCore* core = GameCore::Instance();
    if (!core) return nullptr;
    // The track is looked up afresh by the world's name on each call, so a world change leaves no
    // stale pointer here.
    engine::GameObject* world = engine().find(core->TrackObjectName());
    return world ? world->getComponentInChildren<RaceTrack>(true) : nullptr;
}

void GamePlay::broadcastToLevelAndEnvironment(std::string_view event) {
    engine::broadcast(levelRootObject(), event);
    engine::broadcast(EnvironmentSceneGo.get(), event);
}

// ---- lifecycle ------------------------------------------------------------------------------

void GamePlay::awake() {
    if (engine::GameObject* tagged = engine().findWithTag("Player")) playerObject_ = tagged;
    initboosters.fill(false);
    if (!gameObject().getComponent<ReckonTimeEffect>()) {
        gameObject().addComponent<ReckonTimeEffect>();
    }
}

// ---- states ---------------------------------------------------------------------------------

void GamePlay::ChangeState(GameplayStates newState) {
    // Asking for the current state does nothing, so its broadcasts and sounds are not repeated.
    if (newState == gameState) return;
    // Leaving Paused releases the pause first, whatever the new state is. gameState still holds
    // the old value here and is replaced at the end of each case.
    if (gameState == GameplayStates::Paused) ResumeGameplay();
    switch (newState) {
        case GameplayStates::Start:
            // The game-over event goes out before the start events, so listeners finish the last
            // run before they begin the new one. The player car, switched off by Offgame or
            // ResetEnvironment, is active again before OnStartGame is sent.
            broadcastToLevelAndEnvironment(GameEvents::OnGameover);
            ReactivatePlayer();
            broadcastToLevelAndEnvironment(GameEvents::OnStartGame);
            engine::broadcast(levelRootObject(), GameEvents::ShiftPlayerForward);
            engine::broadcast(levelRootObject(), GameEvents::OnStartPlayerRun);
            gameState = GameplayStates::Start;
            break;
        case GameplayStates::Paused:
            // Only the warning sound is muted here; the clock is not stopped by this state change.
            // ResumeGameplay restores the volume.
            if (RaceSounds* s = sounds.get()) s->SetWarningVolume(0);
            gameState = GameplayStates::Paused;
            break;
        case GameplayStates::Racing:
            if (RaceStats* st = stats.get()) st->ResetScoreMultiplier();
            if (RaceTraffic* sp = spawnManager.get()) sp->SetNitroTrafficMultiplier(1);
            gameState = GameplayStates::Racing;
            break;
        case GameplayStates::GameOver:
            // The event is sent only on a change straight from Racing. The test works because
            // gameState is overwritten after it.
            if (gameState == GameplayStates::Racing) {
                broadcastToLevelAndEnvironment(GameEvents::OnGameover);
            }
            gameState = GameplayStates::GameOver;
            break;
        case GameplayStates::ReadyToRace:
            gameState = GameplayStates::ReadyToRace;
            break;
        case GameplayStates::Offgame:
            // Both timers are switched off so that update does not start the warning sound again
            // after it is stopped below.
            carNitroTimer = -1;
            blinkCarTimer = -1;
            if (RaceSounds* s = sounds.get()) {
                s->ResetIngameMusic();
                if (s->IsWarningPlaying()) s->StopWarning();
                s->PlayOffGameMusic();
            }
            broadcastToLevelAndEnvironment(GameEvents::OnGameover);
            if (engine::GameObject* p = playerObject_.get()) p->setActive(false);
            gameState = GameplayStates::Offgame;
            break;
    }
}

void GamePlay::ReactivatePlayer() {
    if (engine::GameObject* p = playerObject_.get()) p->setActive(true);
}

void GamePlay::ResetEnvironment() {
    broadcastToLevelAndEnvironment(GameEvents::OnGameover);
    if (engine::GameObject* p = playerObject_.get()) p->setActive(false);
}

void GamePlay::ResumeGameplay() {
    TimeSource* master = masterSource();
    // Without a counted pause there is nothing to undo, so the call is harmless when time already
    // runs. One call takes back one pause.
    if (!master || master->pauseCounter < 1) return;
    if (RaceSounds* s = sounds.get()) s->SetWarningVolume(1);
    master->Resume();
}

// ---- level loading --------------------------------------------------------------------------

void GamePlay::LoadNewLevel(bool preload) {
    if (loadingLevel_) {
        engine::Log::warning("GamePlay: a level is already loading; the new request is ignored");
        return;
    }
    GameCore* core = GameCore::Instance();
    const int previous = envLoadedId;
    envLoadedId = core ? core->CurrentWorld() : 0;
    if (previous == envLoadedId && !preload && EnvironmentSceneGo) {
        if (RaceBoosters* b = boosters.get()) b->OnLevelLoaded();
        return;
    }
    if (engine::GameObject* env = EnvironmentSceneGo.get()) {
        // The world's pools and the old track are cleared while the environment object still
        // exists; the object itself is destroyed last.
        if (RacePools* p = pools.get()) p->ClearWorldPools();
        if (core) {
            if (engine::GameObject* old = engine().find(core->previousWorldName)) {
                if (auto* track = old->getComponentInChildren<RaceTrack>(true)) {
                    track->DestroyAllFromScene();
                }
            }
        }
        engine().destroy(env);
        EnvironmentSceneGo.reset();
    }
    // Set before the routine starts, because LoadEnvironment clears it when the pools are ready.
    // If the routine cannot start, nobody else would clear it and later loads would all be
    // refused, so it is taken back below.
    loadingLevel_ = true;
    if (!startRoutine(LoadEnvironment(preload)).valid()) {
        loadingLevel_ = false;
        engine::Log::error("GamePlay: the level cannot load while the gameplay object is inactive");
    }
}

// On a preload the world object already exists, since GameCore::awake creates it before calling
// LoadNewLevel. On later loads this routine creates it. Both paths then find it by name, fill the
// pools and report that the level is ready.
engine::Routine GamePlay::LoadEnvironment(bool preload) {
    if (!preload) {
        // Unused resources go in one frame here; then the new world is made.
        co_await engine::NextFrame{};
        if (GameCore* core = GameCore::Instance()) core->CreateWorld(envLoadedId);
    }
    co_await engine::EndOfFrame{};
    const std::string name = GameCore::GAME_WORLD_PREFIX + std::to_string(envLoadedId);
    EnvironmentSceneGo = engine().find(name);
    if (!EnvironmentSceneGo) engine::Log::error("GamePlay: no environment object \"", name, "\"");

    GameSetup& setup = GameSetup::Instance();
    std::vector<PoolData> poolList;
    // The index is checked before the world list is read; an id outside it gets the default
    // traffic and no road barrier.
    if (envLoadedId >= 0 && envLoadedId < setup.WorldCount()) {
        const GameSetup::WorldInfo& world = setup.worldInfo[envLoadedId];
        // A world that lists no traffic prefabs of its own uses the default set.
        poolList.push_back(world.trafficPrefabs.obj_Prefab.empty() ? defaultTrafficSet
                                                                   : world.trafficPrefabs);
        if (world.includeRoadBlock) poolList.push_back(roadBarrier);
    } else {
        poolList.push_back(defaultTrafficSet);
    }
    if (RacePools* p = pools.get()) p->AddPools(poolList);
    // Cleared before the follow-up calls, so a level request made by one of them is not refused.
    loadingLevel_ = false;

    if (preload) {
        InitializeGameplay();
    } else if (RaceBoosters* b = boosters.get()) {
        b->OnLevelLoaded();
    }
}

void GamePlay::InitializeGameplay() {
    CreatePlayerCar();
    // Assigned directly and not through ChangeState, so the first entry to Offgame sends no
    // game-over event, plays no music and leaves the new car active.
    gameState = GameplayStates::Offgame;
    SetNitroCounter(0);
    checkpointCounter = 0;
    nitroRatio = -1;
    cameraManager = engine().findWithTag("MainCamera");
}

// ---- the player car -------------------------------------------------------------------------

engine::GameObject* GamePlay::instantiateCar(engine::GameObject* carTemplate) {
    if (!carTemplate) {
        engine::Log::error("GamePlay: no car template to create the player car from");
        return nullptr;
    }
    engine::GameObject* root = levelRootObject();
    if (!root)
        engine::Log::warning("GamePlay: no level root; the player car goes to the scene root");
    engine::GameObject& car = engine().instantiate(*carTemplate, root);
    // The new car must not carry the "Player" tag yet, or ChangePlayerCar could find it when it
    // looks for the old car.
    car.setTag("Untagged");
    return &car;
}

void GamePlay::CreatePlayerCar() {
    if (engine::GameObject* car = instantiateCar(car1.get())) ChangePlayerCar(*car, Vector3G::zero);
}

void GamePlay::CreatePlayerCarByRef(engine::GameObject* selectedCar) {
    // Remembered so that a later OnChangeCarEvent rebuilds this car and not car1.
    carSelectedRef = selectedCar;
    if (engine::GameObject* car = instantiateCar(selectedCar))
        ChangePlayerCar(*car, Vector3G::zero);
}

void GamePlay::OnChangeCarEvent(const Vector3G& fakeCarPosition) {
    // Cleared before the swap, so ChangePlayerCar does not switch the magnet effect on for the new
    // car.
    isMagnetActive = false;
    engine::GameObject* tpl = carSelectedRef ? carSelectedRef.get() : car1.get();
    if (engine::GameObject* car = instantiateCar(tpl)) ChangePlayerCar(*car, fakeCarPosition);
}

// Replaces the player car in a fixed order: read the old car's state, retire it, activate the new
// one, hand the state over, destroy the old one, then tell the track, the level and the pages. A
// zero fakeCarPosition means that the new car takes the old car's place.
void GamePlay::ChangePlayerCar(engine::GameObject& newCar, const Vector3G& fakeCarPosition) {
    engine::Ref<engine::GameObject> newRef(newCar);
    // The old car: the one tagged "Player", or the one we last made (it may be inactive).
    engine::GameObject* old = engine().findWithTag("Player");
    // A tag search may miss an inactive car, so the last known player object serves as fallback,
    // unless it is the new car itself.
    if (!old && playerObject_ && playerObject_.get() != &newCar) old = playerObject_.get();
    RaceCar* oldCar = old ? old->getComponent<RaceCar>() : nullptr;
    RaceCar* car = newCar.getComponent<RaceCar>();

    // Without an old car (the first one) the new one starts from its own defaults.
    const bool oldShield = oldCar && oldCar->IsShieldOn();
    const bool oldDead = oldCar && oldCar->IsDead();
    const bool oldNitro = oldCar && oldCar->IsNitroOn();
    const bool oldStopping = oldCar && oldCar->IsStopping();
    const Vector3G oldVelocity = oldCar ? oldCar->BodyVelocity() : Vector3G::zero;
    const float oldForward = oldVelocity.z;
    const float oldMaxSpeed = oldCar ? oldCar->MaxSpeed() : (car ? car->MaxSpeed() : 0.0f);
    const Vector3G oldStart = oldCar ? oldCar->StartPosition() : Vector3G::zero;
    // The first car starts in the middle lane: with eleven lanes, 11 / 2 gives index 5, with five
    // lanes on each side.
    const int oldLane = oldCar ? oldCar->CurrentLane() : GameCore::kPlayerLaneCount / 2;
    const Vector3G oldPosition = old ? old->transform().position() : newCar.transform().position();

    if (old) {
        // The old car gives up the tag before the new one takes it, so a search for "Player"
        // cannot find two cars.
        old->setActive(false);
        old->setTag("Untagged");
    }
    newCar.setTag("Player");
    newCar.setName("Player");
    newCar.setActive(true);
    // newRef notices the destruction where the plain reference would dangle. Nothing below may
    // touch newCar without this test.
    if (!newRef) return;  // the car's own activation destroyed it
    playerObject_ = &newCar;
    car = newCar.getComponent<RaceCar>();

    const bool hud = hudActive();
    Vector3G velocity = Vector3G::zero;
    // With an explicit position the new car also takes over the old velocity. Otherwise it stands
    // where the old car was and gets kCarChangeSpeed forward, but only if that car was alive and
    // not stopping and the HUD is active; in other cases it starts at rest.
    if (!(fakeCarPosition == Vector3G::zero)) {
        newCar.transform().setPosition(fakeCarPosition);
        velocity = oldVelocity;
    } else {
        if (oldCar && !oldDead && !oldStopping && hud)
            velocity = Vector3G::forward * kCarChangeSpeed;
        newCar.transform().setPosition(oldPosition);
    }
    if (car) car->Reset(oldMaxSpeed, velocity, oldStart, oldLane);
    if (old) {
        // Hit sparks still playing on the old car belong to their pool, not to the car.
        if (RacePools* p = pools.get()) p->ReturnEffectsOf(*old);
        engine().destroy(old);
    }

    // The track takes the new car only after its position and speed are set and the old car is
    // gone.
    if (RaceTrack* track = currentTrack()) track->TakeRunner(newCar, hud);
    engine::broadcast(levelRootObject(), GameEvents::OnChangePlayerCar);
    if (RacePages* p = pages.get()) p->RefreshPlayerReferences();

    // During play the running effects pass to the new car: shield, magnet and nitro. Outside play
    // the dead and stopping flags pass instead, with the old forward speed.
    if (gameplaystarted) {
        engine::send(&newCar, GameEvents::OnChangePlayerEffect);
        engine::send(&newCar, GameEvents::OnShieldActive, oldShield);
        if (isMagnetActive) engine::send(&newCar, GameEvents::ActivateMagnetFx, true);
        if (oldNitro && car) car->RestartNitroOnFirstFrame();
    } else if (car) {
        car->SetDeadAndStopping(oldDead, oldStopping, oldForward);
        if (gameplayTime <= 0 && fakeCarPosition == Vector3G::zero && hud) car->ResumeStopping();
    }
}

void GamePlay::BackToDefaultCar() {
    if (RaceSounds* s = sounds.get()) {
        s->StopWarning();
        s->PlayGeneralGameSound(GeneralGameSounds::BackFromBoost);
    }
    // Ends the special car's countdown, so update does not start the warning again after the swap.
    carNitroTimer = -1;
    OnChangeCarEvent(Vector3G::zero);
    // Read after the swap, because OnChangeCarEvent has replaced the player object.
    engine::GameObject* car = playerObject_.get();
    if (!car) return;
    // With time left the returned car gets collision protection, since the race goes on. With the
    // clock at zero it is only set down at height 0.
    if (gameplayTime > 0) {
        engine::send(car, GameEvents::OnCollisionProtectionActivation, true);
    } else {
        Vector3G p = car->transform().position();
        p.y = 0;
        car->transform().setPosition(p);
    }
}

void GamePlay::StartReadyGoSequence() {
    if (RaceCar* car = Player()) car->LimitStartSpeed();
    if (RacePages* p = pages.get()) p->StartReadyRoutine();
    if (RaceBoosters* b = boosters.get()) b->EquipBoosters();
    if (RaceTraffic* sp = spawnManager.get()) sp->SpawnTrafficRandomly(0, 4, 72);
}

void GamePlay::SpawnPoliceCar() {
    const EnemyData police{ObjectType::Police, EnterStyle::FromBehind, 1};
    engine::broadcast(levelRootObject(), GameEvents::ActivatePolice, police);
}

bool GamePlay::IsInWrongDirection(int currentLane) {
    // Lanes 0 to 2 are never the wrong side. From lane 3 up the answer depends on the traffic
    // rule: true for two-way traffic, false for the others.
    if (currentLane <= 2) return false;
    // A question: it must not bring a world core into a scene that has none.
    GameCore* core = GameCore::Existing();
    return core && core->EffectiveTrafficDirection() == TrafficDirection::TwoWay;
}

void GamePlay::OnSaveMeHelpingHandPressed(float extraTime) {
    // One second is added to the granted time: 10 gives 11. The freeze is switched off as well, so
    // the clock runs from the next update.
    gameplayTime = extraTime + 1;
    freezeGameplayTimeTimer = -1;
    endingTimePlayed = false;
    gameplaystarted = true;
    // Reopens the end guard; without this the continued run could not report its end a second
    // time.
    runEnded_ = false;
    // A continue bought after the car was wrecked must give it a car that can drive.
    SetCarHealth(MAX_HEALTH);
    engine::GameObject* car = playerObject_.get();
    engine::send(car, GameEvents::OnStartRunning);
    engine::broadcast(levelRootObject(), GameEvents::PlayerIsResurrected);
    if (RaceCar* c = Player()) c->KeepSpeedFor(2);
    // The run goes on: it can be paused again.
    if (RaceHud* h = hud.get()) h->SetPauseButtonInteractable(true);
}

// ---- clock and scoring ----------------------------------------------------------------------

void GamePlay::SetCoinsCollected(int coins) {
    coinsForSession = std::max(0, coins);
    if (RaceHud* h = hud.get()) h->ShowCoins(coinsForSession);
}

void GamePlay::OnCoinsForCollision(const Vector3G& /*worldPos*/, int howManyCoins,
                                   bool /*waterfallEffect*/) {
    // The product is formed in long long before the saturating add, so a large reward cannot
    // overflow int on the way.
    SetCoinsCollected(
        saturatingAdd(coinsForSession, static_cast<long long>(howManyCoins) * moneyMultiplier));
}

void GamePlay::SetCarHealth(int health) {
    const int before = _carHealth;
    _carHealth = std::max(health, 0);
    if (RaceHud* h = hud.get()) h->ShowHealth(_carHealth);
    // Only the step from above zero to zero finishes the game. Going from 1 to -3 is stored as 0
    // and ends it; another hit at 0 does not, and neither does a refill.
    if (before > 0 && _carHealth == 0) FinishGame();
}

void GamePlay::SetNitroCounter(int count) {
    nitroCounter = std::max(count, 0);
    // The count is stored even while the HUD is hidden; only its display is skipped.
    if (hudActive()) {
        if (RaceHud* h = hud.get()) h->ShowNitroCount(nitroCounter);
    }
}

void GamePlay::OnInitGameplayTime() {
    SetCarHealth(MAX_HEALTH);
    saveMeCounter = 0;
    SetCoinsCollected(0);
    scoreForSession = 0;
    RaceCar* car = Player();
    // A car that has covered no distance, or no car at all, means a fresh run. Otherwise the
    // checkpoint count, the special car's timers and the statistics are kept.
    const bool newRun = !car || car->Distance() == 0;
    if (newRun) {
        checkpointCounter = 0;
        carNitroTimer = -1;
        blinkCarTimer = -1;
        if (RaceStats* st = stats.get()) st->Restart();
    }
    moneyMultiplier = 1;
    expMultiplier = 1;
    boosterMoreCheckpointTimeSeconds = 1;
    // The clock stands still until this timer drops below zero in update.
    freezeGameplayTimeTimer = kFreezeSeconds;
    const float start = checkpointTimeList.empty() ? 0.0f : checkpointTimeList[0];
    checkpointShowTime = start;
    gameplayTime = start;
    endingTimePlayed = false;
    if (newRun) checkpointCounter += 1;
    isMagnetActive = false;
    if (RaceSounds* s = sounds.get()) s->StopWarning();
}

void GamePlay::RaceStarted() {
    gameplaystarted = true;
    runEnded_ = false;
    if (RaceHud* h = hud.get()) h->SetPauseButtonInteractable(true);
    SetNitroCounter(0);
    checkpointCounter = 0;
    nitroRatio = -1;
    freezeGameplayTimeTimer = kFreezeSeconds;
    // Sets the clock to the first list entry and the checkpoint counter from 0 to 1, so the first
    // checkpoint passed adds the second entry.
    OnResetGameplayTime();
    initGameplayTime = gameplayTime;
    // The start boosters come after the resets above, which would otherwise wipe the nitro ratio
    // again. Each flag is cleared once used, so it serves one race.
    if (startWithNitro) {
        ActivateNitro();
        startWithNitro = false;
    }
    if (startWithMagnet) {
        isMagnetActive = true;
        magnetBonusTimer = kMagnetBoosterSeconds;
        engine::send(playerObject_.get(), GameEvents::ActivateMagnetFx, true);
        startWithMagnet = false;
    }
    GameCore* core = GameCore::Instance();
    if (core && core->EffectiveTrafficDirection() == TrafficDirection::OneOnOne) SpawnPoliceCar();
}

void GamePlay::OnResetGameplayTime() {
    // Called first for its flags and counter only. It copies the old gameplayTime into the start
    // and display times, so all three are overwritten below.
    OnUpdateGameplayTime(true);
    gameplaystarted = true;
    const float start = checkpointTimeList.empty() ? 0.0f : checkpointTimeList[0];
    gameplayTime = start;
    checkpointShowTime = start;
    initGameplayTime = start;
}

// Grants the time for a checkpoint; justStarted skips the grant but keeps the rest. The fraction
// of the remaining time is dropped. With 7.8 seconds left, a list entry of 20 and a booster value
// of 1, the clock becomes 7 + 20 + 1 = 28.
void GamePlay::OnUpdateGameplayTime(bool justStarted) {
    if (!justStarted) {
        const int k = checkpointCounter;
        const int n = static_cast<int>(checkpointTimeList.size());
        const float remaining = std::trunc(gameplayTime);
        if (k < n) {
            gameplayTime =
                boosterMoreCheckpointTimeSeconds + remaining + std::trunc(checkpointTimeList[k]);
        } else {
            // Past the end of the list the gain shrinks with each checkpoint down to a floor. With
            // an initial 15, a decrease of 2 and a minimum of 8, the second checkpoint beyond the
            // first such one adds 11, and the fifth adds 8, since 5 is under the floor.
            const float added =
                std::max(std::trunc(checkpointInitTime - checkpointDecreaseTime * (k - n)),
                         std::trunc(checkpointMinTime));
            gameplayTime = boosterMoreCheckpointTimeSeconds + added + remaining;
        }
        // The gain includes the booster value but not the time that was left: 21 in a case of 28
        // with 7 remaining.
        lastCheckpointGain_ = gameplayTime - remaining;
    }
    freezeGameplayTimeTimer = kFreezeSeconds;
    initGameplayTime = gameplayTime;
    checkpointShowTime = gameplayTime;
    endingTimePlayed = false;
    checkpointCounter += 1;
    gameplaystarted = true;
    wasgameplaystarted = true;
    // Time again: the run can end again, by the clock or by the car.
    runEnded_ = false;
}

// Advances four independent countdowns: the race clock, the special car's time, the nitro ratio
// and the magnet. They use the master time source, so without one dt is 0 and nothing runs down.
void GamePlay::update() {
    TimeSource* master = masterSource();
    const float dt = master ? master->DeltaTime() : 0.0f;
    RaceCar* car = Player();

    // A dead car stops the clock and its freeze timer, but not the countdowns further down.
    if (gameplaystarted && !(car && car->IsDead())) {
        // Tested before the freeze timer is reduced at the end of the block, so the clock starts
        // to fall in the update after the freeze runs out.
        if (freezeGameplayTimeTimer < 0) gameplayTime -= dt;
        gameplayTime = std::max(0.0f, gameplayTime);
        if (gameplayTime < kEndingTimeSeconds && !endingTimePlayed) {
            endingTimePlayed = true;
            if (RaceSounds* s = sounds.get()) s->PlayEndingTimeSound();
        }
        const bool inNitro = IsNitroActive() || (car && car->IsNitroOn());
        // Nitro postpones the end: the clock waits at zero until it is over. A run that was only
        // extended by ExtendGameplay does not end here either; EndExtendGameplay stops it.
        if (gameplayTime <= 0 && wasgameplaystarted && !inNitro) {
            gameplaystarted = false;
            broadcastRunEnd("time");
        }
        if (freezeGameplayTimeTimer >= 0) freezeGameplayTimeTimer -= dt;
    }

    if (carNitroTimer >= 0) {
        carNitroTimer -= dt;
        if (carNitroTimer < kWarningSeconds) {
            blinkCarTimer -= dt;
            // The warning is started only when it is not already playing, so it does not restart
            // on each update of the last seconds.
            if (RaceSounds* s = sounds.get(); s && !s->IsWarningPlaying()) {
                s->SetWarningVolume(1);
                s->PlayWarning();
            }
            if (blinkCarTimer < 0) blinkCarTimer = kWarningTick;
        }
        // Set to exactly -1 again, so the block is skipped until the next activation.
        if (carNitroTimer < 0) {
            carNitroTimer = -1;
            if (RaceSounds* s = sounds.get()) s->StopWarning();
        }
    }

    if (nitroRatio >= 0) {
        if (RaceHud* h = hud.get()) h->ShowNitroRatio(nitroRatio);
        // The ratio falls from 1 to 0 over nitroDur seconds. With a duration of 5 and a dt of 0.02
        // each update takes away 0.004.
        nitroRatio -= dt / nitroDur;
        engine::GameObject* p = playerObject_.get();
        engine::send(p, GameEvents::OnNitroUpdate, nitroRatio, Delivery::Silent);
        // Traffic returns to its normal multiplier in the second half of the nitro, before the
        // effect itself is over.
        if (nitroRatio < 0.5f) {
            if (RaceTraffic* sp = spawnManager.get()) sp->SetNitroTrafficMultiplier(1);
        }
        if (nitroRatio <= 0) {
            // Switched off before the end messages go out, so their receivers already see the
            // nitro as finished.
            nitroRatio = -1;
            const float forward = p ? p->transform().position().z : 0.0f;
            engine::send(&gameObject(), GameEvents::RestoreDistancesForSpecialCar, forward);
            engine::send(p, GameEvents::OnNitroActive, false, Delivery::Silent);
            if (RaceHud* h = hud.get()) h->ShowNitroDisplay(false);
            engine::send(p, GameEvents::ActivateBlink, true);
        }
    }

    if (magnetBonusTimer >= 0) {
        magnetBonusTimer -= dt;
        // The final message is sent once, on the update in which the timer crosses zero.
        if (magnetBonusTimer < 0) {
            engine::send(playerObject_.get(), GameEvents::ActivateMagnetFx, false,
                         Delivery::Silent);
            magnetBonusTimer = -1;
            isMagnetActive = false;
        }
    }
}

void GamePlay::broadcastRunEnd(const char* why) {
    if (runEnded_) return;
    // Set before the broadcasts, so a listener that ends the run again returns at once.
    // RaceStarted, a checkpoint or a bought continue opens the guard again.
    runEnded_ = true;
    engine::Log::info("Run over (", why, ")");
    engine::broadcast(levelRootObject(), GameEvents::OnTimeEnded);
    engine::broadcast(uiRootObject(), GameEvents::OnTimeEnded);
}

void GamePlay::FinishGame() {
    // The clock is stopped first; otherwise update would go on counting for a wrecked run.
    gameplaystarted = false;
    broadcastRunEnd("health");
}

void GamePlay::OnBonusCollected(const BonusData& bonData) {
    RaceCar* car = Player();
    // A wrecked car collects nothing: no coins, no mission progress and no sound.
    if (car && car->IsDead()) return;
    RaceMissions* m = missions.get();
    switch (bonData.type) {
        case ObjectType::BonusCoin:
        case ObjectType::BonusCoinSpecial:
            SetCoinsCollected(saturatingAdd(
                coinsForSession, static_cast<long long>(moneyMultiplier) * bonData.coinsToGain));
            if (m) {
                m->RegisterMissionEvent(bonData.type == ObjectType::BonusCoin
                                            ? MissionType::CollectCoins
                                            : MissionType::CollectSpecialCoins);
            }
            break;
        case ObjectType::BonusMagnet:
            isMagnetActive = true;
            magnetBonusTimer = kMagnetPickupSeconds;
            engine::send(playerObject_.get(), GameEvents::ActivateMagnetFx, true);
            if (m) m->RegisterMissionEvent(MissionType::CollectMagnet);
            break;
        case ObjectType::BonusShield:
            engine::send(playerObject_.get(), GameEvents::OnShieldActive, true);
            if (m) m->RegisterMissionEvent(MissionType::CollectShield);
            break;
        case ObjectType::BonusNitro:
            // A pickup only adds to the stock; ActivateNitroBooster spends it later.
            SetNitroCounter(saturatingAdd(nitroCounter, 1));
            if (m) m->RegisterMissionEvent(MissionType::CollectNitro);
            break;
        // Other types change no counter here but still reach the sound call below.
        default:
            break;
    }
    if (RaceSounds* s = sounds.get()) s->PlayBonusCollected(bonData.type);
}

void GamePlay::ActivateNitroBooster() {
    // Refused while nitro runs or the stock is empty, so a press cannot waste one. The cost is
    // paid here and not in ActivateNitro, which is why the start booster and the event need no
    // stock.
    if (IsNitroActive() || nitroCounter < 1) return;
    if (RaceMissions* m = missions.get()) m->RegisterMissionEvent(MissionType::ActivateNitro);
    SetNitroCounter(nitroCounter - 1);
    if (RaceSounds* s = sounds.get()) s->PlaySFX(SFXType::Nitro);
    ActivateNitro();
}

void GamePlay::ActivateNitro() {
    carNitroTimer = nitroDur;
    // Nitro may be activated while the clock is stopped. Gameplay is then switched on for its
    // duration, and ExtendGameplay records that it was not running before.
    ExtendGameplay();
    nitroRatio = 1;
    if (RaceHud* h = hud.get()) h->ShowNitroDisplay(true);
    engine::send(playerObject_.get(), GameEvents::OnNitroActive, true, Delivery::Silent);
    engine::send(MainCamera(), GameEvents::StartShakeCamera, ShakeData{nitroDur, 0.4f, 0.5f});
    if (RaceTraffic* sp = spawnManager.get())
        sp->SetNitroTrafficMultiplier(kNitroTrafficMultiplier);
}

void GamePlay::ExtendGameplay() {
    if (!gameplaystarted) {
        gameplaystarted = true;
        // False marks play that exists only through the extension. It keeps update from ending the
        // run by time and lets EndExtendGameplay switch play off again. A run already in progress
        // leaves the flag alone.
        wasgameplaystarted = false;
    }
}

void GamePlay::EndExtendGameplay() {
    if (!wasgameplaystarted) gameplaystarted = false;
}

void GamePlay::OnNitroEnd() {
    // update then skips its nitro block, so the end messages sent there do not follow.
    nitroRatio = -1;
}

void GamePlay::OnEquipBooster(BoosterType type) {
    switch (type) {
        case BoosterType::Nitro:
            // The nitro and magnet choices wait as flags until RaceStarted uses them.
            startWithNitro = true;
            break;
        case BoosterType::StartMagnet:
            startWithMagnet = true;
            break;
        case BoosterType::DoubleCoins:
            // The multipliers act at once, but OnInitGameplayTime sets them back to 1, so boosters
            // must be equipped after it.
            moneyMultiplier = 2;
            break;
        case BoosterType::DoubleExp:
            expMultiplier = 2;
            break;
        case BoosterType::Shield:
            break;  // the car handles it
    }
}

void GamePlay::OnGameover() {
    // Unused nitro does not carry over to the next run.
    SetNitroCounter(0);
    gameplaystarted = false;
    nitroRatio = -1;
    if (RaceSounds* s = sounds.get()) s->StopEndingTimeSound();
}

void GamePlay::ResetRunParameter() {
    backwashCounter = 0;
    maxCombo = 0;
    hitsCounter = 0;
    initboosters.fill(false);
}

void GamePlay::UpdateRunParameter(RunParameters parameter, int value) {
    switch (parameter) {
        case RunParameters::Backwash:
            backwashCounter = saturatingAdd(backwashCounter, value);
            break;
        case RunParameters::MaxCombo:
            // Keeps the best value and not a sum: 5 followed by 3 stays 5. The other two counters
            // add up and stop at the limit of int.
            maxCombo = std::max(maxCombo, value);
            break;
        case RunParameters::HitsCount:
            hitsCounter = saturatingAdd(hitsCounter, value);
            break;
        case RunParameters::Booster:
            // The value is an index into initboosters here, so anything outside the array is
            // ignored.
            if (value >= 0 && value < kBoosterTypeCount) initboosters[value] = true;
            break;
    }
}

}  // namespace game
