/*
 * Delivers a named event in two passes: collect lists the components that handle it, then deliver
 * invokes them in that order. The list holds handles, resolved again just before each call, so a
 * component destroyed midway is skipped. Sending and broadcasting differ only in the recurse flag.
 */
#include "engine/events/Events.h"

#include "engine/base/Log.h"
#include "engine/events/EventScratch.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

void collect(GameObject& o, EventId id, std::vector<EventScratch::Receiver>& out, bool recurse) {
    // A destroyed object cuts off its whole subtree, not just its own components.
    if (o.isDestroyed()) return;
    for (size_t i = 0; i < o.componentCount(); ++i) {
        Component* c = o.component(i);
        if (c->isDestroyed()) continue;
        if (const EventHandler* h = c->type().events.find(id)) out.push_back({c->handle(), h});
    }
    if (!recurse) return;
    for (GameObject* child : o.children())
        collect(*child, id, out, true);
}

// Deliveries are synchronous and nest: one set of lists per thread serves every engine.
EventScratch& scratchLists() {
    thread_local EventScratch scratch;
    return scratch;
}

int deliver(GameObject* target, std::string_view name, const EventArg& arg, Delivery delivery,
            bool recurse) {
    if (!target || target->isDestroyed()) return 0;
    // Looks the name up without interning it, so sending unknown names does not grow the table.
    const EventId id = EventNames::find(name);
    int ran = 0;
    bool any = false;
    if (id != 0) {
        EventScratch& scratch = scratchLists();
        size_t& depth = scratch.depth();
        std::vector<EventScratch::Receiver>& receivers = scratch.at(depth);
        receivers.clear();
        collect(*target, id, receivers, recurse);
        any = !receivers.empty();
        // A handler that delivers again on this thread now gets the next list instead of clearing
        // the one being walked here.
        ++depth;
        for (size_t i = 0; i < receivers.size(); ++i) {
            const EventScratch::Receiver r = receivers[i];
            auto* c = static_cast<Component*>(HandleTable::resolve(r.component));
            if (!c) continue;  // destroyed by an earlier handler of this delivery
            // Types must match exactly: an int sent to a handler taking a float is logged and not
            // counted.
            if (r.handler->invoke(*c, arg, *r.handler)) {
                ++ran;
            } else {
                Log::error("Event \"", name, "\" sent with argument ", arg.typeName(), " to ",
                           c->typeName(), " on \"", c->gameObject().name(), "\", which takes ",
                           r.handler->paramTypeName);
            }
        }
        --depth;
        receivers.clear();
    }
    // A receiver with a mismatched argument still sets any, so it is not reported twice.
    if (!any && delivery == Delivery::Reported) {
        Log::error("Event \"", name, "\" has no receiver on \"", target->name(), "\"");
    }
    return ran;
}

}  // namespace

int sendEvent(GameObject* target, std::string_view name, const EventArg& arg, Delivery delivery) {
    return deliver(target, name, arg, delivery, false);
}

int broadcastEvent(GameObject* target, std::string_view name, const EventArg& arg,
                   Delivery delivery) {
    return deliver(target, name, arg, delivery, true);
}

}  // namespace engine
