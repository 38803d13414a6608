// Decoration or obstacle on a track block, shown only when the block was placed with one of
// its layers active.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class EndlessObject : public engine::Component {
  public:
    int layersMask = 0;  // bit i: the object belongs to layer i of its block

    static void registerEvents(engine::EventTable& t);
    void OnMove();
    // Shows or hides the renderers and colliders of the object and everything below it.
    void ApplyVisibility(bool visible);
};

}  // namespace game
