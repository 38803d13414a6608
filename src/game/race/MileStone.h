// A checkpoint marker found through the level registry: moving level objects that cross the
// sphere (or the cylinder about its up vector) around it are told so.
#pragma once

#include "engine/scene/Component.h"
#include "math/Vector3G.h"

namespace game {

class MileStone : public engine::Component {
  public:
    enum class Type { Spherical = 0, Cylindrical = 1 };

    Type type = Type::Spherical;
    float radius = 10;
    Tessel::Vector3G upVector = Tessel::Vector3G::up;  // in the marker's own frame
    int layersMask = -1;

    static void registerEvents(engine::EventTable& t);
    // The marker's level object gets a box around the marker that holds the whole crossing
    // distance.
    void OnInit();
};

}  // namespace game
