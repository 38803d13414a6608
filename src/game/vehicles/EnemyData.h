// A request for a police car: which kind, how it enters, how many in the group. The argument
// of "ActivatePolice".
#pragma once

#include "game/base/PoolTypes.h"

namespace game {

enum class EnterStyle { FromBehind = 0, FromFront = 1 };

struct EnemyData {
    ObjectType type = ObjectType::Police;
    EnterStyle enterStyle = EnterStyle::FromBehind;
    int quantity = 1;
};

}  // namespace game
