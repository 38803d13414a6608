// What a collected pickup gives: its kind and the coins it is worth. The argument of
// "OnBonusCollected".
#pragma once

#include "game/base/PoolTypes.h"

namespace game {

struct BonusData {
    ObjectType type = ObjectType::BonusCoin;
    int coinsToGain = 0;
};

}  // namespace game
