// One entry of the spawner's list: what to place, how far apart, how it ranks against other
// entries due in the same step. The configuration asset holds the list.
#pragma once

#include <vector>

#include "game/base/PoolTypes.h"

namespace game {

struct SpawnableObjectClass {
    // The four spacing values; only the third (endMinSpawnDistance) paces placements, all four
    // are lowered and restored together.
    float startMinSpawnDistance = 0;
    float startMaxSpawnDistance = 0;
    float endMinSpawnDistance = 0;
    float endMaxSpawnDistance = 0;
    int priority = 0;  // lower wins
    ObjectType type = ObjectType::TrafficVehicle;
    bool alwaysSpawn = false;         // retried next step when it cannot be placed now
    bool avoidSpecialEvents = false;  // not scheduled while the player's nitro runs
    // Player z at which the entry is next due; -1: not scheduled yet.
    float newObjectDistance = -1;

    SpawnableObjectClass() = default;
    SpawnableObjectClass(ObjectType _type, int _priority, float startMin, float startMax,
                         float endMin, float endMax)
        : startMinSpawnDistance(startMin),
          startMaxSpawnDistance(startMax),
          endMinSpawnDistance(endMin),
          endMaxSpawnDistance(endMax),
          priority(_priority),
          type(_type) {}

    float NextSpawnObjectDistance() const { return newObjectDistance; }
    void Reset() { newObjectDistance = -1; }
};

// The spawn list and the checkpoint spacing, as the configuration asset gives them.
struct SpawnSetup {
    int checkpointDistance = 10000;
    std::vector<SpawnableObjectClass> objectsToSpawn;
};

// What a configuration without a spawn list races with: traffic, the four pickups and the
// checkpoints, as the shipped asset has them.
inline SpawnSetup defaultSpawnSetup() {
    using T = ObjectType;
    SpawnSetup s;
    s.checkpointDistance = 6000;
    s.objectsToSpawn = {
        {T::Checkpoint, 0, 0, 0, 0, 0},  {T::BonusCoin, 2, 0, 0, 0, 0},
        {T::BonusNitro, 3, 0, 0, 0, 0},  {T::BonusMagnet, 4, 0, 0, 0, 0},
        {T::BonusShield, 5, 0, 0, 0, 0}, {T::TrafficVehicle, 1, 120, 160, 120, 160}};
    for (SpawnableObjectClass& e : s.objectsToSpawn) {
        e.avoidSpecialEvents =
            e.type == T::BonusNitro || e.type == T::BonusMagnet || e.type == T::BonusShield;
        e.alwaysSpawn = e.type == T::TrafficVehicle;
    }
    return s;
}

}  // namespace game
