#include "game/track/MovingLevelObject.h"

#include "engine/scene/Transform.h"
#include "game/track/LevelCell.h"
#include "game/track/LevelRoot.h"

namespace game {

void MovingLevelObject::Initialize() {
    LevelObject::Initialize();
    // No movement before the first frame.
    _prevLocalToWorld = _localToWorld;
    _prevWorldToLocal = _worldToLocal;
}

void MovingLevelObject::update() {
    const Tessel::BoundsG bounds = computeBounds();
    // Objects made after the registry was built join it on their first frame.
    if (!Cell()) {
        LevelRoot* root = registry();
        if (root && root->IsInitialized()) root->RootCell()->AttachObject(this);
    }
    SetBounds(bounds);
    _prevLocalToWorld = _localToWorld;
    _prevWorldToLocal = _worldToLocal;
    const engine::Transform& t = transform();
    _localToWorld = t.localToWorldMatrix();
    _worldToLocal = t.worldToLocalMatrix();
}

}  // namespace game
