// The smallest loader: when its scene starts it loads one scene at once, after an optional
// delay kept by the delayed-routine scheduler.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class SceneLoader1 : public engine::Component {
  public:
    int TargetSceneId = 1;
    float SceneLoadDelay = 0;  // engine seconds

    void start() override;
};

}  // namespace game
