// Named events: send delivers to the components of one object, broadcast to an object and
// all its descendants (the object first, then depth first in child order). Delivery is
// synchronous; receivers are collected before any handler runs, so handlers may destroy,
// deactivate or reparent anything. Events reach objects and components whether or not they
// are active or enabled.
#pragma once

#include <string_view>

#include "engine/events/EventArg.h"

namespace engine {

class GameObject;

// Reported: a delivery that finds no handler writes an error naming the event.
enum class Delivery { Reported, Silent };

// Return the number of handlers that ran. A null target delivers nothing.
int sendEvent(GameObject* target, std::string_view name, const EventArg& arg, Delivery delivery);
int broadcastEvent(GameObject* target, std::string_view name, const EventArg& arg,
                   Delivery delivery);

inline int send(GameObject* target, std::string_view name, Delivery delivery = Delivery::Reported) {
    return sendEvent(target, name, EventArg{}, delivery);
}
template <class A>
int send(GameObject* target, std::string_view name, const A& arg,
         Delivery delivery = Delivery::Reported) {
    return sendEvent(target, name, EventArg::of(arg), delivery);
}
inline int broadcast(GameObject* target, std::string_view name,
                     Delivery delivery = Delivery::Reported) {
    return broadcastEvent(target, name, EventArg{}, delivery);
}
template <class A>
int broadcast(GameObject* target, std::string_view name, const A& arg,
              Delivery delivery = Delivery::Reported) {
    return broadcastEvent(target, name, EventArg::of(arg), delivery);
}

}  // namespace engine
