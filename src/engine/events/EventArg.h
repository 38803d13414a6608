// The one optional argument of a named event: a typed view of a value that lives on the
// sender's stack for the duration of the synchronous delivery. Nothing is copied or allocated.
#pragma once

#include <string_view>
#include <type_traits>

#include "engine/scene/TypeName.h"

namespace engine {

using TypeKey = const void*;

template <class T>
struct TypeKeyTag {
    static constexpr char tag = 0;
};

template <class T>
constexpr TypeKey typeKey() {
    return &TypeKeyTag<std::remove_cvref_t<T>>::tag;
}

class EventArg {
  public:
    EventArg() = default;

    template <class T>
    static EventArg of(const T& value) {
        EventArg a;
        a.value_ = &value;
        a.type_ = typeKey<T>();
        a.typeName_ = typeNameOf<std::remove_cvref_t<T>>();
        return a;
    }

    bool empty() const { return type_ == nullptr; }
    TypeKey type() const { return type_; }
    std::string_view typeName() const { return empty() ? std::string_view("none") : typeName_; }

    template <class T>
    const T* get() const {
        return type_ == typeKey<T>() ? static_cast<const T*>(value_) : nullptr;
    }

  private:
    const void* value_ = nullptr;
    TypeKey type_ = nullptr;
    std::string_view typeName_;
};

}  // namespace engine
