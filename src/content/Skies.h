// One sky material per track theme ("Sky_Coast" ... "Sky_Night"): gradient, fog and sunlight
// that tell the ambiences apart at a glance.
#pragma once

#include <string>
#include <string_view>

namespace engine {
class RenderWorld;
struct SkySettings;
}  // namespace engine

namespace content {

std::string skyMaterialName(std::string_view theme);
// The sky of a theme; the City sky for an unknown one.
engine::SkySettings themeSky(std::string_view theme);
// Defines every theme's sky material.
void registerSkies(engine::RenderWorld& render);

}  // namespace content
