// How traffic drives in a world. AskUser worlds take the player's choice.
#pragma once

#include <optional>
#include <string_view>

namespace game {

// The values must stay contiguous from 0, because trafficDirectionFromString walks them by number.
enum class TrafficDirection {
    OneWay = 0,
    TwoWay = 1,
    OneOnOne = 2,
    AskUser = 3,
    AvoidLaneCustom = 4
};

constexpr std::string_view toString(TrafficDirection d) {
    switch (d) {
        case TrafficDirection::OneWay:
            return "OneWay";
        case TrafficDirection::TwoWay:
            return "TwoWay";
        case TrafficDirection::OneOnOne:
            return "OneOnOne";
        case TrafficDirection::AskUser:
            return "AskUser";
        case TrafficDirection::AvoidLaneCustom:
            return "AvoidLaneCustom";
    }
    // Reached only by a value cast from outside the enum.
    return "?";
}

inline std::optional<TrafficDirection> trafficDirectionFromString(std::string_view s) {
    // Comparing against toString keeps both directions in step: "TwoWay" matches at 1. The bound 4
    // is the last enumerator, and a value added after it is not found until the bound is raised.
    for (int i = 0; i <= 4; ++i) {
        auto d = static_cast<TrafficDirection>(i);
        if (toString(d) == s) return d;
    }
    return std::nullopt;
}

}  // namespace game
