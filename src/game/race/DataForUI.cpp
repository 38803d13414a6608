/*
 * Derives a run's distance figures from the player car and keeps its combo count. UpdateSharedData
 * measures the car's distance against maxCheckpointDistance, which OnRestartRace sets to one
 * spacing and IncMileStoneDistance moves on. IncreaseScoreMultiplier raises the combo and pays for
 * it through RaceCoins. All of them but IncMileStoneDistance refresh the car reference first,
 * since the player car can change during a run.
 */
#include "game/race/DataForUI.h"

#include <cmath>
#include <cstdint>

#include "engine/app/Engine.h"
#include "engine/app/RoleRef.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/base/RaceStates.h"
#include "game/base/RaceTuning.h"
#include "game/base/SafeMath.h"
#include "game/base/TimeManager.h"
#include "game/base/links/RaceCoins.h"
#include "game/base/links/RaceRules.h"
#include "game/race/GamePlay.h"
#include "game/race/MissionMan.h"
#include "game/traffic/SpawnManager.h"
#include "game/vehicles/PlayerDynamics.h"
#include "math/GameUtils.h"

namespace game {

using Tessel::Vector3G;

PlayerDynamics* DataForUI::PlayerKinematics() const {
    return playerKinematics.get();
}

void DataForUI::registerEvents(engine::EventTable& t) {
    t.on(GameEvents::OnChangePlayerCar, &DataForUI::OnChangePlayerCar);
}

void DataForUI::awake() {
    SetReferences();
}

int DataForUI::ReadInterfaceDistance() {
    // Reading has a side effect: a current DriveForMeters mission gets the same number as its
    // progress.
    if (MissionMan* missions = MissionMan::Existing()) {
        const GameMission* m = missions->CurrentMission();
        if (m && m->type == MissionType::DriveForMeters) {
            missions->SetMissionProgress(interfaceDistance);
        }
    }
    return interfaceDistance;
}

void DataForUI::SetReferences() {
    PlayerDynamics* car = playerKinematics.get();
    if (car && car->gameObject().activeInHierarchy()) return;
    engine::GameObject* player = engine().findWithTag("Player");
    playerKinematics = player ? player->getComponent<PlayerDynamics>() : nullptr;
}

void DataForUI::OnRestartRace() {
    SetReferences();
    interfaceDistance = 0;
    const SpawnManager* spawner = engine::findRole<SpawnManager>();
    // Without a spawner all three distances become 0, and later milestones add nothing.
    const int spacing = spawner ? spawner->checkpointDistance : 0;
    checkpointDistance = spacing;
    baseCheckpointDistance = spacing;
    maxCheckpointDistance = spacing;
}

void DataForUI::UpdateSharedData() {
    SetReferences();
    TimeManager* tm = TimeManager::Existing();
    if (tm && tm->MasterSource().IsPaused()) return;
    PlayerDynamics* car = playerKinematics.get();
    RaceRules* rules = engine::findRole<RaceRules>();
    if (!car || !rules) return;
    // While the car coasts to a halt after the time ran out, the distance keeps counting.
    if (!rules->Gameplaystarted() && !car->PlayerIsStopping()) return;
    const float d = car->Distance();
    // Written as a negation so that NaN is rejected too; the previous figures then stay.
    if (!(d > 0) || !std::isfinite(d)) return;
    // Subtracted in 64 bits so that a large distance cannot overflow; once the mark is passed, 0
    // is shown.
    const int64_t left = static_cast<int64_t>(maxCheckpointDistance) - static_cast<int64_t>(d);
    checkpointDistance = left > 0 ? static_cast<int>(left) : 0;
    // Only the displayed distance is scaled; the checkpoint remainder above uses the car's own
    // units.
    interfaceDistance = static_cast<int>(d * Tessel::GameUtils::ToCarMeters);
}

void DataForUI::IncMileStoneDistance() {
    // With a spacing of 1000 the mark goes from 1000 to 2000, then 3000.
    maxCheckpointDistance = saturatingAdd(maxCheckpointDistance, baseCheckpointDistance);
}

// Raises a base that grows linearly with m to a power. With factors 1, 1 and 1.6, multipliers 1 to
// 4 pay 1, 3, 6 and 9 coins: 3 to the power 1.6 is about 5.8, rounded to 6.
int DataForUI::ComboCoins(int m, float coinsBase, float coinsStep, float coinsExponent) {
    if (m < 1) return 0;
    const float raw = std::pow(coinsBase + coinsStep * static_cast<float>(m - 1), coinsExponent);
    if (!std::isfinite(raw)) return 0;
    // Round half to even, in single precision.
    const float coins = std::nearbyint(raw);
    // Converting a float outside the range of int is undefined, so such values pay 0 instead.
    constexpr float kIntLimit = 2147483520.0f;  // the largest float below 2^31
    if (coins > kIntLimit || coins < -kIntLimit) return 0;
    return static_cast<int>(coins);
}

void DataForUI::IncreaseScoreMultiplier() {
    SetReferences();
    // Min first, then max: a limit below 1 stays the limit instead of being undefined.
    int m = scoreDistanceMultiplier + 1;
    if (m < 1) m = 1;
    // At the limit the multiplier stops growing, but each further call still pays: with a limit of
    // 4, the fifth call pays for 4 again.
    if (m > maxBackwashMultiplier) m = maxBackwashMultiplier;
    scoreDistanceMultiplier = m;
    if (RaceRules* rules = engine::findRole<RaceRules>()) {
        rules->UpdateRunParameter(RunParameters::MaxCombo, m);
    }
    // Without a race controller, the factors' defaults.
    const RaceTuning* gp = GamePlay::Existing();
    const int coins = gp ? ComboCoins(m, gp->coinsBase, gp->coinsStep, gp->coinsExponent)
                         : ComboCoins(m, 1, 1, 1.6f);
    if (coins <= 0) return;
    RaceCoins* purse = engine::findRole<RaceCoins>();
    if (!purse) return;
    // The payout does not depend on the car: without one, the coins are reported at the origin.
    Vector3G at = Vector3G::zero;
    if (PlayerDynamics* car = playerKinematics.get()) {
        if (engine::Rigidbody* body = car->PlayerRigidbody()) at = body->position();
    }
    purse->OnCoinsForCollision(at, coins, false);
}

}  // namespace game
