// While a template tree is copied, maps the handles of the originals to the handles reserved
// for their copies, so that references inside the tree point into the copy.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/scene/Object.h"

namespace engine {

class CloneContext {
  public:
    CloneContext();
    ~CloneContext();
    CloneContext(const CloneContext&) = delete;
    CloneContext& operator=(const CloneContext&) = delete;

    void add(Handle original, Handle copy) {
        map_[original.index] = Entry{original.generation, copy};
    }
    // The handle reserved for the copy of original, or original itself when it is outside the tree.
    Handle find(Handle original) const;

    // The handle a Ref copied right now must hold.
    static Handle remap(Handle original) { return active_ ? active_->find(original) : original; }
    // The handle a copy of original takes: the one reserved for it while cloning, else a new one.
    static Handle handleForCopyOf(Handle original);
    static bool isActive() { return active_ != nullptr; }

  private:
    struct Entry {
        uint32_t generation;
        Handle copy;
    };
    std::unordered_map<uint32_t, Entry> map_;
    CloneContext* previous_;
    // constinit: without it GCC 12 at -O2 guards the access with a TLS wrapper that UBSan
    // reports as a null load.
    static constinit thread_local CloneContext* active_;
};

}  // namespace engine
