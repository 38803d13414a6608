// The level root: the object under which the race broadcasts its events. The level root
// plays this role.
#pragma once

namespace engine {
class GameObject;
}

namespace game {

class RaceLevel {
  public:
    virtual ~RaceLevel() = default;
    virtual engine::GameObject* RootObject() = 0;
};

}  // namespace game
