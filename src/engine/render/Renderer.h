// Base of everything that draws: its enabled flag says whether it is shown, and it has a box
// in world space. Headless, renderers keep their flags and bounds so tests can read them.
#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "math/BoundsG.h"

namespace engine {

class Renderer : public Component {
  public:
    // The world-space box of what it draws.
    virtual Tessel::BoundsG worldBounds() const = 0;

    // Active and enabled renderers are listed in the RenderWorld; a subclass that overrides
    // these must call them.
    void onEnable() override;
    void onDisable() override;

  protected:
    Renderer() = default;
    // A copy is listed when it is enabled, never through the original's place.
    Renderer(const Renderer& other) : Component(other) {}

  private:
    friend class RenderWorld;
    static constexpr uint32_t kUnlisted = UINT32_MAX;
    uint32_t listSlot_ = kUnlisted;
};

}  // namespace engine
