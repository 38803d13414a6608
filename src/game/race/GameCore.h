// Which world is current and where its lanes lie; creates the world's scene object, sets the
// frame rate and screen sleep, and stores the profile when the application goes to the
// background.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/routines/Routine.h"
#include "engine/scene/Ref.h"
#include "game/base/GameSetup.h"
#include "game/base/PlayerLanes.h"
#include "game/base/Singleton.h"
#include "game/base/TrafficDirection.h"
#include "game/base/links/RaceWorld.h"

namespace game {

class GameCore : public Singleton<GameCore>, public RaceWorld {
  public:
    using Roles = engine::RoleList<RaceWorld>;
    static constexpr const char* GAME_WORLD_PREFIX = "THISISWORLD";
    static constexpr int kPlayerLaneCount = game::kPlayerLaneCount;

    engine::Ref<engine::GameObject> gameWorldPrefab;  // template of the world object
    // The block the endless track falls back on when a world names none (template).
    engine::Ref<engine::GameObject> defaultEndlessBlock;
    engine::Ref<engine::GameObject> selectedCar;
    std::string previousWorldName;

    // Lateral positions (track coordinates) of the current world's traffic lanes and of the
    // player's eleven lanes.
    static std::vector<float> lanes;
    static constexpr const std::array<float, kPlayerLaneCount>& playerLanes = kPlayerLanes;

    int CurrentWorld() const override { return _currWorld; }
    // Indices outside the world list are refused (logged); the lanes follow the world.
    void SetCurrentWorld(int world);
    TrafficDirection AskUserDir() const { return _askUser; }
    void SetAskUserDir(TrafficDirection d) { _askUser = d; }
    GameSetup::WorldInfo& CurrentWorldInfo() override;
    // The world's traffic rule, or the player's choice when the world lets the player choose.
    TrafficDirection EffectiveTrafficDirection();
    std::string TrackObjectName() const override;
    engine::GameObject* CreateWorld(int id);
    void CalculateLanes();
    void CalculateLanesNonPlayer();
    float CurrScaleValue() override;
    const std::vector<float>& Lanes() const override { return lanes; }
    engine::GameObject* DefaultEndlessBlock() override { return defaultEndlessBlock.get(); }
    static float ScaleValueForLanes(int laneCount);

    void awake() override;
    void start() override;
    void onApplicationPause(bool pause) override;

  private:
    engine::Routine recheckMusicAtEndOfFrame();

    TrafficDirection _askUser = TrafficDirection::OneWay;
    int _currWorld = 0;
};

}  // namespace game
