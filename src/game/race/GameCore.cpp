/*
 * Keeps the index of the current world and derives from it, through GameSetup, the lanes, the
 * traffic rule, the scale value and the name of the world's scene object. On awake the world
 * object is created before GamePlay is asked to load the level, because the loading routine finds
 * that object by its name. The lanes are one static list, so they must be refilled when the world
 * changes. Pausing stores the profile and resuming reads it back.
 */
#include "game/race/GameCore.h"

#include "engine/app/RoleRef.h"
#include "engine/base/Log.h"
#include "game/base/links/RaceSounds.h"
#include "game/race/GamePlay.h"
#include "game/race/PlayerDataPersistant.h"
#include "game/track/LevelRoot.h"

namespace game {

std::vector<float> GameCore::lanes;

void GameCore::SetCurrentWorld(int world) {
    const int count = GameSetup::Instance().WorldCount();
    if (world < 0 || world >= count) {
        engine::Log::error("GameCore: world ", world, " does not exist (there are ", count,
                           " worlds); the current world stays ", _currWorld);
        return;
    }
    _currWorld = world;
    CalculateLanesNonPlayer();
}

GameSetup::WorldInfo& GameCore::CurrentWorldInfo() {
    GameSetup& setup = GameSetup::Instance();
    const int count = setup.WorldCount();  // never 0: an empty asset gets a default world
    // With three worlds, an index of 5 becomes 2. The lower end needs no clamp: the index starts
    // at 0 and SetCurrentWorld refuses negative values.
    if (_currWorld >= count) _currWorld = count - 1;
    return setup.worldInfo[_currWorld];
}

TrafficDirection GameCore::EffectiveTrafficDirection() {
    const TrafficDirection d = CurrentWorldInfo().trafficDirection;
    return d == TrafficDirection::AskUser ? _askUser : d;
}

std::string GameCore::TrackObjectName() const {
    return GAME_WORLD_PREFIX + std::to_string(_currWorld);
}

engine::GameObject* GameCore::CreateWorld(int id) {
    if (!gameWorldPrefab) {
        engine::Log::error("GameCore: no world template is set; world ", id, " is not created");
        return nullptr;
    }
    engine::GameObject& world = engine().instantiate(*gameWorldPrefab);
    world.setName(GAME_WORLD_PREFIX + std::to_string(id));
    // GamePlay::LoadNewLevel looks the old world up by this name to clear its track before the
    // next world is made.
    previousWorldName = world.name();
    return &world;
}

void GameCore::CalculateLanes() {
    CalculateLanesNonPlayer();
}

void GameCore::CalculateLanesNonPlayer() {
    const int n = CurrentWorldInfo().laneCount;
    lanes.assign(static_cast<size_t>(n > 0 ? n : 0), 0.0f);
    if (n < 2) {
        // The asset guarantees two lanes; a single lane sits on the centre line.
        if (n == 1) lanes[0] = 0;
        return;
    }
    // Spreads the lanes evenly from -0.75 to 0.75: four lanes give -0.75, -0.25, 0.25 and 0.75.
    // The early return above keeps n - 1 from being zero here.
    for (int i = 0; i < n; ++i)
        lanes[i] = 1.5f / static_cast<float>(n - 1) * i - 0.75f;
}

float GameCore::ScaleValueForLanes(int laneCount) {
    switch (laneCount) {
        case 3:
            return 1.5f;
        case 4:
            return 1.25f;
        case 5:
            return 1.125f;
        default:
            return 1.1f;
    }
}

float GameCore::CurrScaleValue() {
    return ScaleValueForLanes(CurrentWorldInfo().laneCount);
}

void GameCore::awake() {
    // The lanes of world 0 hold from the start, not only after the first world change.
    CalculateLanesNonPlayer();
    CreateWorld(0);
    if (GamePlay* gp = GamePlay::Instance()) gp->LoadNewLevel(true);
    PlayerDataPersistant::Instance().Load();
}

void GameCore::start() {
    engine().application().setTargetFrameRate(60);
    engine().application().setSleepTimeout(engine::SleepTimeout::NeverSleep);
    if (LevelRoot* root = LevelRoot::Existing()) root->Initialize();
}

void GameCore::onApplicationPause(bool pause) {
    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    if (pause) {
        engine().application().setSleepTimeout(engine::SleepTimeout::SystemSetting);
        // The car list first, so that the profile's flush stores it too: a phone may kill a
        // paused application without warning.
        profile.SaveCars();
        profile.Save();
    } else {
        engine().application().setSleepTimeout(engine::SleepTimeout::NeverSleep);
        profile.Load();
        // The profile is loaded before the music check, which runs only once the frame has ended.
        startRoutine(recheckMusicAtEndOfFrame());
    }
}

engine::Routine GameCore::recheckMusicAtEndOfFrame() {
    co_await engine::EndOfFrame{};
    engine::RoleRef<RaceSounds> sounds;
    if (RaceSounds* s = sounds.get()) s->UpdateDeviceMusicPlaying();
}

}  // namespace game
