// A cached link to the component that plays a role (see Links.h): found again when it is gone,
// at most once a frame while nothing plays the role.
#pragma once

#include <cstdint>

#include "engine/app/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

template <class Role>
class LinkRef {
  public:
    Role* get() {
        if (component_) return role_;
        engine::Engine* e = engine::Engine::current();
        if (!e) return nullptr;
        const uint64_t frame = e->time().frameCount();
        if (searched_ && frame == lastSearch_) return nullptr;
        searched_ = true;
        lastSearch_ = frame;
        set(e->findObjectOfType<Role>(true));
        return component_ ? role_ : nullptr;
    }
    Role* operator->() { return get(); }
    explicit operator bool() { return get() != nullptr; }

    void set(Role* role) {
        role_ = role;
        component_ = dynamic_cast<engine::Component*>(role);
        if (!component_) role_ = nullptr;
    }
    void reset() {
        component_.reset();
        role_ = nullptr;
        searched_ = false;
    }

  private:
    engine::Ref<engine::Component> component_;
    Role* role_ = nullptr;
    bool searched_ = false;
    uint64_t lastSearch_ = 0;
};

}  // namespace game
