/*
 * Builds the meshes and child objects that make up a traffic vehicle's looks. buildTrafficModel
 * looks up the shape's layout, a constant table entry that says where wheels, lamps and a roof
 * sign go, and hands it to one builder per child object. Only the body builder picks its code by
 * shape: hand-set boxes and lofts, followed by arches and lenses placed from the layout. Layout
 * and body code repeat some of the same measures, so a changed hull means changing both. Layout
 * positions are in the vehicle's own space, with the road at y = 0, the front at +z and the left
 * at negative x.
 */
#include "content/TrafficModels.h"

#include <array>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

#include "content/Meshes.h"
#include "content/ModelParts.h"
#include "engine/app/Engine.h"
#include "engine/render/Billboard.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Mesh;
using Tessel::Vector3G;

namespace {

constexpr Color kTrafficGlass{0.1f, 0.13f, 0.18f};
constexpr Color kTrafficDark{0.1f, 0.1f, 0.11f};
constexpr Color kTrafficBumper{0.24f, 0.24f, 0.26f};
constexpr Color kTrafficChrome{0.72f, 0.74f, 0.78f};
constexpr Color kTrafficHeadlamp{1.0f, 0.97f, 0.86f};
constexpr Color kTrafficLens{0.85f, 0.45f, 0.08f};  // an indicator that is not lit
constexpr Color kTrafficTaillamp{0.95f, 0.08f, 0.06f};
constexpr Color kTrafficTire{0.08f, 0.08f, 0.09f};
constexpr Color kTrafficHubA{0.7f, 0.71f, 0.74f};
constexpr Color kTrafficHubB{0.35f, 0.36f, 0.39f};
constexpr Color kTrafficIndicator{1.0f, 0.85f, 0.12f};

// Where the parts every shape has go. Lamps are given on the right (x > 0); the left mirrors
// them. Boxes are given by their centres.
struct TrafficLayout {
    // Wheels, shadow and light beam are worked out from this, while the body builders use numbers
    // of their own.
    Vector3G size;
    float wheelRadius, wheelWidth;
    float wheelOut;  // how far a wheel's outer face stands beyond half the width
    // Axle centres along z, front first. Two-axle shapes leave the third entry at 0, so loops must
    // stop at axleCount or a stray pair of wheels would appear amidships.
    std::array<float, 3> axles;
    int axleCount;
    // The dark wheel arches on the body sides, at half width archX from archBottom up, over the
    // first archCount axles (a lorry's rear wheels sit under its cargo box, in the open).
    float archX, archBottom;
    // Counted from the start of axles, so an axle that needs an arch must be listed before those
    // that do not: the lorry puts its cab axle, 3.55, first and stops at 1.
    int archCount;
    Vector3G headlamp, headlampSize;
    Vector3G taillamp, taillampSize;
    Vector3G indicatorFront, indicatorRear, indicatorSize;
    float headGlow, tailGlow;
    float roofY, roofZ;  // where a roof sign stands
};

// In the order of TrafficShape.
constexpr TrafficLayout kTrafficLayouts[] = {
    // Saloon
    TrafficLayout{.size = {2.0f, 1.5f, 4.5f},
                  .wheelRadius = 0.34f,
                  .wheelWidth = 0.24f,
                  .wheelOut = 0,
                  .axles = {1.4f, -1.4f},
                  .axleCount = 2,
                  .archX = 0.972f,
                  .archBottom = 0.3f,
                  .archCount = 2,
                  .headlamp = {0.62f, 0.64f, 2.24f},
                  .headlampSize = {0.36f, 0.12f, 0.06f},
                  .taillamp = {0.62f, 0.7f, -2.24f},
                  .taillampSize = {0.4f, 0.12f, 0.06f},
                  .indicatorFront = {0.9f, 0.55f, 2.2f},
                  .indicatorRear = {0.9f, 0.55f, -2.21f},
                  .indicatorSize = {0.12f, 0.09f, 0.12f},
                  .headGlow = 1.4f,
                  .tailGlow = 0.6f,
                  .roofY = 1.45f,
                  .roofZ = -0.32f},
    // Van
    TrafficLayout{.size = {2.2f, 2.4f, 5.2f},
                  .wheelRadius = 0.38f,
                  .wheelWidth = 0.26f,
                  .wheelOut = 0,
                  .axles = {1.75f, -1.8f},
                  .axleCount = 2,
                  .archX = 1.082f,
                  .archBottom = 0.36f,
                  .archCount = 2,
                  .headlamp = {0.72f, 0.74f, 2.6f},
                  .headlampSize = {0.36f, 0.14f, 0.06f},
                  .taillamp = {0.94f, 1.0f, -2.6f},
                  .taillampSize = {0.16f, 0.4f, 0.06f},
                  .indicatorFront = {1.02f, 0.6f, 2.56f},
                  .indicatorRear = {0.94f, 1.3f, -2.6f},
                  .indicatorSize = {0.12f, 0.1f, 0.1f},
                  .headGlow = 1.6f,
                  .tailGlow = 0.65f,
                  .roofY = 2.36f,
                  .roofZ = 0.0f},
    // Lorry
    TrafficLayout{.size = {2.5f, 3.4f, 9.0f},
                  .wheelRadius = 0.5f,
                  .wheelWidth = 0.36f,
                  .wheelOut = 0,
                  .axles = {3.55f, -2.4f, -3.5f},
                  .axleCount = 3,
                  .archX = 1.206f,
                  .archBottom = 0.75f,
                  .archCount = 1,
                  .headlamp = {0.88f, 1.0f, 4.49f},
                  .headlampSize = {0.38f, 0.2f, 0.06f},
                  .taillamp = {0.8f, 0.7f, -4.51f},
                  .taillampSize = {0.34f, 0.14f, 0.06f},
                  .indicatorFront = {1.16f, 1.0f, 4.43f},
                  .indicatorRear = {1.1f, 0.7f, -4.51f},
                  .indicatorSize = {0.14f, 0.12f, 0.12f},
                  .headGlow = 1.9f,
                  .tailGlow = 0.7f,
                  .roofY = 3.4f,
                  .roofZ = -1.0f},
    // Bus
    TrafficLayout{.size = {2.6f, 3.2f, 11.0f},
                  .wheelRadius = 0.52f,
                  .wheelWidth = 0.34f,
                  .wheelOut = 0.02f,
                  .axles = {3.6f, -3.2f},
                  .axleCount = 2,
                  .archX = 1.306f,
                  .archBottom = 0.4f,
                  .archCount = 2,
                  .headlamp = {0.92f, 0.85f, 5.51f},
                  .headlampSize = {0.42f, 0.18f, 0.06f},
                  .taillamp = {1.04f, 1.05f, -5.51f},
                  .taillampSize = {0.2f, 0.5f, 0.06f},
                  .indicatorFront = {1.22f, 0.85f, 5.46f},
                  .indicatorRear = {1.18f, 1.45f, -5.46f},
                  .indicatorSize = {0.14f, 0.12f, 0.12f},
                  .headGlow = 1.9f,
                  .tailGlow = 0.75f,
                  .roofY = 3.13f,
                  .roofZ = 2.5f},
};
// Catches a shape added without a layout. It compares counts only, so the order still has to be
// kept by hand.
static_assert(std::size(kTrafficLayouts) == kTrafficShapes.size());

// The enum value is the table index, unchecked, so the shape must be one of the named enumerators.
const TrafficLayout& trafficLayout(TrafficShape shape) {
    return kTrafficLayouts[static_cast<size_t>(shape)];
}

// side is 1 to keep the right-hand position or -1 for the left; any other value would also move
// the part in or out.
Vector3G trafficMirror(const Vector3G& p, float side) {
    return {p.x * side, p.y, p.z};
}

// A side of a loft or box whose half width runs linearly from bottomHalf at y = lo to topHalf
// at y = hi: panels laid on it follow its slope.
struct TrafficSide {
    // These must repeat the heights and half widths of the surface the panels lie on, otherwise
    // the panels sink into it or float.
    float lo, hi, bottomHalf, topHalf;
    float x(float y) const {
        // Equal heights would divide by zero, so they give bottomHalf. t is not clamped: a y
        // outside lo .. hi carries the slope on. On the saloon (0.3 to 0.92, 0.97 to 0.93), y =
        // 0.5 gives t = 0.323 and x = 0.957.
        const float t = hi > lo ? (y - lo) / (hi - lo) : 0;
        return bottomHalf + (topHalf - bottomHalf) * t;
    }
};

// A panel (window, stripe) on both sides, just proud of the surface: corners in (z, y).
void trafficSidePanel(Mesh& mesh, const TrafficSide& s, std::initializer_list<ProfilePoint> pts,
                      const Color& color, float proud = 0.012f) {
    for (float side : {-1.0f, 1.0f}) {
        std::vector<Vector3G> corners;
        // Each corner takes the half width at its own height, so the panel leans with the wall.
        // The van's side window gets x = 1.057 at y = 1.5 and 1.020 at y = 2.2, both 0.012 outside
        // the surface.
        for (const ProfilePoint& p : pts)
            corners.push_back({side * (s.x(p.y) + proud), p.y, p.z});
        // Mirroring x reverses the corner order as seen from outside, so the outward direction
        // goes along with the corners.
        appendPolygonFacing(mesh, corners, color, {side, 0, 0});
    }
}

// Rectangle from z0 to z1 and y0 to y1. Only the heights decide the slope, so a long stripe stays
// flat against a straight wall.
void trafficSideRect(Mesh& mesh, const TrafficSide& s, float z0, float z1, float y0, float y1,
                     const Color& color, float proud = 0.012f) {
    trafficSidePanel(mesh, s, {{z0, y0}, {z1, y0}, {z1, y1}, {z0, y1}}, color, proud);
}

// A panel on an upright end face at z, facing along `facing` (+1 front, -1 rear).
void trafficEndPanel(Mesh& mesh, float z, float facing, float halfX, float y0, float y1,
                     const Color& color, float proud = 0.012f) {
    // Multiplying by facing pushes the panel outward at either end: 5.5 becomes 5.512 at the bus's
    // front, and -5.5 becomes -5.512 at its rear.
    const float zz = z + facing * proud;
    const Vector3G q[4] = {{-halfX, y0, zz}, {halfX, y0, zz}, {halfX, y1, zz}, {-halfX, y1, zz}};
    appendPolygonFacing(mesh, q, color, {0, 0, facing});
}

// A pane on the face a loft makes across x from profile point a to b, between t0 and t1 of the
// way, `inset` in from the sides.
void trafficEdgePane(Mesh& mesh, const TrafficSide& s, ProfilePoint a, ProfilePoint b, float t0,
                     float t1, float inset, const Color& color) {
    // Walks the edge from a (t = 0) to b (t = 1). For the van's windscreen, 0.1 and 0.92 give (z,
    // y) = (2.0, 1.328) and (1.59, 2.214), which leaves a painted frame below and above the glass.
    auto at = [&](float t) { return ProfilePoint{a.z + (b.z - a.z) * t, a.y + (b.y - a.y) * t}; };
    const ProfilePoint p0 = at(t0), p1 = at(t1);
    // Outward in (z, y): the edge turned a quarter, towards +z for a windscreen.
    Vector3G n{0, -(b.z - a.z), b.y - a.y};
    n = n.normalized();
    // Makes the result independent of the order of a and b, but ties this function to faces that
    // look forward: on a rear slope the pane would be pushed into the body.
    if (n.z < 0) n = -n;
    const Vector3G off = n * 0.012f;
    // Top and bottom take their widths separately, so the pane narrows with the cab. On the van,
    // with inset 0.1, the half width goes from 0.954 at the bottom to 0.908 at the top.
    const float x0 = s.x(p0.y) - inset, x1 = s.x(p1.y) - inset;
    const Vector3G q[4] = {Vector3G{-x0, p0.y, p0.z} + off, Vector3G{x0, p0.y, p0.z} + off,
                           Vector3G{x1, p1.y, p1.z} + off, Vector3G{-x1, p1.y, p1.z} + off};
    appendPolygonFacing(mesh, q, color, n);
}

// The dark hollows behind the wheels on the body sides.
void trafficWheelArches(Mesh& mesh, const TrafficLayout& l) {
    // Wheels stand on y = 0, so their top is at twice the radius and the hollow ends 0.08 above
    // it. The saloon gets top = 0.76 and w = 0.44.
    const float top = 2 * l.wheelRadius + 0.08f, w = l.wheelRadius + 0.1f;
    for (int i = 0; i < l.archCount; ++i) {
        const float axle = l.axles[static_cast<size_t>(i)];
        for (float side : {-1.0f, 1.0f}) {
            // One flat x for the whole arch, so archX has to lie just outside the widest part of
            // the wall: 0.972 against the saloon's 0.97. The wheel's outer face is further out
            // still and stays visible.
            const float x = side * l.archX;
            const Vector3G q[4] = {{x, l.archBottom, axle - w},
                                   {x, l.archBottom, axle + w},
                                   {x, top, axle + w - 0.12f},
                                   {x, top, axle - w + 0.12f}};
            // Narrower at the top by 0.12 on each side. The saloon's front arch runs from z = 0.96
            // to 1.84 at the bottom and from 1.08 to 1.72 at the top.
            appendPolygonFacing(mesh, q, kTrafficDark, {side, 0, 0});
        }
    }
}

// Two lofts from (z, y) profiles: the lower body, then the cabin. The cabin's lower corners lie
// slightly below the body's top edge, so no gap shows where they meet.
void trafficSaloonBody(Mesh& mesh, const TrafficDesign& d) {
    const ProfilePoint body[] = {{-2.25f, 0.3f}, {2.25f, 0.3f},  {2.25f, 0.64f}, {2.12f, 0.78f},
                                 {1.0f, 0.88f},  {-1.6f, 0.92f}, {-2.2f, 0.88f}, {-2.25f, 0.76f}};
    const ProfilePoint cabin[] = {{1.0f, 0.86f}, {0.3f, 1.45f}, {-0.95f, 1.45f}, {-1.62f, 0.9f}};
    appendLoft(mesh, body, 0.97f, 0.93f, d.paint);
    LoftOptions glass;
    // The options hold a pointer to the colour, which is valid here because kTrafficGlass is a
    // namespace constant and outlives the call.
    glass.glass = &kTrafficGlass;
    appendLoft(mesh, cabin, 0.86f, 0.7f, d.paint, glass);
    // Same heights and half widths as the body loft above; change them together.
    const TrafficSide side{0.3f, 0.92f, 0.97f, 0.93f};
    // Runs straight through the wheel arches. At these heights the stripe lies at about x = 0.969
    // or less, behind the arches at 0.972, so the arches cut it off cleanly.
    trafficSideRect(mesh, side, -2.1f, 2.05f, 0.5f, 0.57f, d.accent);
    for (float end : {1.0f, -1.0f})
        appendBox(mesh, {2.0f, 0.2f, 0.22f}, kTrafficBumper, {0, 0.36f, end * 2.17f});
    appendBox(mesh, {0.7f, 0.12f, 0.04f}, kTrafficDark, {0, 0.52f, 2.25f});
    for (float s : {-1.0f, 1.0f})
        appendBox(mesh, {0.12f, 0.08f, 0.1f}, d.paint, {s * 0.92f, 0.98f, 0.85f});
}

// The van is three pieces that overlap or meet: the lower body up to y = 1.24, the cab from 1.22,
// and the load space behind it from z = 0.9 back to -2.6.
void trafficVanBody(Mesh& mesh, const TrafficDesign& d) {
    const ProfilePoint body[] = {{-2.6f, 0.36f}, {2.6f, 0.36f},  {2.6f, 0.9f},
                                 {2.5f, 1.12f},  {2.05f, 1.24f}, {-2.6f, 1.24f}};
    const ProfilePoint cab[] = {
        {2.05f, 1.22f}, {1.55f, 2.3f}, {1.4f, 2.36f}, {0.9f, 2.36f}, {0.9f, 1.22f}};
    appendLoft(mesh, body, 1.08f, 1.06f, d.paint);
    appendLoft(mesh, cab, 1.06f, 1.0f, d.paint);
    // The load space behind the cab, flush with it.
    appendTaperedBox(mesh, 2.12f, 3.5f, 2.0f, 3.5f, 1.14f, d.paint, {0, 1.22f, -0.85f});
    // Cab and load space share this slope, 1.06 at y = 1.22 to 1.0 at y = 2.36, so one side
    // description serves panels that cross the joint between them.
    const TrafficSide upper{1.22f, 2.36f, 1.06f, 1.0f};
    trafficEdgePane(mesh, upper, cab[0], cab[1], 0.1f, 0.92f, 0.1f, kTrafficGlass);
    trafficSidePanel(mesh, upper, {{0.98f, 1.5f}, {1.83f, 1.5f}, {1.52f, 2.2f}, {0.98f, 2.2f}},
                     kTrafficGlass);
    // Ends at z = 1.86 to stay behind the sloping windscreen, which has come back to about z =
    // 1.95 at the stripe's top, y = 1.44.
    trafficSideRect(mesh, upper, -2.55f, 1.86f, 1.32f, 1.44f, d.accent);
    // Two rear panes with a gap for the door line, each from 0.12 to 0.86 off the middle.
    // trafficEndPanel only makes panels centred on x = 0, so the corners are set here, 0.012
    // behind the end face at -2.6.
    for (float x : {-0.49f, 0.49f}) {
        const Vector3G q[4] = {{x - 0.37f, 1.6f, -2.612f},
                               {x + 0.37f, 1.6f, -2.612f},
                               {x + 0.37f, 2.15f, -2.612f},
                               {x - 0.37f, 2.15f, -2.612f}};
        appendPolygonFacing(mesh, q, kTrafficGlass, {0, 0, -1});
    }
    appendBox(mesh, {0.03f, 1.9f, 0.02f}, kTrafficDark, {0, 1.33f, -2.605f});
    appendBox(mesh, {2.2f, 0.22f, 0.2f}, kTrafficBumper, {0, 0.42f, 2.6f});
    appendBox(mesh, {2.2f, 0.22f, 0.16f}, kTrafficBumper, {0, 0.42f, -2.6f});
    appendBox(mesh, {1.0f, 0.16f, 0.04f}, kTrafficDark, {0, 0.62f, 2.6f});
    for (float s : {-1.0f, 1.0f})
        appendBox(mesh, {0.08f, 0.18f, 0.1f}, kTrafficDark, {s * 1.1f, 1.62f, 1.72f});
    // Roof bars: their undersides rest on the roof at y = 2.36 and their tops reach 2.4, the
    // height in the layout.
    for (float z : {-1.8f, -0.6f, 0.6f})
        appendBox(mesh, {1.8f, 0.04f, 0.06f}, kTrafficChrome, {0, 2.38f, z});
}

// The main box spans y = 0.75 to 2.95 and z = 2.625 to 4.475. The front panels use that 4.475, and
// the tapered piece on top starts at that 2.95.
void trafficLorryCab(Mesh& mesh, const TrafficDesign& d) {
    appendBox(mesh, {2.4f, 2.2f, 1.85f}, d.paint, {0, 1.85f, 3.55f});
    appendTaperedBox(mesh, 2.3f, 1.6f, 2.1f, 0.9f, 0.42f, d.paint, {0, 2.95f, 3.45f}, -0.3f);
    trafficEndPanel(mesh, 4.475f, 1, 1.06f, 1.85f, 2.75f, kTrafficGlass);
    trafficEndPanel(mesh, 4.475f, 1, 0.7f, 0.95f, 1.6f, kTrafficDark);
    // Both half widths are equal, as the cab's sides are upright.
    const TrafficSide cab{0.75f, 2.95f, 1.2f, 1.2f};
    trafficSideRect(mesh, cab, 3.35f, 4.3f, 1.85f, 2.75f, kTrafficGlass);
    trafficSideRect(mesh, cab, 2.75f, 4.35f, 1.25f, 1.33f, d.accent);
    appendBox(mesh, {2.44f, 0.34f, 0.26f}, kTrafficBumper, {0, 0.72f, 4.5f});
    for (float s : {-1.0f, 1.0f})
        appendBox(mesh, {0.08f, 0.35f, 0.12f}, kTrafficDark, {s * 1.27f, 2.25f, 4.3f});
}

void trafficLorryBody(Mesh& mesh, const TrafficDesign& d) {
    // The parts are stacked: this frame ends at y = 0.85, where the next one starts, and that one
    // ends at 1.1, where the cargo box starts. Moving one means moving those above it.
    appendBox(mesh, {2.1f, 0.3f, 8.9f}, kTrafficDark, {0, 0.7f, -0.05f});
    appendBox(mesh, {2.0f, 0.25f, 6.9f}, kTrafficDark, {0, 0.975f, -1.0f});
    trafficLorryCab(mesh, d);
    // The cargo box in the second colour, a band of the paint along its top.
    appendBox(mesh, {2.5f, 2.3f, 6.9f}, d.accent, {0, 2.25f, -1.0f});
    // Covers the seam at y = 1.1 between frame and cargo box, standing 0.01 out on each side so
    // that it is not level with the box wall.
    appendBox(mesh, {2.52f, 0.1f, 6.9f}, kTrafficDark, {0, 1.12f, -1.0f});
    // The side description matches the cargo box: y from 1.1 to 3.4 at half width 1.25.
    trafficSideRect(mesh, {1.1f, 3.4f, 1.25f, 1.25f}, -4.3f, 2.3f, 2.95f, 3.2f, d.paint);
    appendBox(mesh, {0.04f, 2.2f, 0.02f}, kTrafficDark, {0, 2.25f, -4.455f});
    for (float x : {-0.6f, 0.6f})
        appendBox(mesh, {0.05f, 2.1f, 0.03f}, kTrafficChrome, {x, 2.25f, -4.46f});
    appendBox(mesh, {2.3f, 0.2f, 0.12f}, kTrafficBumper, {0, 0.7f, -4.44f});
    for (float s : {-1.0f, 1.0f}) {
        // One guard over both rear wheels. It spans z = -4.1 to -1.8, while the wheels on axles
        // -2.4 and -3.5 reach from -4.0 to -1.9, and its underside at 1.05 clears their tops at
        // 1.0.
        appendBox(mesh, {0.42f, 0.06f, 2.3f}, kTrafficDark, {s * 1.07f, 1.08f, -2.95f});
        appendBox(mesh, {0.3f, 0.45f, 1.1f}, kTrafficChrome, {s * 1.0f, 0.75f, 1.8f});
    }
}

void trafficBusWindows(Mesh& mesh) {
    // Repeats the upright walls of the bus box, as trafficBusBody does for its stripe; the two
    // must stay alike.
    const TrafficSide side{0.4f, 3.05f, 1.3f, 1.3f};
    constexpr int kPanes = 6;
    constexpr float kZ0 = -5.15f, kZ1 = 3.95f, kPillar = 0.14f;
    // Each step holds a pane and the pillar in front of it: 9.1 / 6 = 1.517, so a pane is 1.377
    // long. The last one ends at z = 3.81, clear of the door that starts at 4.1.
    const float step = (kZ1 - kZ0) / kPanes;
    for (int i = 0; i < kPanes; ++i) {
        const float z0 = kZ0 + step * static_cast<float>(i);
        trafficSideRect(mesh, side, z0, z0 + step - kPillar, 1.5f, 2.75f, kTrafficGlass);
    }
    // The door on the kerb side, the driver's window on the other.
    const Vector3G door[4] = {
        {1.312f, 0.55f, 4.1f}, {1.312f, 0.55f, 5.0f}, {1.312f, 2.75f, 5.0f}, {1.312f, 2.75f, 4.1f}};
    // Side panels always come in pairs, so the door and the driver's window, which differ from
    // side to side, are set by hand at 1.3 + 0.012.
    appendPolygonFacing(mesh, door, kTrafficGlass, {1, 0, 0});
    const Vector3G driver[4] = {{-1.312f, 1.5f, 4.15f},
                                {-1.312f, 1.5f, 5.2f},
                                {-1.312f, 2.75f, 5.2f},
                                {-1.312f, 2.75f, 4.15f}};
    appendPolygonFacing(mesh, driver, kTrafficGlass, {-1, 0, 0});
    trafficEndPanel(mesh, 5.5f, 1, 1.18f, 1.1f, 2.8f, kTrafficGlass);
    trafficEndPanel(mesh, 5.5f, 1, 0.9f, 2.86f, 3.0f, kTrafficDark);
    // Pushed out twice as far as the dark panel it lies on, to z = 5.524 against 5.512; at the
    // same depth the two would flicker.
    trafficEndPanel(mesh, 5.5f, 1, 0.7f, 2.89f, 2.97f, kTrafficLens, 0.024f);
    trafficEndPanel(mesh, -5.5f, -1, 1.0f, 1.9f, 2.7f, kTrafficGlass);
    trafficEndPanel(mesh, -5.5f, -1, 0.8f, 0.62f, 1.12f, kTrafficBumper);
}

void trafficBusBody(Mesh& mesh, const TrafficDesign& d) {
    // The box spans y = 0.4 to 3.05. The roof taper adds 0.08 to reach 3.13, the layout's roofY,
    // and the chrome unit on it ends at 3.2, the full height.
    appendBox(mesh, {2.6f, 2.65f, 11.0f}, d.paint, {0, 1.725f, 0});
    appendTaperedBox(mesh, 2.6f, 11.0f, 2.3f, 10.6f, 0.08f, d.paint, {0, 3.05f, 0});
    appendBox(mesh, {1.4f, 0.07f, 2.4f}, kTrafficChrome, {0, 3.165f, -1.0f});
    trafficBusWindows(mesh);
    const TrafficSide side{0.4f, 3.05f, 1.3f, 1.3f};
    // Stops at z = 4.05, just before the door. The rear panel below uses the same heights, so the
    // stripe carries on round the back.
    trafficSideRect(mesh, side, -5.45f, 4.05f, 1.2f, 1.38f, d.accent);
    trafficEndPanel(mesh, -5.5f, -1, 1.3f, 1.2f, 1.38f, d.accent);
    for (float end : {1.0f, -1.0f})
        appendBox(mesh, {2.62f, 0.3f, 0.2f}, kTrafficBumper, {0, 0.45f, end * 5.5f});
    for (float s : {-1.0f, 1.0f})
        appendBox(mesh, {0.08f, 0.3f, 0.1f}, kTrafficDark, {s * 1.33f, 2.5f, 5.35f});
}

// Lamp lenses that are part of the body: headlamps and the unlit indicators.
void trafficLenses(Mesh& mesh, const TrafficLayout& l) {
    // Tail lamps are left out because trafficBrakeLights makes them as an object of their own.
    for (float s : {-1.0f, 1.0f}) {
        appendBox(mesh, l.headlampSize, kTrafficHeadlamp, trafficMirror(l.headlamp, s));
        // The lens is a tenth smaller than the lit lamp, so its outward faces stay hidden inside
        // the lamp when that is shown.
        for (const Vector3G& p : {l.indicatorFront, l.indicatorRear})
            appendBox(mesh, l.indicatorSize * 0.9f, kTrafficLens, trafficMirror(p, s));
    }
}

std::shared_ptr<Mesh> trafficBodyMesh(const TrafficDesign& d, const TrafficLayout& l) {
    auto mesh = std::make_shared<Mesh>();
    // A new shape needs a case here as well as a layout; without one its body would be nothing but
    // arches and lenses.
    switch (d.shape) {
        case TrafficShape::Saloon:
            trafficSaloonBody(*mesh, d);
            break;
        case TrafficShape::Van:
            trafficVanBody(*mesh, d);
            break;
        case TrafficShape::Lorry:
            trafficLorryBody(*mesh, d);
            break;
        case TrafficShape::Bus:
            trafficBusBody(*mesh, d);
            break;
    }
    trafficWheelArches(*mesh, l);
    trafficLenses(*mesh, l);
    // Has to come after the last part is added, so that the bounds take in the whole mesh.
    mesh->recalculateBounds();
    return mesh;
}

// All wheels go into one mesh on one object, so they cannot be turned or steered one by one.
std::shared_ptr<Mesh> trafficWheelsMesh(const TrafficLayout& l) {
    auto mesh = std::make_shared<Mesh>();
    // Moves from the wheel's outer face in to its centre. The saloon gets 1.0 - 0.12 = 0.88, the
    // bus 1.3 + 0.02 - 0.17 = 1.15. Using the radius as the centre height sets the tyre on the
    // road.
    const float x = l.size.x * 0.5f + l.wheelOut - l.wheelWidth * 0.5f;
    for (int i = 0; i < l.axleCount; ++i) {
        const float axle = l.axles[static_cast<size_t>(i)];
        for (float s : {-1.0f, 1.0f})
            appendWheel(*mesh, l.wheelRadius, l.wheelWidth, 10, kTrafficTire, kTrafficHubA,
                        kTrafficHubB, {s * x, l.wheelRadius, axle});
    }
    mesh->recalculateBounds();
    return mesh;
}

void trafficHeadlights(engine::Engine& engine, GameObject& vehicle, const TrafficLayout& l) {
    GameObject& lights = modelChild(engine, vehicle, trafficpart::kHeadlights);
    const Color warm{1.0f, 0.95f, 0.78f, 1};
    const Vector3G& h = l.headlamp;
    // The glows float 0.15 ahead of the lamps so that the body does not cut into them.
    modelGlow(engine, lights, "Headlight_L", {-h.x, h.y, h.z + 0.15f}, l.headGlow, warm);
    modelGlow(engine, lights, "Headlight_R", {h.x, h.y, h.z + 0.15f}, l.headGlow, warm);
    // The light thrown on the road ahead, fading out with distance.
    const float z0 = l.size.z * 0.5f + 0.3f;
    // Starts 0.3 ahead of the nose and ends 18 further on: for the saloon, 4.5 long, from z = 2.55
    // to 20.55.
    headlightBeam(engine, lights, l.size.x * 0.45f, z0, z0 + 18, {0.5f, 0.47f, 0.36f, 1});
    // Glows and beam hang under this one object, so a single switch shows or hides them together.
    lights.setActive(false);
}

void trafficBrakeLights(engine::Engine& engine, GameObject& vehicle, const TrafficLayout& l) {
    GameObject& lights = modelChild(engine, vehicle, trafficpart::kBrakeLights);
    // Kept apart from the body mesh because these lamps need renderer settings of their own, unlit
    // and emissive. Unlike headlights and indicators, this object is left active after building.
    auto lamps = std::make_shared<Mesh>();
    for (float s : {-1.0f, 1.0f})
        appendBox(*lamps, l.taillampSize, kTrafficTaillamp, trafficMirror(l.taillamp, s));
    lamps->recalculateBounds();
    auto& r = modelMesh(lights, lamps);
    r.unlit = true;
    r.emission = {0.35f, 0.02f, 0.01f, 1};
    const Color red{1.0f, 0.12f, 0.08f, 0.8f};
    const Vector3G& t = l.taillamp;
    // Behind the lamp, since the rear faces -z.
    modelGlow(engine, lights, "BrakeLight_L", {-t.x, t.y, t.z - 0.08f}, l.tailGlow, red);
    modelGlow(engine, lights, "BrakeLight_R", {t.x, t.y, t.z - 0.08f}, l.tailGlow, red);
}

// One side's indicator group. Built at the scale the vehicle logic gives it, so the lamps are
// placed and sized at the inverse of it.
void trafficIndicators(engine::Engine& engine, GameObject& vehicle, const TrafficLayout& l,
                       const char* name, float side) {
    // With a scale of 0.5 the inverse is 2. The saloon's front left lamp belongs at (-0.91, 0.55,
    // 2.21); it is stored as (-1.82, 1.1, 4.42), and the group's scale brings it back.
    constexpr float kInverse = 1.0f / kIndicatorGroupScale;
    GameObject& group = modelChild(engine, vehicle, name);
    group.transform().setLocalScale(Vector3G::one * kIndicatorGroupScale);
    // One mesh serves the front and the rear lamp. It is white, and the yellow is set on each
    // renderer.
    auto lamp = boxMesh(l.indicatorSize * kInverse, {1, 1, 1, 1});
    const char* lampNames[2] = {"Indicator_Front", "Indicator_Rear"};
    const Vector3G spots[2] = {l.indicatorFront, l.indicatorRear};
    for (int i = 0; i < 2; ++i) {
        // Proud of the lens so that the lit lamp covers it.
        Vector3G at = trafficMirror(spots[i], side);
        // Outward is sideways by side and lengthwise by end. The shift is added after mirroring,
        // because before it the sign for the left would be turned twice.
        at.x += side * 0.01f;
        at.z += (i == 0 ? 0.01f : -0.01f);
        GameObject& o = modelChild(engine, group, lampNames[i], at * kInverse);
        auto& r = modelMesh(o, lamp);
        r.color = kTrafficIndicator;
        r.unlit = true;
        r.emission = {0.3f, 0.2f, 0, 1};
        modelGlow(engine, o, "Glow", Vector3G::zero, 0.9f, {1.0f, 0.7f, 0.1f, 0.9f});
    }
    group.setActive(false);
}

void trafficShadow(engine::Engine& engine, GameObject& vehicle, const TrafficLayout& l) {
    auto blob = std::make_shared<Mesh>();
    // The blob reaches past the vehicle so that it shows around it: 2.5 by 5.2 under the saloon.
    // The object sits 0.02 above the road to keep the two surfaces from flickering.
    appendSoftBlob(*blob, l.size.x + 0.5f, l.size.z + 0.7f, 0.5f, {0, 0, 0, 1}, Vector3G::zero);
    blob->recalculateBounds();
    auto& r = modelMesh(modelChild(engine, vehicle, trafficpart::kShadow, {0, 0.02f, 0}), blob);
    r.blend = engine::BlendMode::Alpha;
    r.unlit = true;
    r.color = {0, 0, 0, 0.5f};
}

// The lit sign of a cab, on the middle of the roof: it glows at night.
void trafficTaxiSign(engine::Engine& engine, GameObject& vehicle, const TrafficLayout& l) {
    auto sign = std::make_shared<Mesh>();
    // The mesh stands on its own y = 0, with the base up to 0.05 and the lit part from there to
    // 0.18, so placing the object at roofY sets it on the roof. The shape's size does not count
    // the sign.
    appendBox(*sign, {0.56f, 0.05f, 0.26f}, kTrafficDark, {0, 0.025f, 0});
    appendBox(*sign, {0.5f, 0.13f, 0.2f}, {1.0f, 0.92f, 0.55f}, {0, 0.115f, 0});
    sign->recalculateBounds();
    auto& r =
        modelMesh(modelChild(engine, vehicle, trafficpart::kTaxiSign, {0, l.roofY, l.roofZ}), sign);
    r.emission = {0.35f, 0.3f, 0.12f, 1};
}

}  // namespace

// Trim can stand a little outside this size: the saloon's bumper ends at z = 2.28, half its length
// is 2.25.
Tessel::Vector3G trafficShapeSize(TrafficShape shape) {
    return trafficLayout(shape).size;
}

engine::Color trafficDefaultAccent(TrafficShape shape) {
    switch (shape) {
        case TrafficShape::Saloon:
            return {0.2f, 0.2f, 0.22f};
        case TrafficShape::Van:
        case TrafficShape::Bus:
            return {0.95f, 0.95f, 0.95f};
        // Leaves the switch for the return below, which also gives every path through the function
        // a value.
        case TrafficShape::Lorry:
            break;
    }
    return {0.9f, 0.9f, 0.88f};
}

void buildTrafficModel(engine::Engine& engine, GameObject& vehicle, const TrafficDesign& design) {
    const TrafficLayout& l = trafficLayout(design.shape);
    modelMesh(modelChild(engine, vehicle, trafficpart::kBody), trafficBodyMesh(design, l));
    modelMesh(modelChild(engine, vehicle, trafficpart::kWheels), trafficWheelsMesh(l));
    trafficShadow(engine, vehicle, l);
    trafficHeadlights(engine, vehicle, l);
    trafficBrakeLights(engine, vehicle, l);
    trafficIndicators(engine, vehicle, l, trafficpart::kIndicatorLeft, -1);
    trafficIndicators(engine, vehicle, l, trafficpart::kIndicatorRight, 1);
    // Only the flag decides, not the shape; each layout has a roof position, so a sign fits on any
    // of them.
    if (design.taxiSign) trafficTaxiSign(engine, vehicle, l);
}

void buildTrafficModel(engine::Engine& engine, GameObject& vehicle, TrafficShape shape,
                       engine::Color paint) {
    // The values follow the field order of TrafficDesign: shape, paint, accent, no sign.
    buildTrafficModel(engine, vehicle, {shape, paint, trafficDefaultAccent(shape), false});
}

}  // namespace content
