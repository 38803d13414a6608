// Runtime state that a copy of its component starts afresh. A component keeps what a template
// copy carries (settings, references) as plain members and lets the compiler copy them; what
// belongs to one running instance (caches, backend objects, timers, routine ids) goes into a
// ResetOnCopy, whose copy is a default-constructed value. So no copy constructor lists fields.
#pragma once

#include <utility>

namespace engine {

template <class T>
class ResetOnCopy {
  public:
    ResetOnCopy() = default;
    template <class... Args>
    explicit ResetOnCopy(std::in_place_t, Args&&... args) : value_(std::forward<Args>(args)...) {}
    ResetOnCopy(const ResetOnCopy&) : value_{} {}
    ResetOnCopy& operator=(const ResetOnCopy&) {
        value_ = T{};
        return *this;
    }
    ResetOnCopy(ResetOnCopy&&) = default;
    ResetOnCopy& operator=(ResetOnCopy&&) = default;

    T& operator*() { return value_; }
    const T& operator*() const { return value_; }
    T* operator->() { return &value_; }
    const T* operator->() const { return &value_; }

  private:
    T value_{};
};

}  // namespace engine
