// A scenery obstacle inside a track block: when hit it hides itself and an animated copy from
// the world's RunObjectManager takes its place; when its block leaves the road the copy goes
// back to the manager.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopyBase.h"

namespace engine {
class GameObject;
}

namespace game {

class RunObjectManager;

struct RunObjectState {
    engine::Ref<RunObjectManager> objectManager;
    engine::Ref<engine::GameObject> animatedInstance;
    bool animationStarted = false;
};

class RunObject : public engine::Component, public engine::ResetOnCopyBase<RunObjectState> {
  public:
    enum class ObjectType { Trash = 0, ToDo = 1, Void = 2 };

    ObjectType type = ObjectType::Trash;

    void ObstacleHit();

    static void registerEvents(engine::EventTable& t);
    void OnPopFromTrack();

    void start() override;
};

}  // namespace game
