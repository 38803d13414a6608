// The numbers of the current run that the HUD and the results screen show: the distance in
// displayed metres, what is left to the next checkpoint, and the slipstream combo, which also
// pays its coins.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopyBase.h"
#include "game/base/links/RaceStats.h"

namespace game {

class PlayerDynamics;

// One run's figures; a copy starts from nothing.
struct DataForUIRun {
    int interfaceDistance = 0;
    int scoreDistanceMultiplier = 0;
    int wrongDirectionMultiplier = 1;
    int checkpointDistance = 0;
    int baseCheckpointDistance = 0;
    int maxCheckpointDistance = 0;
    engine::Ref<PlayerDynamics> playerKinematics;
};

class DataForUI : public engine::Component,
                  public RaceStats,
                  public engine::ResetOnCopyBase<DataForUIRun> {
  public:
    using Roles = engine::RoleList<RaceStats>;

    // ---- layout ----
    int maxBackwashMultiplier = 4;
    int scoreForCollision = 0;

    // ---- properties ----
    int InterfaceDistance() const { return interfaceDistance; }
    // The distance as the HUD and the results show it; a distance mission takes it as its
    // progress, so both always show the same number.
    int ReadInterfaceDistance();
    int ScoreDistanceMultiplier() const { return scoreDistanceMultiplier; }
    int WrongDirectionMultiplier() const { return wrongDirectionMultiplier; }
    int CheckpointDistance() const { return checkpointDistance; }
    int BaseCheckPointDistance() const { return baseCheckpointDistance; }
    int MaxCheckpointDistance() const { return maxCheckpointDistance; }
    PlayerDynamics* PlayerKinematics() const;

    // Advances the distances from the player car's; the HUD calls it after every frame.
    void UpdateSharedData();
    void OnRestartRace();
    void SetReferences();

    // ---- RaceStats ----
    void Restart() override { OnRestartRace(); }
    void ResetScoreMultiplier() override { scoreDistanceMultiplier = 0; }
    void IncreaseWrongDirectionMultiplier() override { wrongDirectionMultiplier = 2; }
    void ResetWrongDirectionMultiplier() override { wrongDirectionMultiplier = 1; }
    void IncMileStoneDistance() override;
    void IncreaseScoreMultiplier() override;
    int MaxComboIndex() const override { return maxBackwashMultiplier; }

    // The coins a combo of multiplier m pays with the given factors; 0 when the power is not a
    // number or out of range.
    static int ComboCoins(int m, float coinsBase, float coinsStep, float coinsExponent);

    static void registerEvents(engine::EventTable& t);
    void OnChangePlayerCar() { SetReferences(); }

    void awake() override;
};

}  // namespace game
