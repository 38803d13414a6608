// The sprites the interface draws with its own code, each known by name: icons for the HUD and
// the menus (the worlds' themes among them), a switch, a disc, a fade and a card. Headless runs
// record which one an image shows; the window paints it with ImGui in the image's colour and
// rectangle.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/render/Mesh.h"
#include "engine/ui/UiRect.h"

struct ImDrawList;

namespace engine {

// clang-format off
enum class UiSprite : uint8_t {
    None,  // a plain rectangle
    Pause, Play, Nitro, Horn, Flash,
    Left, Right, Up, Down,
    Coin, Back, Gear, Close, Fire, Lock, Music, Sound, Heart, Clock, Flag, Star, Speed,
    Fuel, Car, Gift, Coins, Globe, Hourglass,
    WorldCoast, WorldDesert, WorldMountain, WorldCity,
    ToggleOn, ToggleOff, Round, GradientV, Card, CardLit,
    Count
};
// clang-format on

// The sprite of a name ("icon_pause", "toggle_on", "round", ...); None for any other name.
UiSprite spriteNamed(std::string_view name);
// Its name; empty for None.
std::string_view spriteName(UiSprite sprite);

// Icons keep their proportions in the middle of the rectangle; the switch, the disc, the fade
// and the cards take the rectangle as it is.
void paintSprite(ImDrawList& dl, UiSprite sprite, const UiRect& rect, const Color& color);

}  // namespace engine
