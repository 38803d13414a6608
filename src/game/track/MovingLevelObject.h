// A level object that moves: it files itself again every frame and remembers where it was the
// frame before, so crossings can be detected.
#pragma once

#include "game/track/LevelObject.h"

namespace game {

class MovingLevelObject : public LevelObject {
  public:
    void Initialize() override;
    bool IsMovable() const override { return true; }
    const Tessel::Matrix4x4G& PrevLocalToWorld() const { return _prevLocalToWorld; }
    const Tessel::Matrix4x4G& PrevWorldToLocal() const { return _prevWorldToLocal; }

    void update() override;

  private:
    Tessel::Matrix4x4G _prevLocalToWorld;
    Tessel::Matrix4x4G _prevWorldToLocal;
};

}  // namespace game
