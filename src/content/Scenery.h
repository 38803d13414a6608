// Roadside scenery of a straight track block, by theme: the ground, the props along both sides
// and the lights of the night, built into a few meshes per block (one draw each). The block runs
// along +z from 0 to its length with the road centred on x = 0. Deterministic: the same seed
// gives the same scenery.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/render/Mesh.h"
#include "math/Vector3G.h"

namespace content {

struct BlockScenery {
    engine::Mesh base;   // shown on every placement: ground and the main props
    engine::Mesh busy;   // from the middle difficulty layer on
    engine::Mesh dense;  // on the hardest layer only
    // Added to the picture, unlit: lit windows, pools of lamplight on the road.
    engine::Mesh lights;
    // Busy and dense props that glow (neon at night) are drawn unlit.
    bool unlitExtras = false;
    // Lamp heads that get a glow billboard.
    std::vector<Tessel::Vector3G> glows;
    engine::Color glowColor{1, 0.8f, 0.45f, 1};
    float glowSize = 2.4f;
};

// A seed from a block's name (FNV-1a), so that each block type has its own scenery.
uint32_t scenerySeed(std::string_view name);

// Fills `out` for a block of `length` of the theme; without layers only the base is made.
void buildBlockScenery(std::string_view theme, float length, uint32_t seed, bool layered,
                       BlockScenery& out);

}  // namespace content
