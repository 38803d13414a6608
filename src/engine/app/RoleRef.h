// The component that plays role R in the current engine, looked up in its role registry on
// every use (an index, no search). Holds nothing, so copies and stale values cannot happen.
#pragma once

#include "engine/app/Engine.h"

namespace engine {

template <class R>
R* findRole() {
    Engine* e = Engine::current();
    return e ? e->roles().find<R>() : nullptr;
}

template <class R>
class RoleRef {
  public:
    R* get() const { return findRole<R>(); }
    R* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
};

}  // namespace engine
