// ResetOnCopy as a base class, for runtime state whose members are part of a component's public
// face and keep their own names: a component derives from ResetOnCopyBase<State> and reads
// state.member as its own member, while a copy of the component starts with a fresh State.
#pragma once

namespace engine {

template <class T>
class ResetOnCopyBase : public T {
  public:
    ResetOnCopyBase() = default;
    ResetOnCopyBase(const ResetOnCopyBase&) : T() {}
    ResetOnCopyBase& operator=(const ResetOnCopyBase&) {
        static_cast<T&>(*this) = T();
        return *this;
    }
    ResetOnCopyBase(ResetOnCopyBase&&) = default;
    ResetOnCopyBase& operator=(ResetOnCopyBase&&) = default;
};

}  // namespace engine
