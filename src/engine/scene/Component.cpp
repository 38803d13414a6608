#include "engine/scene/Component.h"

#include "engine/app/Engine.h"
#include "engine/routines/RoutineRunner.h"
#include "engine/scene/CloneContext.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneWorld.h"

namespace engine {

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
    if (!gameObject_ || !gameObject_->activeInHierarchy() || !awoken_) return;
    if (enabled) {
        engine().world().enableComponent(*this);
    } else {
        engine().world().disableComponent(*this);
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !isDestroyed();
}

RoutineId Component::startRoutine(Routine routine) {
    // Like the engine it stands in for: an inactive object runs no routines.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || isDestroyed()) return {};
    return engine().routines().start(std::move(routine), this);
}

void Component::stopRoutine(RoutineId id) {
    if (gameObject_) engine().routines().stop(id);
}

void Component::stopAllRoutines() {
    if (gameObject_) engine().routines().stopAll(*this);
}

}  // namespace engine
