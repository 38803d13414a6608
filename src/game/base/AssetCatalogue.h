// The names the content can provide, so that the configuration asset's references can be
// checked when it is loaded rather than failing in the middle of a run.
#pragma once

#include <string_view>

namespace game {

class AssetCatalogue {
  public:
    virtual ~AssetCatalogue() = default;
    virtual bool hasTemplate(std::string_view name) const = 0;
    virtual bool hasClip(std::string_view name) const = 0;
    virtual bool hasSprite(std::string_view name) const = 0;
    virtual bool hasMaterial(std::string_view name) const = 0;
    // A template that is a track block.
    virtual bool hasBlock(std::string_view name) const { return hasTemplate(name); }
};

}  // namespace game
