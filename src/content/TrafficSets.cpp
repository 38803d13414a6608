/*
 * Holds the fixed lists of vehicle designs for four worlds and hands them out by world number.
 * trafficSet picks a list as a view without copying, and trafficSetForTheme turns that view into a
 * vector the caller owns. trafficTemplateName makes the name that goes with a world and a position
 * in its list, so the order of entries matters: moving one changes which design a name stands for.
 */
#include "content/TrafficSets.h"

#include <span>

namespace content {

namespace {

using S = TrafficShape;

// Both are used only as second colours, so on saloons, vans and buses they show as the stripe.
constexpr engine::Color kSetWhite{0.95f, 0.95f, 0.95f};
constexpr engine::Color kSetBlack{0.08f, 0.08f, 0.09f};

// Coast: bright holiday colours under a blue sky.
const TrafficDesign kCoastSet[] = {
    {S::Saloon, {0.95f, 0.3f, 0.25f}, kSetWhite, false},
    {S::Saloon, {0.25f, 0.6f, 0.95f}, kSetWhite, false},
    {S::Van, {0.1f, 0.75f, 0.72f}, kSetWhite, false},
    {S::Saloon, {0.55f, 0.85f, 0.2f}, {0.2f, 0.2f, 0.22f}, false},
    {S::Lorry, {1.0f, 0.55f, 0.1f}, {0.93f, 0.93f, 0.9f}, false},
    {S::Bus, {1.0f, 0.82f, 0.15f}, {0.15f, 0.4f, 0.85f}, false},
    {S::Saloon, {0.95f, 0.45f, 0.7f}, kSetWhite, false},
};

// Desert: sand, clay and rust, faded by the sun.
const TrafficDesign kDesertSet[] = {
    {S::Saloon, {0.72f, 0.36f, 0.22f}, {0.9f, 0.82f, 0.66f}, false},
    {S::Saloon, {0.85f, 0.74f, 0.55f}, {0.4f, 0.26f, 0.16f}, false},
    {S::Van, {0.5f, 0.5f, 0.3f}, {0.88f, 0.82f, 0.68f}, false},
    {S::Lorry, {0.6f, 0.25f, 0.12f}, {0.8f, 0.68f, 0.5f}, false},
    {S::Saloon, {0.5f, 0.36f, 0.25f}, {0.85f, 0.74f, 0.55f}, false},
    {S::Bus, {0.8f, 0.6f, 0.32f}, {0.35f, 0.22f, 0.12f}, false},
    {S::Saloon, {0.6f, 0.62f, 0.48f}, {0.4f, 0.3f, 0.2f}, false},
};

// Mountain pass: strong saturated colours that stand out against the snow.
const TrafficDesign kSnowSet[] = {
    {S::Saloon, {0.85f, 0.08f, 0.1f}, kSetBlack, false},
    {S::Saloon, {0.1f, 0.25f, 0.85f}, {0.95f, 0.8f, 0.1f}, false},
    {S::Van, {0.05f, 0.6f, 0.3f}, {0.95f, 0.8f, 0.1f}, false},
    {S::Lorry, {0.5f, 0.12f, 0.7f}, {0.95f, 0.45f, 0.05f}, false},
    {S::Bus, {0.95f, 0.4f, 0.05f}, kSetBlack, false},
    {S::Saloon, {0.85f, 0.1f, 0.55f}, kSetBlack, false},
    {S::Saloon, {0.05f, 0.45f, 0.2f}, {0.85f, 0.08f, 0.1f}, false},
};

// Night city: yellow cabs among dark saloons, a late bus and a delivery lorry.
const TrafficDesign kNightSet[] = {
    {S::Saloon, {1.0f, 0.78f, 0.05f}, kSetBlack, true},
    {S::Saloon, {0.09f, 0.09f, 0.1f}, {0.5f, 0.5f, 0.52f}, false},
    {S::Saloon, {0.1f, 0.12f, 0.3f}, {0.6f, 0.6f, 0.65f}, false},
    {S::Van, {0.25f, 0.26f, 0.28f}, {0.8f, 0.1f, 0.1f}, false},
    {S::Lorry, {0.4f, 0.05f, 0.06f}, {0.55f, 0.56f, 0.58f}, false},
    {S::Bus, {0.05f, 0.3f, 0.35f}, {0.98f, 0.75f, 0.1f}, false},
    {S::Saloon, {0.98f, 0.68f, 0.0f}, kSetBlack, true},
    {S::Saloon, {0.3f, 0.07f, 0.12f}, {0.2f, 0.2f, 0.22f}, false},
};

// The view stays valid after the return because the tables live as long as the program. Their
// lengths differ, seven designs in the first three and eight in the last, so go by size().
std::span<const TrafficDesign> trafficSet(int world) {
    switch (world) {
        case 0:
            return kCoastSet;
        case 1:
            return kDesertSet;
        case 2:
            return kSnowSet;
        case 3:
            return kNightSet;
        default:
            // An unknown world gives an empty view and so an empty vector, not an error.
            return {};
    }
}

}  // namespace

std::vector<TrafficDesign> trafficSetForTheme(int world) {
    const std::span<const TrafficDesign> set = trafficSet(world);
    // Copies the range into a new vector, so changing the result leaves the tables as they are.
    return {set.begin(), set.end()};
}

// Neither number is checked against the lists. The underscore keeps pairs apart: world 1, index 12
// gives "Traffic_W1_12", while world 11, index 2 gives "Traffic_W11_2".
std::string trafficTemplateName(int world, int index) {
    return "Traffic_W" + std::to_string(world) + "_" + std::to_string(index);
}

}  // namespace content
