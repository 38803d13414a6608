// Base of everything that draws: its enabled flag says whether it is shown, and it has a box
// in world space. Headless, renderers keep their flags and bounds so tests can read them.
#pragma once

#include "engine/scene/Component.h"
#include "math/BoundsG.h"

namespace engine {

class Renderer : public Component {
  public:
    // The world-space box of what it draws.
    virtual Tessel::BoundsG worldBounds() const = 0;

  protected:
    Renderer() = default;
    Renderer(const Renderer&) = default;
};

}  // namespace engine
