// Per component class, the named events it handles: event name -> member function taking no
// parameter or one. Built once per class; looked up by interned name on every delivery.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/events/EventArg.h"

namespace engine {

class Component;

using EventId = uint32_t;  // 0: a name nobody ever registered or sent

// Interns event names so that deliveries compare integers.
class EventNames {
  public:
    static EventId intern(std::string_view name);
    // 0 when the name was never interned: then no class can handle it.
    static EventId find(std::string_view name);
    static std::string_view name(EventId id);
};

struct EventHandler {
    EventId id = 0;
    TypeKey paramType = nullptr;  // null: the handler takes no parameter
    std::string_view paramTypeName;
    // Calls the member function; returns false when the argument does not fit the parameter.
    bool (*invoke)(Component&, const EventArg&, const EventHandler&) = nullptr;
    alignas(void*) unsigned char fn[2 * sizeof(void*)] = {};
};

class EventTable {
  public:
    template <class U>
    void on(std::string_view name, void (U::*fn)()) {
        static_assert(std::is_base_of_v<Component, U>);
        EventHandler h = make(name, fn);
        h.invoke = [](Component& c, const EventArg&, const EventHandler& self) {
            auto f = load<void (U::*)()>(self);
            (static_cast<U&>(c).*f)();
            return true;
        };
        add(h);
    }

    template <class U, class P>
    void on(std::string_view name, void (U::*fn)(P)) {
        static_assert(std::is_base_of_v<Component, U>);
        using Value = std::remove_cvref_t<P>;
        EventHandler h = make(name, fn);
        h.paramType = typeKey<Value>();
        h.paramTypeName = typeNameOf<Value>();
        h.invoke = [](Component& c, const EventArg& arg, const EventHandler& self) {
            const Value* v = arg.get<Value>();
            if (!v) return false;
            auto f = load<void (U::*)(P)>(self);
            (static_cast<U&>(c).*f)(*v);
            return true;
        };
        add(h);
    }

    const EventHandler* find(EventId id) const {
        auto it = std::lower_bound(handlers_.begin(), handlers_.end(), id,
                                   [](const EventHandler& h, EventId i) { return h.id < i; });
        return it != handlers_.end() && it->id == id ? &*it : nullptr;
    }
    bool handles(std::string_view name) const { return find(EventNames::find(name)) != nullptr; }
    size_t size() const { return handlers_.size(); }

  private:
    template <class F>
    static EventHandler make(std::string_view name, F fn) {
        static_assert(sizeof(F) <= sizeof(EventHandler::fn));
        EventHandler h;
        h.id = EventNames::intern(name);
        std::memcpy(h.fn, &fn, sizeof(F));
        return h;
    }
    template <class F>
    static F load(const EventHandler& h) {
        F f;
        std::memcpy(&f, h.fn, sizeof(F));
        return f;
    }
    // A later registration of the same name (a derived class) replaces the earlier one.
    void add(const EventHandler& h);

    std::vector<EventHandler> handlers_;
};

}  // namespace engine
