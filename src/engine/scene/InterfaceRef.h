// A component held through an interface it implements. The interface pointer is kept beside
// the handle, so reading it back costs a handle check instead of a dynamic_cast; it reads as
// null once the component is destroyed.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

template <class I>
class InterfaceRef {
  public:
    InterfaceRef() = default;
    // A cache: a copy (of a template, say) starts empty and finds its own.
    InterfaceRef(const InterfaceRef&) {}
    InterfaceRef& operator=(const InterfaceRef&) {
        reset();
        return *this;
    }

    I* get() const { return component_ ? interface_ : nullptr; }
    Component* component() const { return component_.get(); }
    void set(I* target) {
        interface_ = target;
        component_ = dynamic_cast<Component*>(target);
        if (!component_) interface_ = nullptr;
    }
    void reset() {
        component_.reset();
        interface_ = nullptr;
    }

  private:
    Ref<Component> component_;
    I* interface_ = nullptr;
};

}  // namespace engine
