// What the content provides, by name, for checking the configuration asset's references.
#pragma once

#include "game/base/AssetCatalogue.h"

namespace engine {
class Engine;
}

namespace content {

class Catalogue final : public game::AssetCatalogue {
  public:
    explicit Catalogue(const engine::Engine& engine) : engine_(engine) {}
    bool hasTemplate(std::string_view name) const override;
    bool hasBlock(std::string_view name) const override;
    // The sounds the audio world holds.
    bool hasClip(std::string_view name) const override;
    // No sprites are referenced by name yet, so any reference to one is an error.
    bool hasSprite(std::string_view) const override { return false; }
    // The sky materials defined in the engine's render world.
    bool hasMaterial(std::string_view name) const override;

  private:
    const engine::Engine& engine_;
};

}  // namespace content
