#include "game/base/MethodExtensions.h"

#include "engine/scene/GameObject.h"

namespace game::MethodExtensions {

void SetActiveRecursivelyL(engine::GameObject& object, bool active) {
    engine::Ref<engine::GameObject> self(object);
    object.setActive(active);
    if (!self) return;  // destroyed by a callback of its own activation
    for (size_t i = 0; i < object.childCount(); ++i) {
        if (engine::GameObject* c = object.child(i)) SetActiveRecursivelyL(*c, active);
    }
}

}  // namespace game::MethodExtensions
