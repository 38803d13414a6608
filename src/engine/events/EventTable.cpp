/*
 * Turns event names into small integer ids and keeps each table's handlers sorted by id, which the
 * binary search in EventTable::find relies on. Ids follow the order in which names are first
 * interned, so they mean nothing outside the running process.
 */
#include "engine/events/EventTable.h"

#include <deque>
#include <unordered_map>

namespace engine {

namespace {

struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct NameTable {
    std::unordered_map<std::string, EventId, NameHash, std::equal_to<>> ids;
    std::deque<std::string> names{""};  // index = id; deque keeps views stable
};

NameTable& table() {
    // Built on first use, so names can be interned during static initialisation.
    static NameTable t;
    return t;
}

}  // namespace

EventId EventNames::intern(std::string_view name) {
    NameTable& t = table();
    auto it = t.ids.find(name);
    if (it != t.ids.end()) return it->second;
    // The entry present from the start holds index 0, so the first interned name gets id 1 and 0
    // can mean not found.
    EventId id = static_cast<EventId>(t.names.size());
    t.names.emplace_back(name);
    t.ids.emplace(std::string(name), id);
    return id;
}

EventId EventNames::find(std::string_view name) {
    NameTable& t = table();
    auto it = t.ids.find(name);
    return it == t.ids.end() ? 0 : it->second;
}

std::string_view EventNames::name(EventId id) {
    NameTable& t = table();
    return id < t.names.size() ? std::string_view(t.names[id]) : std::string_view();
}

void EventTable::add(const EventHandler& h) {
    auto it = std::lower_bound(handlers_.begin(), handlers_.end(), h.id,
                               [](const EventHandler& e, EventId i) { return e.id < i; });
    if (it != handlers_.end() && it->id == h.id) {
        *it = h;
    } else {
        handlers_.insert(it, h);
    }
}

}  // namespace engine
