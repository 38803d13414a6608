// Ref<T>: a generation-checked handle to a scene object or component. It reads as null once
// its target is destroyed. While a template is being copied, Refs copied along with the
// components are redirected to the copies of the objects they pointed at.
#pragma once

#include <cstddef>
#include <type_traits>

#include "engine/scene/CloneContext.h"
#include "engine/scene/Object.h"

namespace engine {

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle_(target ? static_cast<const Object*>(target)->handle() : Handle{}) {}
    Ref(T& target) : handle_(static_cast<const Object&>(target).handle()) {}

    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : handle_(CloneContext::remap(other.handle())) {}

    Ref(const Ref& other) : handle_(CloneContext::remap(other.handle_)) {}
    Ref& operator=(const Ref& other) {
        handle_ = CloneContext::remap(other.handle_);
        return *this;
    }
    Ref(Ref&&) noexcept = default;
    Ref& operator=(Ref&&) noexcept = default;
    Ref& operator=(std::nullptr_t) {
        handle_ = Handle{};
        return *this;
    }

    T* get() const {
        Object* o = HandleTable::resolve(handle_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    Handle handle() const { return handle_; }
    // True when the Ref was never set (as opposed to set and since destroyed).
    bool isUnset() const { return handle_.isNull(); }
    void reset() { handle_ = Handle{}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

  private:
    Handle handle_;
};

// A Ref to a derived type, null when the target is not one.
template <class To, class From>
Ref<To> refCast(const Ref<From>& from) {
    return Ref<To>(dynamic_cast<To*>(from.get()));
}

}  // namespace engine
