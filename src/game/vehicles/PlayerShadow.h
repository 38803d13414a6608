// A vehicle's blob shadow: stays on the road surface under its vehicle while the vehicle rises
// or falls, and turns with the vehicle's heading only, never with its pitch or roll.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "math/Vector3G.h"

namespace game {

class PlayerShadow : public engine::Component {
  public:
    engine::Ref<engine::GameObject> playerRef;
    float shadowVerticalOffset = -0.5f;
    float terrainHeight = 0;
    Tessel::Vector3G baseOffset = Tessel::Vector3G::zero;

    static void registerEvents(engine::EventTable& t);
    // A traffic vehicle's reset shows its shadow.
    void ActivateShadow(bool active);

    void start() override;
    void update() override;
};

}  // namespace game
