/*
 * Builds the roadside geometry of one track block by appending coloured shapes to the meshes of a
 * BlockScenery. A theme name picks one of the theme functions, which lays the ground first and
 * then scatters props through small helpers that each append one kind of object. All of them share
 * one random generator, so an added, removed or moved draw changes everything placed after it for
 * the same seed. Each theme finishes the base before its early return for unlayered blocks, so the
 * base comes out the same with or without layers. Bounds are computed last, once the meshes are
 * complete.
 */
#include "content/Scenery.h"

#include <algorithm>
#include <cmath>

#include "content/Meshes.h"
#include "content/TrackBlocks.h"

namespace content {

using engine::Color;
using engine::Mesh;
using Tessel::Vector3G;

namespace {

constexpr float kSceneryPi = 3.14159265f;

// A small deterministic generator (xorshift), independent of the engine's random draws.
class SceneryRandom {
  public:
    // A state of zero would stay zero through all the shifts and xors below, so a zero seed is
    // swapped for a non-zero constant.
    explicit SceneryRandom(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Keeps the top 24 bits, which a float holds exactly, so the largest result is 16777215 /
    // 16777216 and 1 is not reached. Dividing all 32 bits could round up to 1.
    float value() { return static_cast<float>(next() >> 8) / static_cast<float>(1u << 24); }
    // Takes one draw even when a equals b, in which case the result is exactly a.
    float range(float a, float b) { return a + (b - a) * value(); }
    // Gives 0 to n - 1. An n of zero or less gives 0 without taking a draw, which also avoids a
    // modulo by zero.
    int below(int n) { return n > 0 ? static_cast<int>(next() % static_cast<uint32_t>(n)) : 0; }
    bool chance(float p) { return value() < p; }

  private:
    uint32_t state_;
};

// Scales the colour and leaves alpha alone. Only the upper end is clamped, so k is expected to be
// zero or more; 0.82 at k = 0.7 becomes 0.574.
Color sceneryShade(const Color& c, float k) {
    return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), c.a};
}

// ---- ground -------------------------------------------------------------------------------

// A flat strip of ground on one side, from |x| = x0 to x1, over the block.
void sceneryGround(Mesh& mesh, float side, float x0, float x1, float y, float length,
                   const Color& color) {
    // Cut in bands so per-vertex fog and light stay even over the wide far strips.
    const float cuts[] = {x0, std::min(x1, 40.0f), std::min(x1, 100.0f), x1};
    // With x0 = 29 and x1 = 600 the bands are 29 to 40, 40 to 100 and 100 to 600. x0 has to lie
    // below 40, because the second band of a wide strip starts there whatever x0 is.
    for (int i = 0; i + 1 < 4; ++i) {
        const float a = cuts[i] * side, b = cuts[i + 1] * side;
        // A strip that ends at 20 has its last three cuts all at 20, so two bands have no width
        // and are dropped. The absolute values make the test work on the left side too, where x is
        // negative.
        if (std::fabs(b) <= std::fabs(a)) continue;
        const Vector3G quad[4] = {{a, y, 0}, {b, y, 0}, {b, y, length}, {a, y, length}};
        appendPolygonFacing(mesh, quad, color, Vector3G::up);
    }
}

// ---- props --------------------------------------------------------------------------------

void sceneryTwoSided(Mesh& mesh, const Vector3G& a, const Vector3G& b, const Vector3G& c,
                     const Color& color) {
    // The same triangle is added in both windings, so that a sheet without thickness, such as a
    // frond or a canopy panel, has a face towards either side.
    appendTriangle(mesh, a, b, c, color);
    appendTriangle(mesh, a, c, b, color);
}

// A palm: a leaning trunk in segments and a crown of drooping fronds.
void sceneryPalm(Mesh& mesh, const Vector3G& base, float height, float leanX, float leanZ,
                 SceneryRandom& rnd) {
    const Color trunk{0.52f, 0.38f, 0.24f}, leaf{0.2f, 0.6f, 0.24f}, leafDark{0.13f, 0.45f, 0.18f};
    constexpr int kSegments = 4;
    Vector3G at = base;
    // Each segment starts at the radius where the last one ended: 0.3, 0.27, 0.24, 0.21, then 0.18
    // at the top. The extra 0.05 of height runs into the next segment and covers the joint, which
    // the lean shifts sideways.
    for (int i = 0; i < kSegments; ++i) {
        const float t = static_cast<float>(i + 1) / kSegments;
        const float r0 = 0.3f - 0.03f * static_cast<float>(i), r1 = r0 - 0.03f;
        const float h = height / kSegments;
        appendFrustum(mesh, r0, r1, h + 0.05f, 6, i % 2 ? trunk : sceneryShade(trunk, 0.85f), at);
        // The squared t bends the trunk more towards the top. Over t = 0.25, 0.5, 0.75 and 1 the
        // squares add up to 1.875, so the crown ends about 0.94 of leanX and leanZ away from the
        // base.
        at += Vector3G{leanX * t * t * 0.5f, h, leanZ * t * t * 0.5f};
    }
    const int fronds = 6 + rnd.below(2);
    const float spin = rnd.range(0, 2 * kSceneryPi);
    for (int i = 0; i < fronds; ++i) {
        // From here `at` is the top of the trunk. The fronds are spread evenly round it, and the
        // random spin keeps palms from all facing the same way.
        const float a = spin + 2 * kSceneryPi * static_cast<float>(i) / static_cast<float>(fronds);
        const Vector3G dir{std::cos(a), 0, std::sin(a)};
        const Vector3G across{-dir.z, 0, dir.x};
        const float len = rnd.range(2.6f, 3.4f);
        // The middle of a frond rises 0.35 above the crown and its tip falls 1.1 below it, which
        // gives the droop.
        const Vector3G mid = at + dir * (len * 0.5f) + Vector3G{0, 0.35f, 0};
        const Vector3G tip = at + dir * len + Vector3G{0, -1.1f, 0};
        const Color c = i % 2 ? leaf : leafDark;
        // A frond is a kite 1 unit wide at the middle, folded along its spine: two triangles out
        // to the middle and two on to the tip, each drawn from both sides.
        sceneryTwoSided(mesh, at, mid + across * 0.5f, mid, c);
        sceneryTwoSided(mesh, at, mid, mid - across * 0.5f, c);
        sceneryTwoSided(mesh, mid + across * 0.5f, tip, mid, c);
        sceneryTwoSided(mesh, mid, tip, mid - across * 0.5f, c);
    }
    appendEllipsoid(mesh, {0.45f, 0.35f, 0.45f}, 5, 3, {0.4f, 0.3f, 0.15f}, at);
}

// A white railing along z at x, posts every 4 m.
void sceneryRailing(Mesh& mesh, float x, float length) {
    const Color white{0.95f, 0.95f, 0.93f};
    // Starting at 2, half the spacing, keeps the rhythm across blocks laid end to end: with a
    // length of 40 the last post is at 38 and the next block's first at 42.
    for (float z = 2; z < length; z += 4)
        appendBox(mesh, {0.14f, 1.0f, 0.14f}, white, {x, 0.5f, z});
    for (float y : {0.55f, 0.95f})
        appendBox(mesh, {0.08f, 0.1f, length}, white, {x, y, length * 0.5f});
}

// A beach umbrella: a pole and a striped canopy.
void sceneryUmbrella(Mesh& mesh, const Vector3G& base, const Color& stripe) {
    appendFrustum(mesh, 0.05f, 0.05f, 2.2f, 4, {0.9f, 0.9f, 0.9f}, base);
    // An even count, so that the alternating colours also differ where the last panel meets the
    // first.
    constexpr int kPanels = 8;
    const Vector3G top = base + Vector3G{0, 2.6f, 0};
    for (int i = 0; i < kPanels; ++i) {
        const float a0 = 2 * kSceneryPi * static_cast<float>(i) / kPanels;
        const float a1 = 2 * kSceneryPi * static_cast<float>(i + 1) / kPanels;
        const Vector3G p0 = base + Vector3G{1.3f * std::cos(a0), 2.0f, 1.3f * std::sin(a0)};
        const Vector3G p1 = base + Vector3G{1.3f * std::cos(a1), 2.0f, 1.3f * std::sin(a1)};
        sceneryTwoSided(mesh, top, p0, p1, i % 2 ? stripe : Color{0.97f, 0.97f, 0.95f});
    }
}

// A small house with a pitched roof: walls of `wall`, roof of `roof`, along z.
void sceneryHut(Mesh& mesh, const Vector3G& base, float w, float d, float h, const Color& wall,
                const Color& roof) {
    appendBox(mesh, {w, h, d}, wall, base + Vector3G{0, h * 0.5f, 0});
    // The top is only 0.05 wide but as deep as the bottom, which makes a ridge along z with
    // upright gables. The added 0.4 lets the roof overhang the walls by 0.2 on each side.
    appendTaperedBox(mesh, w + 0.4f, d + 0.4f, 0.05f, d + 0.4f, h * 0.6f, roof,
                     base + Vector3G{0, h, 0});
    // The door goes on the wall facing the road: towards -x for a hut on the right, +x on the
    // left. Its centre lies 0.01 outside the wall, so 0.03 of its 0.04 thickness shows.
    appendBox(mesh, {0.04f, h * 0.55f, 0.8f}, sceneryShade(wall, 0.45f),
              base + Vector3G{(base.x > 0 ? -1.0f : 1.0f) * (w * 0.5f + 0.01f), h * 0.3f, 0});
}

// A low-poly round tree: trunk and crown.
void sceneryRoundTree(Mesh& mesh, const Vector3G& base, float height, const Color& crown) {
    // The trunk ends at half the height, while the crown reaches from 0.38 to 0.98 of it, so the
    // trunk's end is hidden inside.
    appendFrustum(mesh, 0.18f, 0.12f, height * 0.5f, 5, {0.42f, 0.3f, 0.2f}, base);
    appendEllipsoid(mesh, {height * 0.28f, height * 0.3f, height * 0.28f}, 6, 4, crown,
                    base + Vector3G{0, height * 0.68f, 0});
}

// A street lamp on the kerb side `side`, its arm over the road; returns where its light is.
Vector3G sceneryStreetLamp(Mesh& mesh, float side, float z, const Color& pole) {
    const float x = side * (kRoadsideX + 1.0f);
    constexpr float kHeight = 8.0f;
    appendFrustum(mesh, 0.14f, 0.09f, kHeight, 6, pole, {x, 0, z});
    // Subtracting along `side` moves towards the road on either side. The arm runs from 0.1 behind
    // the pole to 2.1 in front of it, just past the centre of the lamp head at 2.0.
    const float armX = x - side * 1.0f;
    appendBox(mesh, {2.2f, 0.12f, 0.12f}, pole, {armX, kHeight - 0.1f, z});
    const Vector3G head{x - side * 2.0f, kHeight - 0.3f, z};
    appendBox(mesh, {0.8f, 0.2f, 0.4f}, {0.85f, 0.85f, 0.8f}, head);
    return head;
}

// A glow on the road under a lamp, fading at its rim.
void sceneryLightPool(Mesh& mesh, const Vector3G& at, float radius, const Color& color) {
    // The rim colour is all zeros, which adds nothing to the picture when the mesh is drawn
    // additively, so the disc shows no edge.
    appendRing(mesh, 0, radius, 16, color, {0, 0, 0, 0}, at);
}

// Floors of glass bands on one face of a building: the face at `plane` along `axis`.
struct SceneryFacade {
    Vector3G origin;  // bottom corner of the face
    Vector3G along;   // unit vector along the face
    float width;
    float height;
    Vector3G out;  // the face's outward normal
};

void sceneryWindowBands(Mesh& mesh, const SceneryFacade& f, const Color& glass) {
    // Lifts the glass slightly off the wall; two surfaces in the same plane would flicker against
    // each other.
    const Vector3G off = f.out * 0.03f;
    // Starts above the 2.8 high plinth, which stands out further than the glass and would hide it.
    // A height of 10 gives bands at 3.2 and 6.6; the next, at 10.0, would not fit under the roof
    // margin.
    for (float y = 3.2f; y + 1.8f < f.height - 0.8f; y += 3.4f) {
        const Vector3G a = f.origin + f.along * 0.7f + Vector3G{0, y, 0} + off;
        const Vector3G b = f.origin + f.along * (f.width - 0.7f) + Vector3G{0, y, 0} + off;
        const Vector3G quad[4] = {a, b, b + Vector3G{0, 1.7f, 0}, a + Vector3G{0, 1.7f, 0}};
        appendPolygonFacing(mesh, quad, glass, f.out);
    }
}

// Separate windows, some of them lit (into `lit`), the others dark glass.
void sceneryWindowGrid(Mesh& dark, Mesh& lit, const SceneryFacade& f, SceneryRandom& rnd,
                       const Color& glass) {
    const Color warm{1.0f, 0.78f, 0.38f}, cool{0.65f, 0.78f, 1.0f};
    const Vector3G off = f.out * 0.03f;
    // A face 15 wide gets 5 columns 3 apart, one 22 wide gets 8 columns 2.75 apart. The lower
    // limit of 1 keeps the division below from dividing by zero on a face narrower than 2.6.
    const int columns = std::clamp(static_cast<int>(f.width / 2.6f), 1, 8);
    const float step = f.width / static_cast<float>(columns);
    for (float y = 3.0f; y + 1.5f < f.height - 0.8f; y += 3.2f) {
        for (int c = 0; c < columns; ++c) {
            const float u = step * (static_cast<float>(c) + 0.5f);
            const Vector3G centre = f.origin + f.along * u + Vector3G{0, y + 0.75f, 0} + off;
            const Vector3G du = f.along * 0.6f, dv{0, 0.75f, 0};
            const Vector3G quad[4] = {centre - du - dv, centre + du - dv, centre + du + dv,
                                      centre - du + dv};
            // About 42% of the windows are lit, three quarters of those warm, so roughly 31% are
            // warm, 11% cool and 58% dark. A lit window takes two draws and a dark one takes one.
            if (rnd.chance(0.42f)) {
                appendPolygonFacing(lit, quad, rnd.chance(0.75f) ? warm : cool, f.out);
            } else {
                appendPolygonFacing(dark, quad, glass, f.out);
            }
        }
    }
}

// A block of a building standing beside the road on `side`, its front at |x| = front.
void sceneryBuilding(Mesh& mesh, Mesh* lit, float side, float front, float z0, float z1,
                     float depth, float height, const Color& wall, const Color& glass,
                     SceneryRandom& rnd) {
    // `front` is a distance from the road's centre and the building grows outwards from it: with
    // side -1, front 20 and depth 12 it covers x from -20 to -32.
    const float cx = side * (front + depth * 0.5f), cz = (z0 + z1) * 0.5f, len = z1 - z0;
    appendBox(mesh, {depth, height, len}, wall, {cx, height * 0.5f, cz});
    // A darker plinth and a roof box break up the silhouette.
    appendBox(mesh, {depth + 0.2f, 2.8f, len + 0.2f}, sceneryShade(wall, 0.7f), {cx, 1.4f, cz});
    if (rnd.chance(0.6f)) {
        // The box is shifted by at most 0.2 of the length and reaches 0.175 of it either way, so
        // it stays within 0.375 of the middle and does not hang over the end of the roof.
        appendBox(mesh, {depth * 0.4f, 2.2f, len * 0.35f}, sceneryShade(wall, 0.85f),
                  {cx, height + 1.1f, cz + rnd.range(-0.2f, 0.2f) * len});
    }
    const float fx = side * front;
    // The face towards the road and the two ends. The back gets no windows, as it looks away from
    // the road.
    const SceneryFacade faces[3] = {
        {{fx, 0, z0}, {0, 0, 1}, len, height, {-side, 0, 0}},
        {{fx, 0, z0}, {side, 0, 0}, depth, height, {0, 0, -1}},
        {{fx, 0, z1}, {side, 0, 0}, depth, height, {0, 0, 1}},
    };
    for (const SceneryFacade& f : faces) {
        // Without a `lit` mesh the glass is plain bands, which take no random draws; with one,
        // each window is drawn by itself and may glow.
        if (lit) {
            sceneryWindowGrid(mesh, *lit, f, rnd, glass);
        } else {
            sceneryWindowBands(mesh, f, glass);
        }
    }
}

// A row of buildings of varying sizes filling one side of the block.
void sceneryStreet(Mesh& mesh, Mesh* lit, float side, float front, float length,
                   std::span<const Color> walls, const Color& glass, float minHeight,
                   float maxHeight, SceneryRandom& rnd) {
    float z = rnd.range(0.5f, 2.0f);
    // The last building is cut to end 0.5 before the block does, and the test keeps it longer than
    // 7.5. With length 40 and z = 31 it becomes at most 8.5 long.
    while (z + 8 < length) {
        const float len = std::min(rnd.range(10, 22), length - 0.5f - z);
        const float height = rnd.range(minHeight, maxHeight);
        const float depth = rnd.range(12, 22);
        // `walls` must hold at least one colour, since an index of 0 is used even when the count
        // is zero.
        const Color& wall = walls[static_cast<size_t>(rnd.below(static_cast<int>(walls.size())))];
        sceneryBuilding(mesh, lit, side, front + rnd.range(0, 2.5f), z, z + len, depth, height,
                        wall, glass, rnd);
        z += len + rnd.range(1.0f, 3.5f);
    }
}

// A rough rock: a squashed, few-faced ellipsoid.
void sceneryRock(Mesh& mesh, const Vector3G& base, float size, const Color& color,
                 SceneryRandom& rnd) {
    const Vector3G radii{size * rnd.range(0.8f, 1.3f), size * rnd.range(0.45f, 0.8f),
                         size * rnd.range(0.8f, 1.3f)};
    // The centre sits only 0.4 of the vertical radius above the base, so the rock looks sunk in:
    // with a vertical radius of 1 it shows 1.4 above ground and hides 0.6 below.
    appendEllipsoid(mesh, radii, 5 + rnd.below(2), 3, color, base + Vector3G{0, radii.y * 0.4f, 0});
}

// A saguaro: a column and one or two arms.
void sceneryCactus(Mesh& mesh, const Vector3G& base, float height, SceneryRandom& rnd) {
    const Color green{0.3f, 0.55f, 0.28f}, dark{0.22f, 0.44f, 0.22f};
    appendTaperedBox(mesh, 0.55f, 0.55f, 0.42f, 0.42f, height, green, base);
    const int arms = 1 + rnd.below(2);
    const float first = rnd.chance(0.5f) ? 1.0f : -1.0f;
    const bool acrossX = rnd.chance(0.5f);
    for (int i = 0; i < arms; ++i) {
        // A second arm grows on the other side.
        const float s = i == 0 ? first : -first;
        // An arm leaves the trunk at 35 to 60% of its height and rises another 35% from just below
        // that, so its tip stays under the top of the trunk.
        const float y = height * rnd.range(0.35f, 0.6f);
        const Vector3G dir = acrossX ? Vector3G{s, 0, 0} : Vector3G{0, 0, s};
        // The elbow is 1.0 long in the arm's direction and 0.5 across it. Centred 0.5 out, it
        // reaches from the trunk's axis to 1.0, under the upright part at 0.9.
        appendBox(mesh,
                  Vector3G{0.5f + std::fabs(dir.x) * 0.5f, 0.38f, 0.5f + std::fabs(dir.z) * 0.5f},
                  dark, base + Vector3G{0, y, 0} + dir * 0.5f);
        appendTaperedBox(mesh, 0.38f, 0.38f, 0.3f, 0.3f, height * 0.35f, green,
                         base + Vector3G{0, y - 0.1f, 0} + dir * 0.9f);
    }
}

// A flat-topped mesa in the distance, in two bands of colour.
void sceneryMesa(Mesh& mesh, const Vector3G& base, float width, float height, float length) {
    const Color lower{0.74f, 0.42f, 0.28f}, upper{0.82f, 0.52f, 0.34f};
    // The lower band ends at 0.85 of the width and length, exactly where the upper one begins, so
    // the slope has no step.
    appendTaperedBox(mesh, width, length, width * 0.85f, length * 0.85f, height * 0.6f, lower,
                     base);
    appendTaperedBox(mesh, width * 0.85f, length * 0.85f, width * 0.7f, length * 0.7f,
                     height * 0.4f, upper, base + Vector3G{0, height * 0.6f, 0});
}

// A telegraph pole with a cross-arm.
void sceneryPole(Mesh& mesh, const Vector3G& base) {
    const Color wood{0.45f, 0.33f, 0.22f};
    appendFrustum(mesh, 0.13f, 0.1f, 7.5f, 5, wood, base);
    appendBox(mesh, {1.8f, 0.12f, 0.12f}, wood, base + Vector3G{0, 7.0f, 0});
}

// A snowy pine: tiers of dark green cones with white tops, on a short trunk.
void sceneryPine(Mesh& mesh, const Vector3G& base, float height, bool snowy) {
    const Color green{0.12f, 0.34f, 0.2f}, snow{0.95f, 0.97f, 1.0f};
    appendFrustum(mesh, 0.2f, 0.15f, height * 0.2f, 5, {0.38f, 0.27f, 0.18f}, base);
    constexpr int kTiers = 3;
    for (int i = 0; i < kTiers; ++i) {
        // For a height of 10 the tiers start at 1.5, 2.4 and 3.3 with radii 3, 2.3 and 1.6, each
        // 4.2 tall. They overlap, and the top lands at 7.5, three quarters of `height`.
        const float t = static_cast<float>(i) / kTiers;
        const float r = height * (0.3f - 0.07f * static_cast<float>(i));
        const float y = height * (0.15f + 0.27f * t);
        const float h = height * 0.42f;
        const Vector3G at = base + Vector3G{0, y, 0};
        if (snowy) {
            // At 55% of a cone's height its radius is down to 45%, so the green part and the snow
            // cap together form one straight-sided cone.
            appendFrustum(mesh, r, r * 0.45f, h * 0.55f, 7, green, at, true);
            appendFrustum(mesh, r * 0.45f, 0, h * 0.45f, 7, snow, at + Vector3G{0, h * 0.55f, 0});
        } else {
            appendFrustum(mesh, r, 0, h, 7, green, at, true);
        }
    }
}

// A bank of ploughed snow along the kerb.
void scenerySnowBank(Mesh& mesh, float side, float z, float len, float height) {
    const float x = side * (kRoadsideX + 1.0f);
    appendTaperedBox(mesh, 2.0f, len, 0.6f, len * 0.8f, height, {0.93f, 0.95f, 0.99f}, {x, 0, z});
}

// A snowman, for the busiest stretches.
void scenerySnowman(Mesh& mesh, const Vector3G& base) {
    const Color snow{0.96f, 0.97f, 1.0f};
    // The balls overlap so that no gap shows: the lowest ends at 1.15 and the middle one starts at
    // 1.05, ending at 1.95 where the head has begun at 1.88.
    appendEllipsoid(mesh, {0.7f, 0.6f, 0.7f}, 7, 4, snow, base + Vector3G{0, 0.55f, 0});
    appendEllipsoid(mesh, {0.48f, 0.45f, 0.48f}, 7, 4, snow, base + Vector3G{0, 1.5f, 0});
    appendEllipsoid(mesh, {0.32f, 0.32f, 0.32f}, 6, 4, snow, base + Vector3G{0, 2.2f, 0});
    appendFrustum(mesh, 0.26f, 0.22f, 0.4f, 6, {0.1f, 0.1f, 0.12f}, base + Vector3G{0, 2.45f, 0});
    // The nose points to -z, towards a car coming along +z.
    appendBox(mesh, {0.1f, 0.1f, 0.1f}, {1.0f, 0.5f, 0.1f}, base + Vector3G{0, 2.2f, -0.35f});
}

// A raised sidewalk along one side.
void scenerySidewalk(Mesh& mesh, float side, float width, float length, const Color& color) {
    // The top is at 0.18, the height at which the trees, shelters and billboards on the sidewalk
    // are placed; change them together.
    appendBox(mesh, {width, 0.18f, length}, color,
              {side * (kRoadsideX + width * 0.5f), 0.09f, length * 0.5f});
}

// A bus shelter: posts, a roof and a coloured back panel.
void sceneryShelter(Mesh& mesh, const Vector3G& base, const Color& panel) {
    const Color frame{0.3f, 0.32f, 0.35f};
    for (float dz : {-1.6f, 1.6f})
        appendBox(mesh, {0.1f, 2.6f, 0.1f}, frame, base + Vector3G{0, 1.3f, dz});
    appendBox(mesh, {1.6f, 0.12f, 3.6f}, frame, base + Vector3G{0, 2.65f, 0});
    // Puts the panel on the side away from the road, leaving the shelter open towards it.
    const float back = base.x > 0 ? 0.75f : -0.75f;
    appendBox(mesh, {0.08f, 1.8f, 3.2f}, panel, base + Vector3G{back, 1.3f, 0});
}

// A roadside sign board on two legs, facing the road.
void sceneryBillboard(Mesh& mesh, const Vector3G& base, float w, float h, const Color& board) {
    const Color leg{0.35f, 0.35f, 0.38f};
    for (float dz : {-w * 0.35f, w * 0.35f})
        appendBox(mesh, {0.2f, 4.0f, 0.2f}, leg, base + Vector3G{0, 2.0f, dz});
    appendBox(mesh, {0.25f, h, w}, board, base + Vector3G{0, 4.0f + h * 0.5f, 0});
    // Slightly thicker than the board, so it stands out by 0.01 on both faces instead of sharing
    // their plane.
    appendBox(mesh, {0.27f, h * 0.25f, w * 0.7f}, {0.97f, 0.97f, 0.95f},
              base + Vector3G{0, 4.0f + h * 0.6f, 0});
}

// Positions along the block with a spacing between lo and hi, first one after `start`.
template <class F>
void sceneryAlong(float length, float start, float lo, float hi, SceneryRandom& rnd, F&& place) {
    // The step is drawn after `place` has taken its own draws, so what a prop draws also moves the
    // next one. `lo` must be above zero for the loop to advance. Nothing is placed in the last
    // unit of the block, or at all if the start lies beyond it.
    for (float z = start + rnd.range(0, lo); z < length - 1; z += rnd.range(lo, hi))
        place(z);
}

// ---- themes -------------------------------------------------------------------------------

void coastScenery(float length, SceneryRandom& rnd, bool layered, BlockScenery& out) {
    const Color sand{0.8f, 0.72f, 0.5f}, wetSand{0.68f, 0.6f, 0.44f}, scrub{0.5f, 0.64f, 0.34f};
    const Color sea{0.1f, 0.45f, 0.72f}, surf{0.86f, 0.93f, 0.97f};
    Mesh& m = out.base;
    // Left: a beach down to the sea; right: sand, then scrub and green hills.
    sceneryGround(m, -1, kRoadsideX, 26, -0.02f, length, sand);
    {
        // The slope falls 0.17 per unit and passes the sea's level of -0.55 at about x = -29.1.
        // The sea starts at -29.0, still under the sand, so its edge is hidden.
        const Vector3G slope[4] = {
            {-26, -0.02f, 0}, {-30, -0.7f, 0}, {-30, -0.7f, length}, {-26, -0.02f, length}};
        appendPolygonFacing(m, slope, wetSand, Vector3G::up);
    }
    // The surf lies 0.05 above the sea and covers the waterline's outer side, so it is not lost in
    // the water.
    sceneryGround(m, -1, 29.2f, 30.6f, -0.5f, length, surf);
    sceneryGround(m, -1, 29.0f, 600, -0.55f, length, sea);
    sceneryGround(m, 1, kRoadsideX, 20, -0.02f, length, sand);
    sceneryGround(m, 1, 20, 300, -0.03f, length, scrub);
    sceneryRailing(m, -(kRoadsideX + 0.6f), length);
    sceneryAlong(length, 3, 11, 18, rnd, [&](float z) {
        // Most of the lean range is negative here and positive on the right, so palms on both
        // sides tend to lean away from the road.
        sceneryPalm(m, {-rnd.range(14, 24), 0, z}, rnd.range(6, 8.5f), rnd.range(-1.8f, 0.4f),
                    rnd.range(-0.6f, 0.6f), rnd);
    });
    sceneryAlong(length, 6, 14, 24, rnd, [&](float z) {
        sceneryPalm(m, {rnd.range(14, 30), 0, z}, rnd.range(6, 9), rnd.range(-0.4f, 1.6f),
                    rnd.range(-0.6f, 0.6f), rnd);
    });
    if (rnd.chance(0.7f)) {
        const float r = rnd.range(30, 55);
        // The length is capped at the block's and the hill is centred, so its foot does not reach
        // into the neighbouring blocks.
        appendTaperedBox(m, r * 2, std::min(length, r * 1.6f), r * 0.6f, length * 0.3f,
                         rnd.range(10, 24), {0.42f, 0.6f, 0.34f},
                         {rnd.range(90, 160), -0.05f, length * 0.5f});
    }
    if (!layered) return;
    const Color stripes[] = {{0.9f, 0.2f, 0.2f}, {0.2f, 0.5f, 0.9f}, {0.95f, 0.75f, 0.1f}};
    sceneryAlong(length, 4, 12, 20, rnd, [&](float z) {
        // The 3 is the number of colours in `stripes`; the two have to change together, as do the
        // other literal counts passed to below() with a colour list.
        sceneryUmbrella(out.busy, {-rnd.range(16, 25), 0, z}, stripes[rnd.below(3)]);
    });
    sceneryAlong(length, 8, 16, 26, rnd, [&](float z) {
        sceneryRoundTree(out.busy, {rnd.range(22, 34), 0, z}, rnd.range(3, 4.5f),
                         {0.3f, 0.55f, 0.25f});
    });
    const Color huts[] = {{0.95f, 0.9f, 0.8f}, {0.6f, 0.85f, 0.9f}, {0.95f, 0.7f, 0.6f}};
    sceneryAlong(length, 5, 18, 30, rnd, [&](float z) {
        sceneryHut(out.dense, {rnd.range(17, 24), 0, z}, 3.2f, 4.0f, 2.6f, huts[rnd.below(3)],
                   {0.75f, 0.3f, 0.2f});
    });
}

void cityScenery(float length, SceneryRandom& rnd, bool layered, BlockScenery& out) {
    const Color pavement{0.62f, 0.62f, 0.63f}, ground{0.45f, 0.45f, 0.48f};
    const Color walls[] = {{0.82f, 0.76f, 0.64f}, {0.62f, 0.66f, 0.74f}, {0.72f, 0.42f, 0.34f},
                           {0.9f, 0.9f, 0.88f},   {0.55f, 0.58f, 0.6f},  {0.86f, 0.7f, 0.5f}};
    const Color glass{0.22f, 0.32f, 0.45f};
    Mesh& m = out.base;
    for (float side : {-1.0f, 1.0f}) {
        scenerySidewalk(m, side, 5.5f, length, pavement);
        sceneryGround(m, side, kRoadsideX + 5.5f, 300, -0.02f, length, ground);
        // Fronts start at least 0.5 behind the sidewalk's outer edge. The null mesh selects the
        // daytime window bands.
        sceneryStreet(m, nullptr, side, kRoadsideX + 6.0f, length, walls, glass, 10, 46, rnd);
        const float start = rnd.range(2, 12);
        for (float z = start; z < length - 1; z += 30)
            sceneryStreetLamp(m, side, z, {0.3f, 0.32f, 0.35f});
    }
    if (!layered) return;
    for (float side : {-1.0f, 1.0f}) {
        sceneryAlong(length, 5, 12, 18, rnd, [&](float z) {
            sceneryRoundTree(out.busy, {side * (kRoadsideX + 4.0f), 0.18f, z}, rnd.range(4, 5.5f),
                             {0.28f, 0.55f, 0.3f});
        });
    }
    const Color boards[] = {{0.95f, 0.3f, 0.2f}, {0.2f, 0.6f, 0.95f}, {0.98f, 0.8f, 0.1f}};
    sceneryAlong(length, 10, 30, 45, rnd, [&](float z) {
        const float side = rnd.chance(0.5f) ? 1.0f : -1.0f;
        sceneryShelter(out.dense, {side * (kRoadsideX + 2.5f), 0.18f, z}, boards[rnd.below(3)]);
    });
}

void desertScenery(float length, SceneryRandom& rnd, bool layered, BlockScenery& out) {
    const Color sand{0.88f, 0.66f, 0.42f}, rock{0.64f, 0.4f, 0.28f}, paleRock{0.76f, 0.56f, 0.4f};
    Mesh& m = out.base;
    for (float side : {-1.0f, 1.0f}) {
        sceneryGround(m, side, kRoadsideX, 400, -0.02f, length, sand);
        sceneryAlong(length, 2, 9, 20, rnd, [&](float z) {
            sceneryRock(m, {side * rnd.range(13, 40), 0, z}, rnd.range(0.6f, 2.2f),
                        rnd.chance(0.5f) ? rock : paleRock, rnd);
        });
        sceneryAlong(length, 5, 14, 26, rnd, [&](float z) {
            sceneryCactus(m, {side * rnd.range(14, 45), 0, z}, rnd.range(2.5f, 4.8f), rnd);
        });
        if (rnd.chance(0.75f)) {
            // The base is sunk to -0.1, below the ground at -0.02, so no gap shows under the mesa.
            sceneryMesa(m, {side * rnd.range(110, 220), -0.1f, length * 0.5f}, rnd.range(40, 90),
                        rnd.range(22, 48), std::min(length, rnd.range(30, 60)));
        }
    }
    if (!layered) return;
    for (float side : {-1.0f, 1.0f}) {
        sceneryAlong(length, 3, 7, 12, rnd, [&](float z) {
            appendEllipsoid(out.busy, {0.8f, 0.5f, 0.8f}, 5, 3, {0.62f, 0.58f, 0.3f},
                            {side * rnd.range(12.5f, 26), 0.2f, z});
        });
    }
    // Equal limits make the spacing exactly 25 within a block; only the first pole, between 4 and
    // 29, is random.
    sceneryAlong(length, 4, 25, 25, rnd, [&](float z) {
        sceneryPole(out.dense, {kRoadsideX + 2.5f, 0, z});
    });
}

void snowScenery(float length, SceneryRandom& rnd, bool layered, BlockScenery& out) {
    const Color snow{0.92f, 0.94f, 0.98f}, rock{0.5f, 0.52f, 0.56f};
    Mesh& m = out.base;
    for (float side : {-1.0f, 1.0f}) {
        sceneryGround(m, side, kRoadsideX, 400, -0.02f, length, snow);
        // Banks follow one another, each drawn 0.5 shorter than its share to leave a gap. The last
        // is cut at the block's end, and a rest of 2 or less stays bare, so the drawn length stays
        // above 1.5.
        for (float z = 0; z < length - 2;) {
            const float len = std::min(rnd.range(8, 14), length - z);
            scenerySnowBank(m, side, z + len * 0.5f, len - 0.5f, rnd.range(0.5f, 1.0f));
            z += len;
        }
        sceneryAlong(length, 2, 5, 10, rnd, [&](float z) {
            sceneryPine(m, {side * rnd.range(15, 60), 0, z}, rnd.range(6, 12), true);
        });
        sceneryAlong(length, 6, 18, 30, rnd, [&](float z) {
            sceneryRock(m, {side * rnd.range(14, 30), 0, z}, rnd.range(0.8f, 1.8f), rock, rnd);
        });
    }
    if (!layered) return;
    for (float side : {-1.0f, 1.0f}) {
        sceneryAlong(length, 1, 6, 10, rnd, [&](float z) {
            sceneryPine(out.busy, {side * rnd.range(13.5f, 22), 0, z}, rnd.range(4, 7), true);
        });
    }
    sceneryAlong(length, 8, 30, 50, rnd, [&](float z) {
        const float side = rnd.chance(0.5f) ? 1.0f : -1.0f;
        scenerySnowman(out.dense, {side * rnd.range(13.5f, 16), 0, z});
        // The hut stands 6 beyond the snowman on the same side. Its roof reaches 2.45 from its
        // centre, so the limit of length - 3 keeps it inside the block.
        sceneryHut(out.dense, {side * rnd.range(24, 34), 0, std::min(z + 6, length - 3)}, 5, 4.5f,
                   3, {0.45f, 0.3f, 0.2f}, {0.95f, 0.96f, 1.0f});
    });
}

void nightScenery(float length, SceneryRandom& rnd, bool layered, BlockScenery& out) {
    const Color pavement{0.2f, 0.2f, 0.24f}, ground{0.08f, 0.09f, 0.13f};
    const Color walls[] = {{0.13f, 0.14f, 0.2f}, {0.17f, 0.15f, 0.2f}, {0.11f, 0.13f, 0.16f}};
    const Color glass{0.05f, 0.06f, 0.09f};
    const Color pool{0.34f, 0.26f, 0.12f, 1};
    Mesh& m = out.base;
    for (float side : {-1.0f, 1.0f}) {
        scenerySidewalk(m, side, 5.5f, length, pavement);
        sceneryGround(m, side, kRoadsideX + 5.5f, 300, -0.02f, length, ground);
        sceneryStreet(m, &out.lights, side, kRoadsideX + 6.0f, length, walls, glass, 14, 52, rnd);
        // Lamps every 20 m, so a block of any length keeps the rhythm.
        for (float z = side < 0 ? 5.0f : 15.0f; z < length; z += 20) {
            const Vector3G head = sceneryStreetLamp(m, side, z, {0.22f, 0.22f, 0.26f});
            // The glow sits just below the lamp head, whose underside is 0.1 under its centre.
            out.glows.push_back(head + Vector3G{0, -0.2f, 0});
            sceneryLightPool(out.lights, {head.x, 0.03f, z}, 5.5f, pool);
        }
    }
    out.glowColor = {1.0f, 0.78f, 0.42f, 1};
    out.glowSize = 2.6f;
    if (!layered) return;
    // The flag covers both extra meshes, so everything put in them below, the billboard legs
    // included, is drawn unlit.
    out.unlitExtras = true;
    const Color neon[] = {
        {1.0f, 0.2f, 0.7f}, {0.2f, 0.95f, 1.0f}, {0.4f, 1.0f, 0.35f}, {1.0f, 0.6f, 0.1f}};
    for (float side : {-1.0f, 1.0f}) {
        sceneryAlong(length, 6, 16, 28, rnd, [&](float z) {
            // The signs are centred 0.1 in front of 6.0, the closest a building front can stand,
            // so they hang before the facades.
            const float x = side * (kRoadsideX + 5.9f);
            appendBox(out.busy, {0.3f, rnd.range(1.2f, 2.2f), rnd.range(3, 6)}, neon[rnd.below(4)],
                      {x, rnd.range(5, 9), z});
        });
    }
    sceneryAlong(length, 10, 28, 40, rnd, [&](float z) {
        const float side = rnd.chance(0.5f) ? 1.0f : -1.0f;
        sceneryBillboard(out.dense, {side * (kRoadsideX + 4.0f), 0.18f, z}, 6, 2.5f,
                         neon[rnd.below(4)]);
    });
}

}  // namespace

uint32_t scenerySeed(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        // The cast matters where char is signed: a byte above 127 would otherwise be sign-extended
        // and change the upper bits of the hash.
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return h;
}

// Nothing here empties `out`, and glows are pushed onto what it already holds, so callers should
// pass a fresh BlockScenery.
void buildBlockScenery(std::string_view theme, float length, uint32_t seed, bool layered,
                       BlockScenery& out) {
    SceneryRandom rnd(seed);
    if (theme == "Coast") {
        coastScenery(length, rnd, layered, out);
    } else if (theme == "Desert") {
        desertScenery(length, rnd, layered, out);
    } else if (theme == "Snow") {
        snowScenery(length, rnd, layered, out);
    } else if (theme == "Night") {
        nightScenery(length, rnd, layered, out);
    } else {
        // Names are matched exactly, case included, and any other theme gets the city.
        cityScenery(length, rnd, layered, out);
    }
    // Has to follow the theme function, since geometry appended later would not be covered by the
    // bounds. Meshes left empty go through it as well.
    for (Mesh* m : {&out.base, &out.busy, &out.dense, &out.lights})
        m->recalculateBounds();
}

}  // namespace content
