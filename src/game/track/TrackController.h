// The stage controller: measures the car's distance since the race start and decides when a
// stage ends and when, inside a stage, the ambient is drawn again; each time it sends
// "ChangeAmbient" to its own object, where the endless track switches its block set.
#pragma once

#include "engine/app/RoleRef.h"
#include "engine/scene/Component.h"
#include "engine/scene/InterfaceRef.h"
#include "game/base/TrackConfig.h"
#include "game/base/links/RacePages.h"

namespace game {

class EndlessTrack;
class RaceCar;

class TrackController : public engine::Component {
  public:
    using StageConfiguration = game::StageConfiguration;

    int currentConfigurationIndex = 0;
    int currentAmbientIndex = 0;
    float currentAmbientLength = 0;
    float nextSingleAmbientLength = 0;

    EndlessTrack* Track();
    // The current stage, or null when the track has no stages.
    const StageConfiguration* currentConfiguration();
    TrackID CurrentAmbient();
    int ambientChangesSent() const { return changesSent_; }

    void UpdateAmbient();
    void switchAmbient();
    void ResetStages();

    static void registerEvents(engine::EventTable& t);
    void OnStartGame() { ResetStages(); }
    void OnGameover() { ResetStages(); }
    void OnReset() { ResetStages(); }
    void OnChangePlayerCar();

    void awake() override;
    void update() override;

  private:
    RaceCar* playerKinematics();
    float drawStageLength(const StageConfiguration& stage);
    void sendChange();

    engine::InterfaceRef<RaceCar> playerCar_;
    EndlessTrack* _track = nullptr;
    engine::Ref<engine::Component> trackRef_;
    engine::RoleRef<RacePages> pages_;
    int changesSent_ = 0;
};

}  // namespace game
