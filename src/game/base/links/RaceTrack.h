// What the race controller asks of the endless track under the current world object.
#pragma once

namespace engine {
class GameObject;
}

namespace game {

class RaceTrack {
  public:
    virtual ~RaceTrack() = default;
    // Destroys everything the track placed, before its world is unloaded.
    virtual void DestroyAllFromScene() = 0;
    // The car's runner becomes the track's runner; it starts on the first branch if asked.
    virtual void TakeRunner(engine::GameObject& car, bool startRunning) = 0;
};

}  // namespace game
