// The traffic of each world: which shapes drive there and in which colours, so that the coast,
// the desert, the snowy pass and the night city each have traffic of their own.
#pragma once

#include <string>
#include <vector>

#include "content/TrafficModels.h"

namespace content {

// Worlds 0 .. 3: coast, desert, mountain snow, night city.
inline constexpr int kTrafficWorldCount = 4;

// The designs of world `world`; none for a world outside 0 .. kTrafficWorldCount - 1.
std::vector<TrafficDesign> trafficSetForTheme(int world);

// "Traffic_W0_3": the template of design `index` (from 0) of world `world`.
std::string trafficTemplateName(int world, int index);

}  // namespace content
