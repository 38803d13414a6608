// Small helpers on scene objects that the game uses in many places.
#pragma once

namespace engine {
class GameObject;
}

namespace game::MethodExtensions {

// Sets the active flag of the object, then of every descendant, depth first in child order.
void SetActiveRecursivelyL(engine::GameObject& object, bool active);

}  // namespace game::MethodExtensions
