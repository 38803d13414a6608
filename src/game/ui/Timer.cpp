/*
 * Shows or hides the indicator by switching its whole game object.
 */
#include "game/ui/Timer.h"

#include "engine/scene/GameObject.h"

namespace game {

void Timer::ShowHighSpeed(bool val) {
    gameObject().setActive(val);
}

}  // namespace game
