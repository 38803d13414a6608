// The pages of the interface, as the page manager switches them.
#pragma once

#include <string_view>

namespace game {

// The explicit numbers keep a page's value fixed when another is inserted; zero, which a
// value-initialized UIPages holds, is TopBar.
enum class UIPages : int {
    TopBar = 0,
    Map = 1,
    Garage = 2,
    BuyBooster = 3,
    InGame = 4,
    LandingPage = 5,
    GameMode = 6,
    DailyBonus = 7,
    QuitPage = 8,
};

// The views point at string literals, so callers may keep them.
inline constexpr std::string_view toString(UIPages p) {
    switch (p) {
        case UIPages::TopBar:
            return "TopBar";
        case UIPages::Map:
            return "Map";
        case UIPages::Garage:
            return "Garage";
        case UIPages::BuyBooster:
            return "BuyBooster";
        case UIPages::InGame:
            return "InGame";
        case UIPages::LandingPage:
            return "LandingPage";
        case UIPages::GameMode:
            return "GameMode";
        case UIPages::DailyBonus:
            return "DailyBonus";
        case UIPages::QuitPage:
            return "QuitPage";
    }
    // Reached by a number without an enumerator: static_cast<UIPages>(9) matches no case and gives
    // "Unknown".
    return "Unknown";
}

}  // namespace game
