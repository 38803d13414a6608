// On the current world's object: a fixed number of ready-made animated copies per kind of run
// obstacle, lent to a hit RunObject and given back when its block leaves the road. The caches
// are made before the first frame and never grow.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/track/RunObject.h"

namespace engine {
class GameObject;
}

namespace game {

class RunObjectManager : public engine::Component {
  public:
    struct AnimatedObstacle {
        RunObject::ObjectType type = RunObject::ObjectType::Void;
        engine::Ref<engine::GameObject> prefab;
        int cacheSize = 3;
        std::vector<engine::Ref<engine::GameObject>> cache;  // in creation order
        std::vector<int> freeIndices;                        // last pushed is taken first

        void InitCache(engine::Engine& engine);
        // Null when every copy is in use.
        engine::GameObject* GetInstance();
        void FreeInstance(engine::GameObject& go);
    };

    std::vector<AnimatedObstacle> animatedObstacles;

    void PlaceAnimatedObstacle(RunObject& obj);
    void FreeAnimatedObstacle(RunObject::ObjectType type, engine::GameObject& instance);

    void awake() override;

  private:
    AnimatedObstacle* entryOf(RunObject::ObjectType type);
};

}  // namespace game
