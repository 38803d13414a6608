// The looks of the traffic vehicles: four low-poly shapes (saloon, van, lorry, bus) with their
// wheels, lamps, indicators and blob shadow, added as named children of a vehicle object. The
// vehicle's components and collider are wired elsewhere; these names are what they find.
#pragma once

#include <array>

#include "engine/render/Mesh.h"
#include "math/Vector3G.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace content {

enum class TrafficShape { Saloon, Van, Lorry, Bus };
inline constexpr std::array<TrafficShape, 4> kTrafficShapes = {
    TrafficShape::Saloon, TrafficShape::Van, TrafficShape::Lorry, TrafficShape::Bus};

namespace trafficpart {
inline constexpr const char* kBody = "Body";  // panels, glass, bumpers, lamp lenses
inline constexpr const char* kWheels = "Wheels";
inline constexpr const char* kShadow = "veh_shadow";
// Off until the vehicle switches its lights on (tunnels, night).
inline constexpr const char* kHeadlights = "Headlights";
inline constexpr const char* kBrakeLights = "BrakeLights";
// The indicator groups, hidden until they blink; each holds a front and a rear lamp.
inline constexpr const char* kIndicatorLeft = "Arrowleft";
inline constexpr const char* kIndicatorRight = "ArrowRight";
inline constexpr const char* kTaxiSign = "TaxiSign";
}  // namespace trafficpart

// The vehicle logic shrinks the indicator groups to this scale when it resets them; the groups
// are built at it, so their lamps sit in the same place before and after.
inline constexpr float kIndicatorGroupScale = 0.5f;

// One traffic vehicle's looks: its shape, the body colour, the second colour (a lorry's cargo
// box, the stripes) and, for cabs, the lit sign on the roof.
struct TrafficDesign {
    TrafficShape shape = TrafficShape::Saloon;
    engine::Color paint;
    engine::Color accent;
    bool taxiSign = false;
};

// Width, height and length of a shape, standing on the road centred on x = 0 and z = 0: the
// box collider's size (centred at half the height).
Tessel::Vector3G trafficShapeSize(TrafficShape shape);

// The second colour a shape gets when none is given: a white cargo box, a white stripe.
engine::Color trafficDefaultAccent(TrafficShape shape);

// Adds the model facing +z as children of `vehicle`.
void buildTrafficModel(engine::Engine& engine, engine::GameObject& vehicle,
                       const TrafficDesign& design);
void buildTrafficModel(engine::Engine& engine, engine::GameObject& vehicle, TrafficShape shape,
                       engine::Color paint);

}  // namespace content
