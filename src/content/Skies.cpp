#include "content/Skies.h"

#include <algorithm>

#include "content/TrackBlocks.h"
#include "engine/render/RenderWorld.h"

namespace content {

namespace {

struct ThemeSky {
    std::string_view theme;
    engine::SkySettings sky;
};

// The first entry is also the sky of an unknown theme. The ambient light is left to the
// renderer, which works it out from the sky colours.
constexpr ThemeSky kThemeSkies[] = {
    // City: hazy grey-blue.
    {.theme = "City",
     .sky = {.zenith = {0.42f, 0.53f, 0.68f, 1},
             .horizon = {0.76f, 0.79f, 0.83f, 1},
             .ground = {0.4f, 0.4f, 0.42f, 1},
             .fogColor = {0.72f, 0.75f, 0.8f, 1},
             .fogStart = 90,
             .fogEnd = 400,
             .sunDirection = {-0.4f, -0.75f, 0.5f},
             .sunColor = {1.0f, 0.95f, 0.88f, 1},
             .sunIntensity = 0.9f}},
    // Bright blue over the sea, a clear far view.
    {.theme = "Coast",
     .sky = {.zenith = {0.12f, 0.42f, 0.9f, 1},
             .horizon = {0.62f, 0.84f, 1.0f, 1},
             .ground = {0.5f, 0.58f, 0.62f, 1},
             .fogColor = {0.68f, 0.85f, 0.98f, 1},
             .fogStart = 160,
             .fogEnd = 520,
             .sunDirection = {-0.35f, -0.8f, 0.45f},
             .sunColor = {1.0f, 0.97f, 0.9f, 1},
             .sunIntensity = 1.05f}},
    // Warm haze, a low hot sun.
    {.theme = "Desert",
     .sky = {.zenith = {0.78f, 0.56f, 0.36f, 1},
             .horizon = {1.0f, 0.83f, 0.6f, 1},
             .ground = {0.72f, 0.5f, 0.33f, 1},
             .fogColor = {0.97f, 0.8f, 0.58f, 1},
             .fogStart = 110,
             .fogEnd = 460,
             .sunDirection = {-0.55f, -0.55f, 0.62f},
             .sunColor = {1.0f, 0.86f, 0.64f, 1},
             .sunIntensity = 1.15f}},
    // Pale and misty: the view closes in.
    {.theme = "Snow",
     .sky = {.zenith = {0.62f, 0.75f, 0.9f, 1},
             .horizon = {0.9f, 0.94f, 0.98f, 1},
             .ground = {0.84f, 0.87f, 0.92f, 1},
             .fogColor = {0.88f, 0.92f, 0.97f, 1},
             .fogStart = 60,
             .fogEnd = 330,
             .sunDirection = {0.3f, -0.75f, 0.55f},
             .sunColor = {0.95f, 0.97f, 1.0f, 1},
             .sunIntensity = 0.85f}},
    // Deep navy with a dim blue moon; the lamps and windows do the rest.
    {.theme = "Night",
     .sky = {.zenith = {0.02f, 0.03f, 0.1f, 1},
             .horizon = {0.08f, 0.1f, 0.22f, 1},
             .ground = {0.03f, 0.03f, 0.05f, 1},
             .fogColor = {0.06f, 0.07f, 0.15f, 1},
             .fogStart = 70,
             .fogEnd = 320,
             .sunDirection = {0.3f, -0.7f, 0.5f},
             .sunColor = {0.55f, 0.62f, 0.9f, 1},
             .sunIntensity = 0.3f}},
};

constexpr bool everyThemeHasASky() {
    return std::ranges::all_of(kBlockThemes, [](std::string_view theme) {
        return std::ranges::any_of(kThemeSkies,
                                   [theme](const ThemeSky& t) { return t.theme == theme; });
    });
}
static_assert(everyThemeHasASky(), "a track theme without its sky would get the City one");

}  // namespace

std::string skyMaterialName(std::string_view theme) {
    return "Sky_" + std::string(theme);
}

engine::SkySettings themeSky(std::string_view theme) {
    const auto* it = std::ranges::find(kThemeSkies, theme, &ThemeSky::theme);
    return it != std::end(kThemeSkies) ? it->sky : kThemeSkies[0].sky;
}

void registerSkies(engine::RenderWorld& render) {
    for (std::string_view theme : kBlockThemes)
        render.defineSkyMaterial(skyMaterialName(theme), themeSky(theme));
}

}  // namespace content
