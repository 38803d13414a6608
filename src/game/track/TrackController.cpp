/*
 * Compares the car's distance with two limits, one for the end of the stage and one for the next
 * draw inside it. Passing a limit picks a new ambient, moves the limit on and sends the change to
 * the controller's own object. awake sets the first limits, and the start, game over and reset
 * events return to the first stage through ResetStages. The track and the player's car are looked
 * up on demand and found again when they are gone.
 */
#include "game/track/TrackController.h"

#include "engine/app/Engine.h"
#include "engine/events/Events.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/base/links/RaceCar.h"
#include "game/base/links/RaceSounds.h"
#include "game/base/links/RaceWorld.h"
#include "game/track/EndlessTrack.h"

namespace game {

void TrackController::registerEvents(engine::EventTable& t) {
    t.on(GameEvents::OnStartGame, &TrackController::OnStartGame);
    t.on(GameEvents::OnGameover, &TrackController::OnGameover);
    t.on(GameEvents::OnReset, &TrackController::OnReset);
    t.on(GameEvents::OnChangePlayerCar, &TrackController::OnChangePlayerCar);
}

EndlessTrack* TrackController::Track() {
    // trackRef_ tells whether the component still exists; the plain pointer beside it is handed
    // out only while it does.
    if (!trackRef_) {
        _track = gameObject().getComponent<EndlessTrack>();
        trackRef_ = _track;
    }
    return trackRef_ ? _track : nullptr;
}

const StageConfiguration* TrackController::currentConfiguration() {
    EndlessTrack* t = Track();
    if (!t || t->stageConfiguration.empty()) return nullptr;
    const int n = static_cast<int>(t->stageConfiguration.size());
    // An index outside the list is put back to the first stage in the field itself, so later
    // readers see the corrected value. The result points into the track's list and must not be
    // kept across changes to it.
    if (currentConfigurationIndex < 0 || currentConfigurationIndex >= n)
        currentConfigurationIndex = 0;
    return &t->stageConfiguration[currentConfigurationIndex];
}

TrackID TrackController::CurrentAmbient() {
    const StageConfiguration* stage = currentConfiguration();
    if (!stage || stage->ambientIdList.empty()) return TrackID::WORLD_CHUNK_1;
    const int n = static_cast<int>(stage->ambientIdList.size());
    // A run restarts with the index last drawn, which a shorter first stage may not have.
    if (currentAmbientIndex < 0 || currentAmbientIndex >= n) currentAmbientIndex %= n;
    // The remainder keeps the sign of the index: with three ambients -4 becomes -1, and adding 3
    // gives 2.
    if (currentAmbientIndex < 0) currentAmbientIndex += n;
    return stage->ambientIdList[currentAmbientIndex];
}

RaceCar* TrackController::playerKinematics() {
    engine::Component* car = playerCar_.component();
    // A car that has been switched off counts as missing, so the tag is searched again.
    if (!car || !car->gameObject().activeInHierarchy()) {
        engine::GameObject* player = engine().findWithTag("Player");
        playerCar_.set(player ? player->getComponent<RaceCar>() : nullptr);
    }
    return playerCar_.get();
}

void TrackController::OnChangePlayerCar() {
    // Dropped first, because playerKinematics would otherwise keep the old car for as long as it
    // is active.
    playerCar_.reset();
    playerKinematics();
}

float TrackController::drawStageLength(const StageConfiguration& stage) {
    return engine().random().range(stage.minDurationInMeters, stage.maxDurationInMeters);
}

void TrackController::awake() {
    playerKinematics();
    currentConfigurationIndex = 0;
    if (const StageConfiguration* stage = currentConfiguration()) {
        currentAmbientLength = drawStageLength(*stage);
        // A bound of -1 turns off draws inside the stage.
        if (stage->minSingleAmbientDurationInMeters != -1 &&
            stage->maxSingleAmbientDurationInMeters != -1) {
            nextSingleAmbientLength = engine().random().range(
                stage->minSingleAmbientDurationInMeters, stage->maxSingleAmbientDurationInMeters);
        }
    }
    if (RaceWorld* core = engine::findRole<RaceWorld>()) {
        engine::RoleRef<RaceSounds> sounds;
        if (RaceSounds* s = sounds.get()) s->SetInGameMusic(core->CurrentWorldInfo().inGameMusic);
    }
}

void TrackController::ResetStages() {
    currentConfigurationIndex = 0;
    if (const StageConfiguration* stage = currentConfiguration()) {
        currentAmbientLength = drawStageLength(*stage);
    }
    // A limit at or below 0 never fires in update, so the stage runs without a draw inside it. No
    // change is sent from here.
    nextSingleAmbientLength = -1;
    CurrentAmbient();  // wraps a carried-over index that the first stage does not have
}

void TrackController::sendChange() {
    ++changesSent_;
    engine::send(&gameObject(), GameEvents::ChangeAmbient, CurrentAmbient());
}

void TrackController::UpdateAmbient() {
    // A limit that is not positive marks a stage without end, which stays until ResetStages.
    if (currentAmbientLength <= 0) return;
    EndlessTrack* t = Track();
    if (!t || t->stageConfiguration.empty()) return;
    const int n = static_cast<int>(t->stageConfiguration.size());
    // After the last stage the first one follows again.
    currentConfigurationIndex = (currentConfigurationIndex + 1) % n;
    const StageConfiguration& stage = t->stageConfiguration[currentConfigurationIndex];
    // With an empty list the index rests at 0 and CurrentAmbient falls back to WORLD_CHUNK_1.
    currentAmbientIndex =
        stage.ambientIdList.empty()
            ? 0
            : engine().random().range(0, static_cast<int>(stage.ambientIdList.size()));
    if (stage.minSingleAmbientDurationInMeters == -1 ||
        stage.maxSingleAmbientDurationInMeters == -1) {
        nextSingleAmbientLength = -1;
    } else {
        nextSingleAmbientLength += engine().random().range(stage.minSingleAmbientDurationInMeters,
                                                           stage.maxSingleAmbientDurationInMeters);
    }
    const float r = drawStageLength(stage);
    // The new length is added to the old limit, not to the car's distance, so overshoot does not
    // pile up: a limit of 500 passed at 503 with a draw of 400 becomes 900. A draw of 0 or less
    // makes the stage endless.
    currentAmbientLength = r > 0 ? currentAmbientLength + r : -1;
    // Sent last, so a handler that asks the controller finds the new stage, index and limits.
    sendChange();
}

void TrackController::switchAmbient() {
    const StageConfiguration* stage = currentConfiguration();
    if (!stage) return;
    currentAmbientIndex =
        stage->ambientIdList.empty()
            ? 0
            : engine().random().range(0, static_cast<int>(stage->ambientIdList.size()));
    nextSingleAmbientLength += engine().random().range(stage->minSingleAmbientDurationInMeters,
                                                       stage->maxSingleAmbientDurationInMeters);
    sendChange();
}

void TrackController::update() {
    RacePages* pages = pages_.get();
    if (!pages || !pages->IsHudActive()) return;
    RaceCar* car = playerKinematics();
    if (!car) return;
    const float d = car->Distance();
    // At most one change is made per frame, and the end of a stage goes first. With limits of 1000
    // and 1100 and the car at 1200, the stage changes.
    if (currentAmbientLength > 0 && d > currentAmbientLength) {
        UpdateAmbient();
    } else if (nextSingleAmbientLength > 0 && d > nextSingleAmbientLength) {
        switchAmbient();
    }
}

}  // namespace game
