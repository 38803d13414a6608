// Named physics layers (0..31) and which pairs of layers collide. Every engine has its own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Layers {
  public:
    static constexpr int kCount = 32;
    // Layers every game has: "Default" 0, "TransparentFX" 1, "Ignore Raycast" 2, "Blocks" 8,
    // "Bonus" 9, "Player" 10, "Traffic" 11, "Checkpoint" 12.
    Layers();

    // -1 for a name nobody defined.
    int NameToLayer(std::string_view name) const;
    const std::string& LayerToName(int layer) const;
    // Names a free layer (or returns the layer that has the name already).
    int define(std::string_view name, int layer);
    // The mask of the named layers; unknown names are left out.
    int GetMask(std::initializer_list<std::string_view> names) const;

    // The collision matrix: by default every layer collides with every layer.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;
    // Bits of the layers that layer collides with.
    uint32_t collisionMask(int layer) const;
    // Counts changes to the matrix, so that whoever built on it can tell at a glance.
    uint32_t revision() const { return revision_; }

    static constexpr int kDefault = 0;
    static constexpr int kIgnoreRaycast = 2;
    static constexpr int kDefaultRaycastMask = ~(1 << kIgnoreRaycast);

  private:
    std::array<std::string, kCount> names_;
    std::array<uint32_t, kCount> collides_;
    uint32_t revision_ = 0;
};

}  // namespace engine
