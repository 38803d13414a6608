/*
 * Runs the slot table that Refs resolve through. A slot is reserved or allocated, bound to its
 * object, set to null when the object is marked destroyed and freed by the object's destructor,
 * which also raises its generation, so handles kept from the previous user read null after reuse.
 */
#include "engine/scene/Object.h"

namespace engine {

namespace {
uint32_t freeHead = 0;
size_t live = 0;
}  // namespace

std::vector<HandleTable::Slot>& HandleTable::slots() {
    static std::vector<Slot> table(1);  // slot 0 stands for null
    return table;
}

Handle HandleTable::reserve() {
    auto& table = slots();
    uint32_t index;
    if (freeHead != 0) {
        index = freeHead;
        freeHead = table[index].nextFree;
    } else {
        index = static_cast<uint32_t>(table.size());
        table.emplace_back();
    }
    // Taken after the table has grown, since growth may move the slots.
    Slot& s = table[index];
    s.used = true;
    s.object = nullptr;
    s.nextFree = 0;
    ++live;
    return Handle{index, s.generation};
}

Handle HandleTable::allocate(Object* object) {
    Handle h = reserve();
    slots()[h.index].object = object;
    return h;
}

void HandleTable::bind(Handle handle, Object* object) {
    auto& table = slots();
    if (handle.index == 0 || handle.index >= table.size()) return;
    Slot& s = table[handle.index];
    if (s.used && s.generation == handle.generation) s.object = object;
}

// The generation stays and the slot is not freed, so no new object takes it while the old one is
// still in memory.
void HandleTable::invalidate(Handle handle) {
    auto& table = slots();
    if (handle.index == 0 || handle.index >= table.size()) return;
    Slot& s = table[handle.index];
    if (s.used && s.generation == handle.generation) s.object = nullptr;
}

void HandleTable::release(Handle handle) {
    auto& table = slots();
    if (handle.index == 0 || handle.index >= table.size()) return;
    Slot& s = table[handle.index];
    if (!s.used || s.generation != handle.generation) return;
    ++s.generation;
    // After 4294967295 the count wraps to 0 and moves on to 1, so no slot carries the 0 of a
    // default Handle.
    if (s.generation == 0) s.generation = 1;
    s.object = nullptr;
    s.used = false;
    s.nextFree = freeHead;
    freeHead = handle.index;
    --live;
}

size_t HandleTable::liveCount() {
    return live;
}

Object::Object(Handle reserved) : handle_(reserved) {
    if (handle_.isNull()) {
        handle_ = HandleTable::allocate(this);
    } else {
        HandleTable::bind(handle_, this);
    }
}

Object::~Object() {
    HandleTable::release(handle_);
}

void Object::markDestroyed() {
    destroyed_ = true;
    HandleTable::invalidate(handle_);
}

}  // namespace engine
