// Small stand-ins that record what the race controller asks of the parts it talks to, and a
// recorder of named events, all writing into one journal so that order can be checked.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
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
#include "game/base/links/RaceWorld.h"
#include "game/camera/ShakeData.h"
#include "game/vehicles/EnemyData.h"
#include "support/EngineFixture.h"

namespace race_fakes {

using testing_support::Journal;

// Records, as "label:Event", every event of the list below that reaches its object.
inline constexpr std::array<std::string_view, 14> kRecordedEvents = {
    game::GameEvents::OnGameover,
    game::GameEvents::OnStartGame,
    game::GameEvents::ShiftPlayerForward,
    game::GameEvents::OnStartPlayerRun,
    game::GameEvents::OnTimeEnded,
    game::GameEvents::OnChangePlayerCar,
    game::GameEvents::ActivatePolice,
    game::GameEvents::PlayerIsResurrected,
    game::GameEvents::RestoreDistancesForSpecialCar,
    game::GameEvents::OnStartRunning,
    game::GameEvents::OnChangePlayerEffect,
    game::GameEvents::OnPause,
    game::GameEvents::OnResume,
    game::GameEvents::OnCollisionProtectionActivation};

// Gives each entry of kRecordedEvents its own handler, because a handler gets no event name when
// it is called; the index compiled into it supplies the name. The array's size is written out as
// 14: one name more does not compile, and one fewer leaves an empty name that is registered as
// well.
class Recorder : public engine::Component {
  public:
    Recorder(Journal* j, std::string l) : journal(j), label(std::move(l)) {}
    // Not owned, and used without a null check, here as in the fakes below, so the journal has to
    // outlive the components that write to it.
    Journal* journal;
    std::string label;

    static void registerEvents(engine::EventTable& t) {
        registerAll(t, std::make_index_sequence<kRecordedEvents.size()>{});
    }

  private:
    // One instance exists per index, so record<0> writes the label followed by :OnGameover's event
    // name, the first in the list.
    template <size_t I>
    void record() {
        // The name is a string_view, which has to become a string before it can be appended with
        // +.
        journal->add(label + ":" + std::string(kRecordedEvents[I]));
    }
    // The unnamed argument exists only so that the indices can be deduced; the fold then registers
    // the handlers in the order of the array.
    template <size_t... I>
    static void registerAll(engine::EventTable& t, std::index_sequence<I...>) {
        (t.on(kRecordedEvents[I], &Recorder::record<I>), ...);
    }
};

// The player's car as the race controller sees it. The first group of fields is what the queries
// answer and is set by the test; the second keeps what the controller passed in. The two are
// mostly separate, so being told something does not change the answers, except for the velocity in
// Reset and the nitro flag in onNitro.
class FakeCar : public engine::Component, public game::RaceCar {
  public:
    explicit FakeCar(Journal* j) : journal(j) {}
    Journal* journal;
    bool dead = false, shield = false, nitro = false, stopping = false;
    float maxSpeed = 80, distance = 0;
    Tessel::Vector3G velocity = Tessel::Vector3G::zero;
    Tessel::Vector3G startPosition = Tessel::Vector3G::zero;
    int lane = 5;
    // What it was told.
    bool wasReset = false;
    // The -1 values here and below mark a Reset that has not happened, so a test can tell a reset
    // to zero from no reset at all.
    float resetMaxSpeed = -1;
    Tessel::Vector3G resetVelocity{-1, -1, -1};
    Tessel::Vector3G resetStart{-1, -1, -1};
    int resetLane = -1;
    bool startLimited = false, stoppingResumed = false, nitroRestart = false;
    float keptSpeedFor = 0;
    bool carriedDead = false, carriedStopping = false;
    float carriedForward = 0;

    bool IsDead() const override { return dead; }
    bool IsShieldOn() const override { return shield; }
    bool IsNitroOn() const override { return nitro; }
    bool IsStopping() const override { return stopping; }
    float MaxSpeed() const override { return maxSpeed; }
    Tessel::Vector3G BodyVelocity() const override { return velocity; }
    Tessel::Vector3G StartPosition() const override { return startPosition; }
    int CurrentLane() const override { return lane; }
    float Distance() const override { return distance; }
    // Only the velocity feeds back into the car: BodyVelocity returns the new value afterwards,
    // while MaxSpeed, StartPosition and CurrentLane keep answering what the test set.
    void Reset(float ms, const Tessel::Vector3G& v, const Tessel::Vector3G& s, int l) override {
        wasReset = true;
        resetMaxSpeed = ms;
        resetVelocity = v;
        resetStart = s;
        resetLane = l;
        velocity = v;
    }
    void LimitStartSpeed() override { startLimited = true; }
    // Kept apart from dead and stopping, so IsDead and IsStopping do not change; a test compares
    // the carried values instead.
    void SetDeadAndStopping(bool d, bool s, float f) override {
        carriedDead = d;
        carriedStopping = s;
        carriedForward = f;
    }
    void ResumeStopping() override { stoppingResumed = true; }
    void RestartNitroOnFirstFrame() override { nitroRestart = true; }
    void KeepSpeedFor(float s) override { keptSpeedFor = s; }

    static void registerEvents(engine::EventTable& t) {
        t.on(game::GameEvents::OnShieldActive, &FakeCar::onShield);
        t.on(game::GameEvents::ActivateMagnetFx, &FakeCar::onMagnet);
        t.on(game::GameEvents::OnNitroActive, &FakeCar::onNitro);
        t.on(game::GameEvents::ActivateBlink, &FakeCar::onBlink);
        t.on(game::GameEvents::OnStartGame, &FakeCar::onStartGame);
    }
    // Writes car:OnShieldActive(1) or car:OnShieldActive(0). The shield flag is left alone, so
    // IsShieldOn still gives the test's value.
    void onShield(bool on) {
        journal->add(std::string("car:OnShieldActive(") + (on ? "1)" : "0)"));
    }
    void onMagnet(bool on) {
        journal->add(std::string("car:ActivateMagnetFx(") + (on ? "1)" : "0)"));
    }
    // Unlike the shield handler this one also updates the flag, so IsNitroOn follows the events
    // that reach the car.
    void onNitro(bool on) {
        nitro = on;
        journal->add(std::string("car:OnNitroActive(") + (on ? "1)" : "0)"));
    }
    void onBlink(bool on) { journal->add(std::string("car:ActivateBlink(") + (on ? "1)" : "0)")); }
    // Notes whether the car was active in the hierarchy at the moment the event arrived, which
    // lets a test check that it was switched on before the start.
    void onStartGame() {
        journal->add(std::string("car:OnStartGame active=") +
                     (gameObject().activeInHierarchy() ? "1" : "0"));
    }
};

class FakeCamera : public engine::Component {
  public:
    explicit FakeCamera(Journal* j) : journal(j) {}
    Journal* journal;
    game::ShakeData lastShake;
    static void registerEvents(engine::EventTable& t) {
        t.on(game::GameEvents::StartShakeCamera, &FakeCamera::shake);
    }
    // The journal gets only the event's name for the order; the shake itself is copied, so its
    // values can be checked after the event is over. A later shake replaces it.
    void shake(const game::ShakeData& d) {
        lastShake = d;
        journal->add("camera:StartShakeCamera");
    }
};

class FakeTraffic : public engine::Component, public game::RaceTraffic {
  public:
    using Roles = engine::RoleList<game::RaceTraffic>;

  public:
    explicit FakeTraffic(Journal* j) : journal(j) {}
    Journal* journal;
    // Stays at -1 until a multiplier is set.
    float multiplier = -1;
    void SetNitroTrafficMultiplier(float m) override {
        multiplier = m;
        // to_string prints a float with six decimals, so 1.5 is journalled as
        // traffic:multiplier(1.500000), and expected lines have to be written that way.
        journal->add("traffic:multiplier(" + std::to_string(m) + ")");
    }
    void SpawnTrafficRandomly(int a, int b, int c) override {
        journal->add("traffic:spawn(" + std::to_string(a) + "," + std::to_string(b) + "," +
                     std::to_string(c) + ")");
    }
};

// Records the traffic between the race and the pools without pooling anything. Objects handed back
// are neither hidden nor destroyed here; only their names are kept, as copies that stay readable
// after the object is gone.
class FakePools : public engine::Component, public game::RacePools {
  public:
    using Roles = engine::RoleList<game::RacePools>;

  public:
    explicit FakePools(Journal* j) : journal(j) {}
    Journal* journal;
    // Holds the list of the last AddPools call only; the journal line gives just its size.
    std::vector<game::PoolData> added;
    void ClearWorldPools() override { journal->add("pools:clear"); }
    void AddPools(const std::vector<game::PoolData>& p) override {
        added = p;
        journal->add("pools:add(" + std::to_string(p.size()) + ")");
    }
    // Nothing is ever handed out, so code that asks this fake for an object has to cope with a
    // null pointer.
    engine::GameObject* RequestObject(game::ObjectType) override { return nullptr; }
    // Names and types of what came back, in order (not journalled: races return a lot).
    std::vector<std::pair<std::string, game::ObjectType>> returned;
    void NotifyDestroyingParent(engine::GameObject& o, game::ObjectType type) override {
        returned.emplace_back(o.name(), type);
    }
    // Leaves no trace, like the two effect calls below, so a test cannot tell from this fake
    // whether they were made.
    void NotifyDestroyingExplosion(engine::GameObject*) override {}
    void ReturnEffectsOf(engine::GameObject& o) override { effectsBackFrom.push_back(o.name()); }
    std::vector<std::string> effectsBackFrom;
    void RequestEffectInPoint(const Tessel::Vector3G&, const Tessel::Vector3G&,
                              game::ObjectType) override {}
    void EffectFinshed(engine::GameObject&) override {}
};

class FakeTrack : public engine::Component, public game::RaceTrack {
  public:
    explicit FakeTrack(Journal* j) : journal(j) {}
    Journal* journal;
    void DestroyAllFromScene() override { journal->add("track:destroyAll"); }
    void TakeRunner(engine::GameObject& car, bool run) override {
        // A car named Car gives track:runner(Car,run) when it is to run and track:runner(Car) when
        // it is not.
        journal->add("track:runner(" + car.name() + (run ? ",run)" : ")"));
    }
};

class FakePages : public engine::Component, public game::RacePages {
  public:
    using Roles = engine::RoleList<game::RacePages>;

  public:
    explicit FakePages(Journal* j) : journal(j) {}
    Journal* journal;
    // Changed only by the test; none of the calls below switch it.
    bool hudActive = false;
    void RefreshPlayerReferences() override { journal->add("pages:refresh"); }
    void StartReadyRoutine() override { journal->add("pages:ready"); }
    void UpdateCoinsCount() override { journal->add("pages:coins"); }
    bool IsHudActive() const override { return hudActive; }
};

// Keeps the last value shown for each display and has no journal, so neither the order of the
// calls nor their number can be checked here.
class FakeHud : public engine::Component, public game::RaceHud {
  public:
    using Roles = engine::RoleList<game::RaceHud>;

  public:
    // Negative starting values mean nothing has been shown yet, since a shown zero is a real
    // value. The flags below have no such mark: false can also mean that no call came.
    int coins = -1, health = -1, nitroCount = -1;
    float nitroRatio = -2;
    bool nitroDisplay = false, pauseInteractable = false;
    void ShowCoins(int c) override { coins = c; }
    void ShowHealth(int h) override { health = h; }
    void ShowNitroRatio(float r) override { nitroRatio = r; }
    void ShowNitroDisplay(bool on) override { nitroDisplay = on; }
    void ShowNitroCount(int c) override { nitroCount = c; }
    void SetPauseButtonInteractable(bool i) override { pauseInteractable = i; }
};

// Journals most requests and answers the queries from plain fields. The clip name set for the race
// and the start and stop of the warning go only into fields, so their order against other sounds
// is not visible in the journal.
class FakeSounds : public engine::Component, public game::RaceSounds {
  public:
    using Roles = engine::RoleList<game::RaceSounds>;

  public:
    explicit FakeSounds(Journal* j) : journal(j) {}
    Journal* journal;
    bool warningPlaying = false;
    float warningVolume = -1;
    int endingTimeStarts = 0;
    void ResetIngameMusic() override { journal->add("sounds:resetRaceMusic"); }
    void PlayOffGameMusic() override { journal->add("sounds:offgameMusic"); }
    void PlayEndingTimeSound() override {
        ++endingTimeStarts;
        journal->add("sounds:endingTime");
    }
    void StopEndingTimeSound() override { journal->add("sounds:stopEndingTime"); }
    void PlayBonusCollected(game::ObjectType t) override {
        journal->add("sounds:pickup(" + std::string(game::toString(t)) + ")");
    }
    // The sound is written as its enum number, as in PlayGeneralGameSound, so reordering either
    // enum changes the expected journal lines.
    void PlaySFX(game::SFXType t) override {
        journal->add("sounds:sfx(" + std::to_string(static_cast<int>(t)) + ")");
    }
    void PlayGeneralGameSound(game::GeneralGameSounds s) override {
        journal->add("sounds:general(" + std::to_string(static_cast<int>(s)) + ")");
    }
    void PlayCheckpointSound() override { journal->add("sounds:checkpoint"); }
    // The position is dropped; only the type of the effect reaches the journal.
    void PlayFxSoundInPosition(const Tessel::Vector3G&, game::ObjectType t) override {
        journal->add("sounds:fxAt(" + std::string(game::toString(t)) + ")");
    }
    void PlayInGameMusic() override {
        // Stays set once the music has been started: neither PlayOffGameMusic nor ResetIngameMusic
        // clears it, so a test that needs silence has to reset the field itself.
        inGameMusic = true;
        journal->add("sounds:inGameMusic");
    }
    bool IsInGameMusicPlaying() const override { return inGameMusic; }
    bool inGameMusic = false;
    void PauseEndingTimeSound(bool inPause) override {
        journal->add(std::string("sounds:pauseEndingTime(") + (inPause ? "true" : "false") + ")");
    }
    // The source is not touched and not named in the journal, so two sources played with the same
    // flag give identical lines.
    void PlaySource(engine::AudioSource&, bool playInPause) override {
        journal->add(std::string("sounds:playSource(") + (playInPause ? "true" : "false") + ")");
    }
    void StopSource(engine::AudioSource&) override { journal->add("sounds:stopSource"); }
    engine::ClipRef BackwashClip() const override { return backwash; }
    engine::ClipRef backwash;
    void UpdateDeviceMusicPlaying() override { journal->add("sounds:recheckMusic"); }
    void SetInGameMusic(const std::string& clip) override { music = clip; }
    std::string music;
    void SetWarningVolume(float v) override {
        warningVolume = v;
        // The journal line cuts the volume to a whole number: 0.5 is written as
        // sounds:warningVolume(0). Exact values have to be read from warningVolume.
        journal->add("sounds:warningVolume(" + std::to_string(static_cast<int>(v)) + ")");
    }
    void PlayWarning() override { warningPlaying = true; }
    void StopWarning() override { warningPlaying = false; }
    bool IsWarningPlaying() const override { return warningPlaying; }
};

class FakeBoosters : public engine::Component, public game::RaceBoosters {
  public:
    using Roles = engine::RoleList<game::RaceBoosters>;

  public:
    explicit FakeBoosters(Journal* j) : journal(j) {}
    Journal* journal;
    // Counts the calls, so a test can check that a level load was announced once and not twice.
    int levelLoaded = 0;
    void OnLevelLoaded() override {
        ++levelLoaded;
        journal->add("boosters:levelLoaded");
    }
    void EquipBoosters() override { journal->add("boosters:equip"); }
};

// Keeps mission events and lane changes in two separate lists without a journal. The order within
// each list is known, but not the order between them.
class FakeMissions : public engine::Component, public game::RaceMissions {
  public:
    using Roles = engine::RoleList<game::RaceMissions>;

  public:
    std::vector<game::MissionType> events;
    void RegisterMissionEvent(game::MissionType t) override { events.push_back(t); }
    void OnLaneChanged(int lanes) override { laneChanges.push_back(lanes); }
    std::vector<int> laneChanges;
};

class FakeStats : public engine::Component, public game::RaceStats {
  public:
    using Roles = engine::RoleList<game::RaceStats>;

  public:
    explicit FakeStats(Journal* j) : journal(j) {}
    Journal* journal;
    void ResetScoreMultiplier() override { journal->add("stats:resetMultiplier"); }
    void Restart() override { journal->add("stats:restart"); }
    void IncreaseWrongDirectionMultiplier() override { journal->add("stats:wrongWay"); }
    void ResetWrongDirectionMultiplier() override { journal->add("stats:rightWay"); }
    void IncMileStoneDistance() override { journal->add("stats:milestone"); }
    void IncreaseScoreMultiplier() override { journal->add("stats:combo"); }
    // What MaxComboIndex answers. IncreaseScoreMultiplier only writes to the journal and never
    // moves towards this limit.
    int maxCombo = 4;
    int MaxComboIndex() const override { return maxCombo; }
};

// The race controller as the parts see it: the flags a test sets, and the run counters it was
// told about.
class FakeRules : public engine::Component, public game::RaceRules {
  public:
    using Roles = engine::RoleList<game::RaceRules>;

  public:
    explicit FakeRules(Journal* j) : journal(j) {}
    Journal* journal;
    game::GameplayStates state = game::GameplayStates::Racing;
    bool started = true;
    int health = 2;
    bool magnet = false, nitro = false;
    // Indexed by the number of the RunParameters value without a bounds check, so the enum must
    // stay within 0 to 3 or this array has to grow.
    std::array<int, 4> runParameters{};  // summed, or the highest for MaxCombo
    int score = 0;

    game::GameplayStates GameState() const override { return state; }
    bool Gameplaystarted() const override { return started; }
    int CarHealth() const override { return health; }
    // Negative health is stored as 0, so SetCarHealth(-1) reads back as 0. There is no upper
    // limit.
    void SetCarHealth(int h) override { health = h < 0 ? 0 : h; }
    int policeRequests = 0;
    void SpawnPoliceCar() override { ++policeRequests; }
    bool IsInWrongDirection(int) override { return false; }
    bool IsMagnetActive() const override { return magnet; }
    bool IsNitroActive() const override { return nitro; }
    float CollisionProtectionTime() const override { return 1; }
    engine::GameObject* MainCamera() override { return nullptr; }
    // Hands out the object this fake sits on, so events sent to the rules object reach whatever
    // components the test put beside it.
    engine::GameObject* RulesObject() override { return &gameObject(); }
    void UpdateRunParameter(game::RunParameters p, int value) override {
        // Values 3 and then 2 leave 3 in the MaxCombo slot but 5 in any other. The journal line
        // carries the value passed in, not the total.
        int& slot = runParameters[static_cast<size_t>(p)];
        slot = p == game::RunParameters::MaxCombo ? std::max(slot, value) : slot + value;
        journal->add("rules:run(" + std::to_string(static_cast<int>(p)) + "," +
                     std::to_string(value) + ")");
    }
    // Replaces the score; unlike the run parameters it is not added up.
    void SetCurrentRunScore(int s) override { score = s; }
};

// The world core: which world is current and where its lanes lie.
class FakeWorld : public engine::Component, public game::RaceWorld {
  public:
    using Roles = engine::RoleList<game::RaceWorld>;

  public:
    // Independent of info: changing the index alters CurrentWorld and the track name, but
    // CurrentWorldInfo keeps returning the same record until the test fills it in anew.
    int world = 0;
    game::GameSetup::WorldInfo info;
    // Five lanes spaced 0.375 apart and centred on 0, with valid indices 0 to 4.
    std::vector<float> lanes{-0.75f, -0.375f, 0, 0.375f, 0.75f};
    int CurrentWorld() const override { return world; }
    // Returned by reference, so a change made by the code under test shows up in info.
    game::GameSetup::WorldInfo& CurrentWorldInfo() override { return info; }
    std::string TrackObjectName() const override { return "THISISWORLD" + std::to_string(world); }
    float CurrScaleValue() override { return 1; }
    const std::vector<float>& Lanes() const override { return lanes; }
    engine::GameObject* DefaultEndlessBlock() override { return nullptr; }
};

// Records the coins paid outside the pickups.
class FakeCoins : public engine::Component, public game::RaceCoins {
  public:
    using Roles = engine::RoleList<game::RaceCoins>;

  public:
    std::vector<int> paid;
    Tessel::Vector3G lastAt = Tessel::Vector3G::zero;
    // Starts as true, so finding false proves that a payment came in without the waterfall.
    bool lastWaterfall = true;
    // Each payment is appended to the list, while the place and the waterfall flag describe only
    // the latest one.
    void OnCoinsForCollision(const Tessel::Vector3G& at, int coins, bool waterfall) override {
        paid.push_back(coins);
        lastAt = at;
        lastWaterfall = waterfall;
    }
};

}  // namespace race_fakes
