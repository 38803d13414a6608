#include "harness/TrackTestDirector.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "game/race/GameCore.h"
#include "game/race/GamePlay.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/EndlessTrack.h"
#include "harness/StandInCar.h"

namespace harness {

using State = game::GamePlay::GameplayStates;

void TrackTestDirector::start() {
    registerStandInCar(engine());
    startRoutine(requestRun());
}

engine::Routine TrackTestDirector::requestRun() {
    game::GamePlay* gp = game::GamePlay::Instance();
    game::GameCore* core = game::GameCore::Instance();
    if (!core || !gp) co_return;
    // The world the game preloads at start-up has to be in place first.
    co_await engine::WaitUntil{[gp] { return !gp->IsLoadingLevel(); }};
    // The world is chosen before the load is asked for, and only after the wait, so that the
    // preload is not still under way.
    core->SetCurrentWorld(world);
    gp->LoadNewLevel(false);
}

void TrackTestDirector::OnLevelLoaded() {
    game::GamePlay* gp = game::GamePlay::Instance();
    game::EndlessTrack* track = game::EndlessTrack::Instance();
    if (!gp || !track) {
        engine::Log::error("Track test: the world has no endless track");
        return;
    }
    // Taken before the car exists and the race runs, as the base for comparing later counts.
    createdAtLoad = track->instancesCreated();
    gp->ChangeState(State::Racing);
    gp->CreatePlayerCarByRef(engine().findTemplate(kStandInCarTemplate));
    if (engine::GameObject* car = gp->PlayerObject()) {
        // Set before the states below lead into the race, so the car doesn't start at its default
        // speed.
        if (auto* standIn = car->getComponent<StandInCar>()) standIn->speed = speed;
    }
    started = true;
    gp->ChangeState(State::Start);
    gp->ChangeState(State::ReadyToRace);
    gp->ChangeState(State::Racing);
}

void TrackTestDirector::lateUpdate() {
    if (!started) return;
    game::EndlessTrack* track = game::EndlessTrack::Instance();
    if (!track) return;
    activeMax = std::max(activeMax, track->instancesOnRoad());
    const int stages = static_cast<int>(track->stageConfiguration.size());
    // The largest size_t marks a count not yet taken, so it is stored once. With 4 stages that
    // happens on the first frame with 4 or more ambience changes; without the stages > 0 test, a
    // track with no stages would pass at once.
    if (createdAtFirstCycle == std::numeric_limits<size_t>::max() && stages > 0 &&
        track->ambientChanges() >= stages) {
        createdAtFirstCycle = track->instancesCreated();
    }
}

float TrackTestDirector::distance() const {
    game::GamePlay* gp = game::GamePlay::Instance();
    engine::GameObject* car = gp ? gp->PlayerObject() : nullptr;
    // The distance comes from the runner on the car, not from StandInCar's own sum, and is 0 while
    // there is no car.
    auto* runner = car ? car->getComponent<game::EndlessPlayer>() : nullptr;
    return runner ? runner->TrackPos() : 0.0f;
}

size_t TrackTestDirector::createdTotal() const {
    game::EndlessTrack* track = game::EndlessTrack::Instance();
    return track ? track->instancesCreated() : 0;
}

int TrackTestDirector::ambienceChanges() const {
    game::EndlessTrack* track = game::EndlessTrack::Instance();
    return track ? track->ambientChanges() : 0;
}

}  // namespace harness
