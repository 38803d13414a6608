#include "content/Skies.h"

#include "content/TrackBlocks.h"
#include "engine/render/RenderWorld.h"

namespace content {

std::string skyMaterialName(std::string_view theme) {
    return "Sky_" + std::string(theme);
}

engine::SkySettings themeSky(std::string_view theme) {
    engine::SkySettings s;
    if (theme == "Coast") {
        // Bright blue over the sea, a clear far view.
        s.zenith = {0.12f, 0.42f, 0.9f, 1};
        s.horizon = {0.62f, 0.84f, 1.0f, 1};
        s.ground = {0.5f, 0.58f, 0.62f, 1};
        s.fogColor = {0.68f, 0.85f, 0.98f, 1};
        s.fogStart = 160;
        s.fogEnd = 520;
        s.sunDirection = {-0.35f, -0.8f, 0.45f};
        s.sunColor = {1.0f, 0.97f, 0.9f, 1};
        s.sunIntensity = 1.05f;
    } else if (theme == "Desert") {
        // Warm haze, a low hot sun.
        s.zenith = {0.78f, 0.56f, 0.36f, 1};
        s.horizon = {1.0f, 0.83f, 0.6f, 1};
        s.ground = {0.72f, 0.5f, 0.33f, 1};
        s.fogColor = {0.97f, 0.8f, 0.58f, 1};
        s.fogStart = 110;
        s.fogEnd = 460;
        s.sunDirection = {-0.55f, -0.55f, 0.62f};
        s.sunColor = {1.0f, 0.86f, 0.64f, 1};
        s.sunIntensity = 1.15f;
    } else if (theme == "Snow") {
        // Pale and misty: the view closes in.
        s.zenith = {0.62f, 0.75f, 0.9f, 1};
        s.horizon = {0.9f, 0.94f, 0.98f, 1};
        s.ground = {0.84f, 0.87f, 0.92f, 1};
        s.fogColor = {0.88f, 0.92f, 0.97f, 1};
        s.fogStart = 60;
        s.fogEnd = 330;
        s.sunDirection = {0.3f, -0.75f, 0.55f};
        s.sunColor = {0.95f, 0.97f, 1.0f, 1};
        s.sunIntensity = 0.85f;
    } else if (theme == "Night") {
        // Deep navy with a dim blue moon; the lamps and windows do the rest.
        s.zenith = {0.02f, 0.03f, 0.1f, 1};
        s.horizon = {0.08f, 0.1f, 0.22f, 1};
        s.ground = {0.03f, 0.03f, 0.05f, 1};
        s.fogColor = {0.06f, 0.07f, 0.15f, 1};
        s.fogStart = 70;
        s.fogEnd = 320;
        s.sunDirection = {0.3f, -0.7f, 0.5f};
        s.sunColor = {0.55f, 0.62f, 0.9f, 1};
        s.sunIntensity = 0.3f;
    } else {
        // City: hazy grey-blue.
        s.zenith = {0.42f, 0.53f, 0.68f, 1};
        s.horizon = {0.76f, 0.79f, 0.83f, 1};
        s.ground = {0.4f, 0.4f, 0.42f, 1};
        s.fogColor = {0.72f, 0.75f, 0.8f, 1};
        s.fogStart = 90;
        s.fogEnd = 400;
        s.sunDirection = {-0.4f, -0.75f, 0.5f};
        s.sunColor = {1.0f, 0.95f, 0.88f, 1};
        s.sunIntensity = 0.9f;
    }
    return s;
}

void registerSkies(engine::RenderWorld& render) {
    for (std::string_view theme : kBlockThemes)
        render.defineSkyMaterial(skyMaterialName(theme), themeSky(theme));
}

}  // namespace content
