// Base of everything a Ref can point at (scene objects and components), and the handle table
// behind Ref: a destroyed object reads as null through every handle at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Object;

struct Handle {
    uint32_t index = 0;  // 0 is the null handle
    uint32_t generation = 0;

    bool isNull() const { return index == 0; }
    friend bool operator==(const Handle&, const Handle&) = default;
};

class HandleTable {
  public:
    static Handle allocate(Object* object);
    // A slot that resolves to null until bound; cloning reserves handles before the copies exist.
    static Handle reserve();
    static void bind(Handle handle, Object* object);
    // Every handle to the slot reads null from now on; the slot stays taken until release.
    static void invalidate(Handle handle);
    static void release(Handle handle);
    static Object* resolve(Handle handle) {
        const std::vector<Slot>& table = slots();
        if (handle.index == 0 || handle.index >= table.size()) return nullptr;
        const Slot& s = table[handle.index];
        return s.generation == handle.generation ? s.object : nullptr;
    }
    static size_t liveCount();

  private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
        uint32_t nextFree = 0;
        bool used = false;
    };
    static std::vector<Slot>& slots();
};

class Object {
  public:
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle handle() const { return handle_; }
    // True once destroy was asked for; the memory stays valid until the end of the frame.
    bool isDestroyed() const { return destroyed_; }

  protected:
    Object() : handle_(HandleTable::allocate(this)) {}
    // Copies made while cloning take the handle reserved for them.
    explicit Object(Handle reserved);
    void markDestroyed();

  private:
    Handle handle_;
    bool destroyed_ = false;
};

}  // namespace engine
