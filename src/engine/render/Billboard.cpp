/*
 * Gives a billboard its world box, centred on the object's position.
 */
#include "engine/render/Billboard.h"

#include "engine/scene/GameObject.h"

namespace engine {

Tessel::BoundsG Billboard::worldBounds() const {
    return Tessel::BoundsG(transform().position(), Tessel::Vector3G::one * size);
}

}  // namespace engine
