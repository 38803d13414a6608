/*
 * Links a component to its game object's world, which carries out enabling and runs the routines;
 * without a game object the world is not called, while transform() and engine() require one.
 */
#include "engine/scene/Component.h"

#include "engine/routines/RoutineRunner.h"
#include "engine/scene/CloneContext.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneWorld.h"

namespace engine {

// Takes the handle reserved by the active CloneContext, if there is one, so that remapped
// references lead to this copy.
Component::Component(const Component& other)
    : Object(CloneContext::handleForCopyOf(other.handle())),
      type_(other.type_),
      enabled_(other.enabled_) {}

Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
}

Engine& Component::engine() const {
    return gameObject_->engine();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled || isDestroyed()) return;
    enabled_ = enabled;
    // The flag is already stored, so a change made while inactive or before waking is kept without
    // telling the world.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || !awoken_) return;
    if (enabled) {
        gameObject_->world_->enableComponent(*this);
    } else {
        gameObject_->world_->disableComponent(*this);
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !isDestroyed();
}

RoutineId Component::startRoutine(Routine routine) {
    // Like the engine it stands in for: an inactive object runs no routines.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || isDestroyed()) return {};
    return gameObject_->world_->routines().start(std::move(routine), this);
}

// The id alone decides, so this also stops a routine that another component of the same world
// started.
void Component::stopRoutine(RoutineId id) {
    if (gameObject_) gameObject_->world_->routines().stop(id);
}

void Component::stopAllRoutines() {
    if (gameObject_) gameObject_->world_->routines().stopAll(*this);
}

}  // namespace engine
