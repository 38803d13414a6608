// Reusable receiver lists for event deliveries, one per nesting depth: a delivery collects its
// receivers before any handler runs, and a handler may deliver again.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {

struct EventHandler;

class EventScratch {
  public:
    struct Receiver {
        Handle component;
        const EventHandler* handler;
    };
    std::vector<Receiver>& at(size_t depth) {
        while (lists_.size() <= depth)
            lists_.emplace_back();
        return lists_[depth];
    }
    size_t& depth() { return depth_; }

  private:
    std::deque<std::vector<Receiver>> lists_;  // deque: growing keeps outer lists in place
    size_t depth_ = 0;
};

}  // namespace engine
