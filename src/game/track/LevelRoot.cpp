#include "game/track/LevelRoot.h"

namespace game {

void LevelRoot::awake() {
    if (!gameObject().parent()) engine().scenes().dontDestroyOnLoad(gameObject());
}

}  // namespace game
