// Watches the checkpoint markers below it and tells the moving level objects that cross one
// ("OnCheckpointEnter" / "OnCheckpointExit" with the marker).
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class LevelObject;
class MileStone;
class MovingLevelObject;

class MileStoneManager : public engine::Component {
  public:
    std::vector<engine::Ref<MileStone>> checkpoints;

    void awake() override;
    void update() override;

  private:
    struct Inside {
        engine::Ref<MileStone> marker;
        engine::Ref<MovingLevelObject> object;
    };
    // Tests one object against one marker and sends what changed.
    void check(MileStone& m, MovingLevelObject& moving);

    std::vector<LevelObject*> found_;
    // Who is inside which marker: an object that leaves the marker's box in the same step as
    // it leaves the marker is not found by the query but must still hear that it left.
    std::vector<Inside> inside_;
};

}  // namespace game
