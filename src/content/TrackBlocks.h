// The track block templates: for each theme, straight road blocks of several lengths with
// three difficulty layers of roadside scenery, and a start and an end transition block.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace content {

inline constexpr std::array<std::string_view, 5> kBlockThemes = {"Coast", "City", "Desert", "Snow",
                                                                 "Night"};
inline constexpr std::array<int, 4> kStraightLengths = {40, 60, 80, 120};
// Width of the blocks' marks: the lanes' track coordinates are fractions of it.
inline constexpr float kRoadWidth = 17.5f;
// The drawn road reaches a little beyond the marks (outer lanes of worlds with few lanes), then a
// kerb; roadside scenery starts beyond kRoadsideX.
inline constexpr float kAsphaltHalfWidth = 10.4f;
inline constexpr float kKerbWidth = 0.6f;
inline constexpr float kRoadsideX = kAsphaltHalfWidth + kKerbWidth;
// The block the endless track falls back on.
inline constexpr const char* kDefaultBlock = "Block_City_Straight60";

std::string straightBlockName(std::string_view theme, int length);
std::string startBlockName(std::string_view theme);
std::string endBlockName(std::string_view theme);

void registerTrackBlocks(engine::Engine& engine);

}  // namespace content
