/*
 * Tracks the clone in progress on each thread; contexts nest by remembering the previous one, so
 * they must be destroyed in reverse order of creation.
 */
#include "engine/scene/CloneContext.h"

namespace engine {

constinit thread_local CloneContext* CloneContext::active_ = nullptr;

CloneContext::CloneContext() : previous_(active_) {
    active_ = this;
}

CloneContext::~CloneContext() {
    active_ = previous_;
}

Handle CloneContext::find(Handle original) const {
    if (original.isNull()) return original;
    auto it = map_.find(original.index);
    // A different generation means another object at the same index, so the handle stays
    // unchanged.
    if (it == map_.end() || it->second.generation != original.generation) return original;
    return it->second.copy;
}

Handle CloneContext::handleForCopyOf(Handle original) {
    if (!active_) return Handle{};
    Handle h = active_->find(original);
    return h == original ? Handle{} : h;
}

}  // namespace engine
