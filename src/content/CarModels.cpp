/*
 * Builds the player cars' models in code from a table of designs, one row per car.
 * buildPlayerCarModel picks a row, extrudes its side profiles into one body mesh, or a hull with
 * tracks and turret for the tank, and adds wheels, shadow, lights and effects as named children.
 * CarLayout derives the places of lamps, bumpers and exhausts from the body's profile, so the mesh
 * and the glows in front of it agree. Other code, such as addCarFeedback, finds the children by
 * their carpart names.
 */
#include "content/CarModels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <span>
#include <vector>

#include "content/Meshes.h"
#include "content/ModelParts.h"
#include "content/Templates.h"
#include "engine/app/Engine.h"
#include "engine/render/Animation.h"
#include "engine/render/Billboard.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "math/QuaternionG.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Mesh;
using Tessel::QuaternionG;
using Tessel::Vector3G;

namespace {

// A side profile (z forward, y up) of a few points, written as a list in the table below.
class CarProfile {
  public:
    // The sedan's body uses all eight places; a longer profile needs this raised.
    static constexpr size_t kMaxPoints = 8;
    // at() throws past the capacity, which makes a too long profile a compile error.
    constexpr CarProfile(std::initializer_list<ProfilePoint> points) : count_(points.size()) {
        size_t i = 0;
        for (const ProfilePoint& p : points)
            points_.at(i++) = p;
    }
    // The span points into this object, so it is valid only as long as the profile lives. The
    // table's profiles are static, which lets CarLoftShape hold spans of them.
    constexpr std::span<const ProfilePoint> points() const { return {points_.data(), count_}; }

  private:
    std::array<ProfilePoint, kMaxPoints> points_{};
    size_t count_;
};

// A profile extruded across the car with a half width that narrows linearly with height.
struct CarLoftDesign {
    // The half widths belong to the lowest and the highest point of the profile, and heights
    // between them are blended.
    float bottomHalfWidth;
    float topHalfWidth;
    CarProfile profile;
};

// The extras that set a car's silhouette apart.
struct CarExtras {
    bool roofSpoiler = false;
    bool lipSpoiler = false;
    bool wing = false;
    bool scoop = false;
    bool topStripes = false;
    bool sideStripe = false;
    bool bed = false;
    bool roofRails = false;
    bool splitter = false;
};

// One car's shape: a body and a cabin, wheels and extras; lamps and bumpers follow the body.
struct CarDesign {
    const char* name;
    Color paint;
    Color accent;
    // Must equal the z at which the body's profile ends. CarLayout asks for the body's top at
    // exactly this distance, and past the profile topAt falls back to the lowest height, which
    // would pull bumpers and lamps down.
    float halfLength;
    CarLoftDesign body;
    // Point 0 is the foot of the windscreen and point 3 the foot of the rear; carTrim reads both
    // by position. The feet sit a little inside the body, as on the hatchback with 0.84 against a
    // body top of 0.86, so that no gap shows.
    CarLoftDesign cabin;
    float wheelRadius;
    float wheelWidth;
    // Distances along z from the car's middle, so the rear axle is negative.
    float frontAxle;
    float rearAxle;
    CarExtras extras;
};

constexpr Color kCarGlass{0.09f, 0.12f, 0.17f};
constexpr Color kCarBumper{0.84f, 0.85f, 0.88f};
constexpr Color kCarHeadlamp{1.0f, 0.96f, 0.8f};
constexpr Color kCarTaillamp{0.9f, 0.06f, 0.05f};
constexpr Color kCarDark{0.07f, 0.07f, 0.08f};
constexpr Color kCarTire{0.09f, 0.09f, 0.1f};
constexpr Color kCarHubA{0.8f, 0.81f, 0.84f};
constexpr Color kCarHubB{0.42f, 0.43f, 0.46f};
constexpr Color kCarWhite{0.96f, 0.96f, 0.96f};

// Paints keep the colours each car had; the sports car's graphite became pink, which reads on
// a dark road at phone size.
constexpr CarDesign kCarDesigns[] = {
    {.name = "hatchback",
     .paint = {0.85f, 0.2f, 0.2f},
     .accent = kCarWhite,
     .halfLength = 2.05f,
     .body = {.bottomHalfWidth = 0.95f,
              .topHalfWidth = 0.9f,
              .profile = {{-2.05f, 0.3f},
                          {2.05f, 0.3f},
                          {2.05f, 0.62f},
                          {1.95f, 0.74f},
                          {0.95f, 0.86f},
                          {-2.0f, 0.9f},
                          {-2.05f, 0.84f}}},
     .cabin = {.bottomHalfWidth = 0.84f,
               .topHalfWidth = 0.68f,
               .profile = {{0.95f, 0.84f}, {0.2f, 1.33f}, {-1.4f, 1.33f}, {-1.98f, 0.88f}}},
     .wheelRadius = 0.32f,
     .wheelWidth = 0.26f,
     .frontAxle = 1.3f,
     .rearAxle = -1.3f,
     .extras = {.roofSpoiler = true}},
    {.name = "sedan",
     .paint = {0.95f, 0.7f, 0.1f},
     .accent = kCarWhite,
     .halfLength = 2.2f,
     .body = {.bottomHalfWidth = 0.95f,
              .topHalfWidth = 0.9f,
              .profile = {{-2.2f, 0.3f},
                          {2.2f, 0.3f},
                          {2.2f, 0.6f},
                          {2.1f, 0.72f},
                          {0.95f, 0.84f},
                          {-1.55f, 0.88f},
                          {-2.15f, 0.84f},
                          {-2.2f, 0.74f}}},
     .cabin = {.bottomHalfWidth = 0.86f,
               .topHalfWidth = 0.7f,
               .profile = {{0.95f, 0.82f}, {0.2f, 1.34f}, {-0.95f, 1.34f}, {-1.55f, 0.86f}}},
     .wheelRadius = 0.33f,
     .wheelWidth = 0.26f,
     .frontAxle = 1.35f,
     .rearAxle = -1.4f,
     .extras = {}},
    {.name = "coupe",
     .paint = {0.2f, 0.5f, 0.9f},
     .accent = kCarWhite,
     .halfLength = 2.2f,
     .body = {.bottomHalfWidth = 0.95f,
              .topHalfWidth = 0.88f,
              .profile = {{-2.2f, 0.28f},
                          {2.2f, 0.28f},
                          {2.2f, 0.55f},
                          {2.08f, 0.66f},
                          {0.75f, 0.8f},
                          {-1.8f, 0.84f},
                          {-2.2f, 0.76f}}},
     .cabin = {.bottomHalfWidth = 0.85f,
               .topHalfWidth = 0.66f,
               .profile = {{0.75f, 0.78f}, {-0.1f, 1.22f}, {-0.75f, 1.22f}, {-1.85f, 0.82f}}},
     .wheelRadius = 0.33f,
     .wheelWidth = 0.28f,
     .frontAxle = 1.35f,
     .rearAxle = -1.35f,
     .extras = {.sideStripe = true}},
    {.name = "muscle",
     .paint = {0.3f, 0.75f, 0.35f},
     .accent = kCarWhite,
     .halfLength = 2.2f,
     .body = {.bottomHalfWidth = 0.97f,
              .topHalfWidth = 0.93f,
              .profile = {{-2.2f, 0.32f},
                          {2.2f, 0.32f},
                          {2.2f, 0.72f},
                          {2.15f, 0.8f},
                          {0.55f, 0.88f},
                          {-1.4f, 0.9f},
                          {-2.2f, 0.86f}}},
     .cabin = {.bottomHalfWidth = 0.88f,
               .topHalfWidth = 0.7f,
               .profile = {{0.55f, 0.86f}, {-0.15f, 1.3f}, {-0.85f, 1.3f}, {-1.45f, 0.88f}}},
     .wheelRadius = 0.35f,
     .wheelWidth = 0.3f,
     .frontAxle = 1.4f,
     .rearAxle = -1.35f,
     .extras = {.scoop = true, .topStripes = true}},
    {.name = "pickup",
     .paint = {0.9f, 0.45f, 0.1f},
     .accent = kCarDark,
     .halfLength = 2.2f,
     .body = {.bottomHalfWidth = 0.97f,
              .topHalfWidth = 0.95f,
              .profile = {{-2.2f, 0.4f},
                          {2.2f, 0.4f},
                          {2.2f, 0.78f},
                          {2.1f, 0.9f},
                          {1.15f, 0.98f},
                          {-2.2f, 0.98f}}},
     .cabin = {.bottomHalfWidth = 0.88f,
               .topHalfWidth = 0.78f,
               .profile = {{1.15f, 0.96f}, {0.6f, 1.4f}, {-0.45f, 1.4f}, {-0.45f, 0.96f}}},
     .wheelRadius = 0.4f,
     .wheelWidth = 0.3f,
     .frontAxle = 1.4f,
     .rearAxle = -1.4f,
     .extras = {.bed = true}},
    {.name = "van",
     .paint = {0.6f, 0.3f, 0.85f},
     .accent = kCarWhite,
     .halfLength = 2.2f,
     .body =
         {.bottomHalfWidth = 0.95f,
          .topHalfWidth = 0.93f,
          .profile = {{-2.2f, 0.34f}, {2.2f, 0.34f}, {2.2f, 0.7f}, {2.0f, 0.88f}, {-2.2f, 0.9f}}},
     .cabin = {.bottomHalfWidth = 0.9f,
               .topHalfWidth = 0.82f,
               .profile = {{2.0f, 0.86f}, {1.3f, 1.33f}, {-2.15f, 1.33f}, {-2.18f, 0.88f}}},
     .wheelRadius = 0.34f,
     .wheelWidth = 0.28f,
     .frontAxle = 1.45f,
     .rearAxle = -1.5f,
     .extras = {.sideStripe = true, .roofRails = true}},
    {.name = "sports",
     .paint = {0.95f, 0.25f, 0.55f},
     .accent = kCarWhite,
     .halfLength = 2.2f,
     .body = {.bottomHalfWidth = 0.96f,
              .topHalfWidth = 0.88f,
              .profile = {{-2.2f, 0.26f},
                          {2.2f, 0.26f},
                          {2.2f, 0.46f},
                          {2.0f, 0.56f},
                          {0.8f, 0.74f},
                          {-1.7f, 0.8f},
                          {-2.2f, 0.74f}}},
     .cabin = {.bottomHalfWidth = 0.84f,
               .topHalfWidth = 0.62f,
               .profile = {{0.8f, 0.72f}, {-0.15f, 1.14f}, {-0.85f, 1.14f}, {-1.75f, 0.78f}}},
     .wheelRadius = 0.33f,
     .wheelWidth = 0.3f,
     .frontAxle = 1.35f,
     .rearAxle = -1.35f,
     .extras = {.lipSpoiler = true, .sideStripe = true}},
    {.name = "supercar",
     .paint = {0.1f, 0.8f, 0.8f},
     .accent = kCarDark,
     .halfLength = 2.2f,
     .body = {.bottomHalfWidth = 0.97f,
              .topHalfWidth = 0.86f,
              .profile = {{-2.2f, 0.24f},
                          {2.2f, 0.24f},
                          {2.2f, 0.38f},
                          {0.6f, 0.7f},
                          {-1.9f, 0.8f},
                          {-2.2f, 0.76f}}},
     .cabin = {.bottomHalfWidth = 0.82f,
               .topHalfWidth = 0.58f,
               .profile = {{0.6f, 0.68f}, {-0.2f, 1.08f}, {-0.75f, 1.08f}, {-1.8f, 0.78f}}},
     .wheelRadius = 0.34f,
     .wheelWidth = 0.32f,
     .frontAxle = 1.35f,
     .rearAxle = -1.3f,
     .extras = {.wing = true}},
    // The ninth is the tank: a flat hull between tracks, whose lamps and effects go where a
    // car's would; the turret and gun are its own (tankHullMesh).
    {.name = "tank",
     .paint = {0.36f, 0.42f, 0.22f},
     .accent = {0.25f, 0.28f, 0.16f},
     .halfLength = 2.2f,
     .body = {.bottomHalfWidth = 0.74f,
              .topHalfWidth = 0.7f,
              .profile = {{-2.15f, 0.3f},
                          {2.1f, 0.3f},
                          {2.2f, 0.58f},
                          {1.2f, 0.85f},
                          {-2.15f, 0.85f},
                          {-2.2f, 0.65f}}},
     .cabin = {.bottomHalfWidth = 0.65f,
               .topHalfWidth = 0.52f,
               .profile = {{0.4f, 0.85f}, {0.2f, 1.25f}, {-1.2f, 1.25f}, {-1.4f, 0.85f}}},
     .wheelRadius = 0.28f,
     .wheelWidth = 0.22f,
     .frontAxle = 1.75f,
     .rearAxle = -1.75f,
     .extras = {}},
};
// Rows are looked up by car number, so a new car needs both a row here and a higher count. The
// order matters as well as the length.
static_assert(std::size(kCarDesigns) == static_cast<size_t>(kPlayerCarCount));

// An index out of range is clamped to the nearest row: -1 gives the hatchback and 99 gives the
// last row.
const CarDesign& carDesign(int index) {
    constexpr int kLast = static_cast<int>(std::size(kCarDesigns)) - 1;
    return kCarDesigns[static_cast<size_t>(std::clamp(index, 0, kLast))];
}

// A convex profile extruded with a half width that narrows linearly with height.
struct CarLoftShape {
    // The profile is borrowed, not copied, and must have at least one point because lo() and hi()
    // read the first.
    std::span<const ProfilePoint> profile;
    float bottomHalfWidth, topHalfWidth;
    float lo() const {
        float v = profile[0].y;
        for (const ProfilePoint& p : profile)
            v = std::min(v, p.y);
        return v;
    }
    float hi() const {
        float v = profile[0].y;
        for (const ProfilePoint& p : profile)
            v = std::max(v, p.y);
        return v;
    }
    // For the hatchback's body, which runs from 0.3 to 0.9, a height of 0.6 is halfway and gives
    // 0.95 - 0.05 * 0.5 = 0.925. Heights outside are clamped to the ends, and a profile with no
    // height uses the bottom width, which avoids dividing by zero.
    float halfWidthAt(float y) const {
        const float l = lo(), h = hi();
        const float t = h > l ? std::clamp((y - l) / (h - l), 0.0f, 1.0f) : 0;
        return bottomHalfWidth + (topHalfWidth - bottomHalfWidth) * t;
    }
    // Top of the profile at z (the highest crossing of its edges); lo() outside it.
    float topAt(float z) const {
        // Walks the closed outline, the last point joining the first. At the hatchback's nose, z =
        // 2.05, the bottom edge gives 0.3 and the upright front edge gives 0.62, so the result is
        // 0.62.
        float best = lo();
        for (size_t i = 0; i < profile.size(); ++i) {
            const ProfilePoint& a = profile[i];
            const ProfilePoint& b = profile[(i + 1) % profile.size()];
            // An upright edge has no single height at its z and would divide by zero below, so
            // both its ends are considered instead.
            if (a.z == b.z) {
                if (a.z == z) best = std::max({best, a.y, b.y});
                continue;
            }
            // A positive product means both ends lie on the same side of z. Zero is let through,
            // so a z exactly at a corner still counts.
            if ((z - a.z) * (z - b.z) > 0) continue;
            best = std::max(best, a.y + (b.y - a.y) * (z - a.z) / (b.z - a.z));
        }
        return best;
    }
    // z range of the profile at height y.
    void spanAt(float y, float& zMin, float& zMax) const {
        // Starts inside out. If no edge reaches height y, zMin stays above zMax and the caller can
        // tell that the range is empty.
        zMin = 1e9f;
        zMax = -1e9f;
        auto add = [&](float z) {
            zMin = std::min(zMin, z);
            zMax = std::max(zMax, z);
        };
        for (size_t i = 0; i < profile.size(); ++i) {
            const ProfilePoint& a = profile[i];
            const ProfilePoint& b = profile[(i + 1) % profile.size()];
            if (a.y == b.y) {
                if (a.y == y) {
                    add(a.z);
                    add(b.z);
                }
                continue;
            }
            if ((y - a.y) * (y - b.y) > 0) continue;
            add(a.z + (b.z - a.z) * (y - a.y) / (b.y - a.y));
        }
    }
};

// Where the bumpers, lamps and exhausts of a car go. A nose too low for lamps on its front
// face gets them on the bonnet's slope.
struct CarLayout {
    // These shapes borrow the design's profiles, so the design must outlive the layout.
    CarLoftShape body, cabin;
    float halfLength;
    float bumperBottom, frontBumperTop, rearBumperTop;
    bool headOnSlope;
    float headY, headZ, headHeight;
    float tailY, tailHeight;
    float lampX;
    float exhaustY;

    explicit CarLayout(const CarDesign& d)
        : body{d.body.profile.points(), d.body.bottomHalfWidth, d.body.topHalfWidth},
          cabin{d.cabin.profile.points(), d.cabin.bottomHalfWidth, d.cabin.topHalfWidth},
          halfLength(d.halfLength) {
        // The hatchback as an example: the body's underside is at 0.3, its front top at 0.62 and
        // its rear top at 0.84. The bumpers run from 0.26 to 0.44, the front gap is 0.18, and the
        // headlamps sit at 0.53 with a height of 0.14.
        const float lo = body.lo();
        const float frontTop = body.topAt(halfLength), rearTop = body.topAt(-halfLength);
        bumperBottom = std::max(lo - 0.04f, 0.1f);
        // The bumper is 0.14 high at most above the underside, and always ends 0.02 below the
        // body's top, so a low nose gets a lower bumper.
        frontBumperTop = std::min(lo + 0.14f, frontTop - 0.02f);
        rearBumperTop = std::min(lo + 0.14f, rearTop - 0.02f);
        const float frontGap = frontTop - frontBumperTop;
        // In the table this picks the sports car, with a gap of 0.06, and the supercar, with 0.02.
        // The supercar's lamps then lie at z = 1.9, where the bonnet is 0.44 high.
        headOnSlope = frontGap < 0.11f;
        if (headOnSlope) {
            headZ = halfLength - 0.3f;
            headY = body.topAt(headZ);
            // No block is drawn for a lamp on the slope, so it has no height; carLamp and
            // carBodyShell test headOnSlope before using this.
            headHeight = 0;
        } else {
            headZ = halfLength;
            headY = (frontTop + frontBumperTop) * 0.5f;
            headHeight = std::clamp(frontGap - 0.03f, 0.08f, 0.14f);
        }
        tailY = (rearTop + rearBumperTop) * 0.5f;
        tailHeight = std::clamp(rearTop - rearBumperTop - 0.03f, 0.08f, 0.14f);
        // Taken at the headlamps' height, as the body narrows upwards. The 0.3 leaves room for
        // half a lamp, at most 0.24, inside the flank.
        lampX = body.halfWidthAt(headY) - 0.3f;
        exhaustY = lo + 0.02f;
    }
};

// A thin band lying on the upward faces of a loft between x0 and x1 (racing stripes).
void carStripeOnTop(Mesh& mesh, const CarLoftShape& shape, float x0, float x1, float minUp,
                    const Color& color) {
    const auto& p = shape.profile;
    // The average of the points lies inside a convex profile. It tells below which way is outward,
    // so the order in which the points are listed does not matter.
    float cz = 0, cy = 0;
    for (const ProfilePoint& q : p) {
        cz += q.z;
        cy += q.y;
    }
    cz /= static_cast<float>(p.size());
    cy /= static_cast<float>(p.size());
    for (size_t i = 0; i < p.size(); ++i) {
        const ProfilePoint& a = p[i];
        const ProfilePoint& b = p[(i + 1) % p.size()];
        // The edge's outward normal in the (z, y) plane.
        float nz = b.y - a.y, ny = -(b.z - a.z);
        const float len = std::sqrt(nz * nz + ny * ny);
        // Two points that coincide give an edge without a direction, and dividing by its length
        // would spoil the normal.
        if (len < 1e-4f) continue;
        nz /= len;
        ny /= len;
        if (nz * ((a.z + b.z) * 0.5f - cz) + ny * ((a.y + b.y) * 0.5f - cy) < 0) {
            nz = -nz;
            ny = -ny;
        }
        // ny is 1 for a level face and 0 for an upright one, so minUp sets how steep a face may be
        // and still get a stripe. Faces on the underside are negative and drop out too.
        if (ny < minUp) continue;
        const Vector3G n{0, ny, nz};
        // Lifts the band 0.01 off the paint; in the same plane the two would flicker.
        const Vector3G off = n * 0.01f;
        const Vector3G quad[4] = {Vector3G{x0, a.y, a.z} + off, Vector3G{x1, a.y, a.z} + off,
                                  Vector3G{x1, b.y, b.z} + off, Vector3G{x0, b.y, b.z} + off};
        appendPolygonFacing(mesh, quad, color, n);
    }
}

// A band on both sides of a loft at heights y0..y1, clipped to the profile.
void carSideBand(Mesh& mesh, const CarLoftShape& shape, float y0, float y1, const Color& color) {
    // Both edges of the band are measured because the car's ends slope. Using the overlap of the
    // two ranges, less 0.15 at each end, keeps the corners from sticking out past the body.
    float zMin0, zMax0, zMin1, zMax1;
    shape.spanAt(y0, zMin0, zMax0);
    shape.spanAt(y1, zMin1, zMax1);
    const float zMin = std::max(zMin0, zMin1) + 0.15f, zMax = std::min(zMax0, zMax1) - 0.15f;
    // Also catches a height that misses the profile, since spanAt then returns an inside-out
    // range.
    if (zMax <= zMin) return;
    for (float side : {-1.0f, 1.0f}) {
        // Each edge uses the half width at its own height, so the band leans with the side and
        // stays 0.008 outside it.
        const float x0 = side * (shape.halfWidthAt(y0) + 0.008f);
        const float x1 = side * (shape.halfWidthAt(y1) + 0.008f);
        const Vector3G quad[4] = {{x0, y0, zMin}, {x0, y0, zMax}, {x1, y1, zMax}, {x1, y1, zMin}};
        appendPolygonFacing(mesh, quad, color, {side, 0, 0});
    }
}

// A dark wheel well on the body side around a wheel.
void carWheelWell(Mesh& mesh, const CarLoftShape& body, float axleZ, float radius) {
    constexpr int kSteps = 8;
    const float r = radius + 0.06f, y0 = body.lo();
    std::vector<Vector3G> right, left;
    for (int k = 0; k <= kSteps; ++k) {
        // Sweeps half a circle from the front of the wheel over its top to the back. On the
        // hatchback the radius is 0.32 + 0.06 = 0.38, so the arch peaks at 0.32 + 0.38 = 0.70.
        const float a = 3.14159265f * static_cast<float>(k) / kSteps;
        const float y = std::max(radius + r * std::sin(a), y0);
        const float z = axleZ + r * std::cos(a);
        // Follows the body's lean and stays just outside the paint. The wheels' outer faces are at
        // 1.0, beyond every car's side, so the well shows behind them.
        const float x = body.halfWidthAt(y) + 0.006f;
        right.push_back({x, y, z});
        left.push_back({-x, y, z});
    }
    appendPolygonFacing(mesh, right, kCarDark, Vector3G::right);
    appendPolygonFacing(mesh, left, kCarDark, Vector3G::left);
}

// A lamp: a small block standing out of the car's end, or a pane lying on the bonnet's slope.
void carLamp(Mesh& mesh, const CarLayout& l, float x, bool front, const Color& color) {
    if (!front) {
        // The block is 0.08 deep and centred 0.02 inside the end, so it stands out by 0.02.
        appendBox(mesh, {0.46f, l.tailHeight, 0.08f}, color, {x, l.tailY, -l.halfLength + 0.02f});
        return;
    }
    if (!l.headOnSlope) {
        appendBox(mesh, {0.44f, l.headHeight, 0.08f}, color, {x, l.headY, l.halfLength - 0.02f});
        return;
    }
    // The height is taken at both ends of the pane, so it tilts with the bonnet, and it is raised
    // by 0.012 to stay above the paint. Its front edge is 0.16 short of the nose, where topAt
    // still finds the slope.
    const float z0 = l.headZ - 0.14f, z1 = l.headZ + 0.14f;
    const float y0 = l.body.topAt(z0) + 0.012f, y1 = l.body.topAt(z1) + 0.012f;
    const Vector3G quad[4] = {
        {x - 0.24f, y0, z0}, {x + 0.24f, y0, z0}, {x + 0.24f, y1, z1}, {x - 0.24f, y1, z1}};
    appendPolygonFacing(mesh, quad, color, Vector3G::up);
}

// The painted body and glazed cabin with wheel wells, bumpers, lamps and exhausts.
void carBodyShell(Mesh& mesh, const CarDesign& d, const CarLayout& l) {
    const CarLoftShape& body = l.body;
    const CarLoftShape& cabin = l.cabin;
    appendLoft(mesh, body.profile, body.bottomHalfWidth, body.topHalfWidth, d.paint);
    LoftOptions glass;
    // The options keep a pointer to the colour, which is a constant and outlives the call.
    glass.glass = &kCarGlass;
    appendLoft(mesh, cabin.profile, cabin.bottomHalfWidth, cabin.topHalfWidth, d.paint, glass);
    for (float axle : {d.frontAxle, d.rearAxle})
        carWheelWell(mesh, body, axle, d.wheelRadius);

    const float hl = d.halfLength;
    // Light bumpers wrap the ends; they stand a little proud of the body.
    for (float end : {1.0f, -1.0f}) {
        const float top = end > 0 ? l.frontBumperTop : l.rearBumperTop;
        // Measured at the bumper's top, with 0.02 added on each side. Along the car the box is
        // 0.26 deep and centred 0.1 inside the end, so it reaches 0.03 past the body.
        const float width = 2 * body.halfWidthAt(top) + 0.04f;
        appendBox(mesh, {width, top - l.bumperBottom, 0.26f}, kCarBumper,
                  {0, (top + l.bumperBottom) * 0.5f, end * (hl - 0.1f)});
    }
    for (float side : {-1.0f, 1.0f}) {
        carLamp(mesh, l, side * l.lampX, true, kCarHeadlamp);
        carLamp(mesh, l, side * l.lampX, false, kCarTaillamp);
        appendBox(mesh, {0.12f, 0.08f, 0.16f}, kCarDark, {side * 0.45f, l.exhaustY, -hl + 0.04f});
    }
    // The dark grille fills the space between the headlamps. Each lamp reaches 0.22 inwards, so a
    // width of 2 * lampX - 0.5 leaves 0.03 free beside each. Lamps on the slope leave no front
    // face for it.
    if (!l.headOnSlope) {
        appendBox(mesh, {2 * l.lampX - 0.5f, std::max(l.headHeight - 0.02f, 0.06f), 0.06f},
                  kCarDark, {0, l.headY, hl - 0.01f});
    }
}

// Spoilers and the wing, over the rear of the body.
void carRearAero(Mesh& mesh, const CarDesign& d, const CarLayout& l) {
    const CarLoftShape& cabin = l.cabin;
    const float hl = d.halfLength;
    // Measured a little ahead of the tail, since the profile drops away at the very end.
    const float rearTop = l.body.topAt(-hl + 0.15f);
    if (d.extras.roofSpoiler) {
        // The place along the car is fixed at -1.38, close to the end of the hatchback's roof at
        // -1.4. A car with another roof line would need its own value.
        appendTaperedBox(mesh, 2 * cabin.topHalfWidth, 0.32f, 2 * cabin.topHalfWidth - 0.1f, 0.22f,
                         0.06f, d.paint, {0, cabin.hi() - 0.01f, -1.38f}, -0.05f);
    }
    if (d.extras.lipSpoiler) {
        appendTaperedBox(mesh, 1.7f, 0.3f, 1.7f, 0.16f, 0.08f, d.accent,
                         {0, rearTop - 0.01f, -hl + 0.18f}, -0.06f);
    }
    if (d.extras.wing) {
        // The cap keeps the wing inside the car's box. On the supercar the deck is 0.78 high here,
        // which puts the wing at 1.10 unless the cap is lower. The posts are 0.04 longer than the
        // gap, so they sink 0.02 into both ends.
        const float wingY = std::min(rearTop + 0.32f, kPlayerCarSize.y - 0.1f);
        for (float side : {-1.0f, 1.0f}) {
            appendBox(mesh, {0.07f, wingY - rearTop + 0.04f, 0.14f}, kCarDark,
                      {side * 0.55f, (wingY + rearTop) * 0.5f, -hl + 0.3f});
            appendBox(mesh, {0.05f, 0.24f, 0.5f}, d.accent, {side * 0.92f, wingY, -hl + 0.3f});
        }
        appendTaperedBox(mesh, 1.84f, 0.46f, 1.84f, 0.36f, 0.06f, d.accent,
                         {0, wingY - 0.02f, -hl + 0.3f}, -0.05f);
    }
}

// The bonnet scoop, stripes, load bed, roof rails and splitter.
void carTrim(Mesh& mesh, const CarDesign& d, const CarLayout& l) {
    const CarLoftShape& body = l.body;
    const CarLoftShape& cabin = l.cabin;
    const float hl = d.halfLength;
    if (d.extras.scoop) {
        // Halfway between the front axle and the foot of the windscreen: on the muscle car (1.4 +
        // 0.55) / 2 = 0.975, where the bonnet is about 0.86 high.
        const float z = (d.frontAxle + cabin.profile[0].z) * 0.5f;
        const float y = body.topAt(z);
        appendTaperedBox(mesh, 0.62f, 0.9f, 0.46f, 0.55f, 0.12f, d.paint, {0, y - 0.02f, z}, -0.1f);
        appendBox(mesh, {0.4f, 0.07f, 0.04f}, kCarDark, {0, y + 0.05f, z + 0.36f});
    }
    if (d.extras.topStripes) {
        carStripeOnTop(mesh, body, -0.26f, -0.1f, 0.3f, d.accent);
        carStripeOnTop(mesh, body, 0.1f, 0.26f, 0.3f, d.accent);
        // The higher limit leaves only the roof. The muscle car's windscreen has an upward part of
        // about 0.85, so 0.97 keeps the stripes off the glass, while the body's 0.3 lets them run
        // down the nose.
        carStripeOnTop(mesh, cabin, -0.26f, -0.1f, 0.97f, d.accent);
        carStripeOnTop(mesh, cabin, 0.1f, 0.26f, 0.97f, d.accent);
    }
    if (d.extras.sideStripe) {
        // Slightly above the middle of the side: the sports car's body runs from 0.26 to 0.80, so
        // its stripe covers 0.52 to 0.62.
        const float y = (body.lo() + body.hi()) * 0.5f + 0.04f;
        carSideBand(mesh, body, y - 0.05f, y + 0.05f, d.accent);
    }
    if (d.extras.bed) {
        // The open load bed: a dark floor inside the rim, and a tailgate line.
        const float z0 = -hl + 0.12f, z1 = cabin.profile[3].z - 0.1f;
        // The floor is laid 0.006 above the body's flat top instead of being cut into it, and 0.12
        // of paint is left at each side as the rim. On the pickup it runs from z = -2.08 to -0.55,
        // just behind the cabin.
        const float w = body.topHalfWidth - 0.12f, y = body.hi() + 0.006f;
        const Vector3G floor[4] = {{-w, y, z0}, {-w, y, z1}, {w, y, z1}, {w, y, z0}};
        appendPolygonFacing(mesh, floor, kCarDark, Vector3G::up);
        appendBox(mesh, {2 * w, 0.04f, 0.05f}, kCarBumper, {0, y - 0.12f, -hl - 0.005f});
    }
    if (d.extras.roofRails) {
        for (float side : {-1.0f, 1.0f})
            appendBox(mesh, {0.06f, 0.06f, 2.4f}, kCarBumper,
                      {side * (cabin.topHalfWidth - 0.1f), cabin.hi() + 0.03f, -0.5f});
    }
    if (d.extras.splitter) {
        appendBox(mesh, {2 * body.bottomHalfWidth, 0.04f, 0.3f}, kCarDark,
                  {0, body.lo() - 0.01f, hl - 0.16f});
    }
}

std::shared_ptr<Mesh> carBodyMesh(const CarDesign& d) {
    auto mesh = std::make_shared<Mesh>();
    const CarLayout l(d);
    carBodyShell(*mesh, d, l);
    carRearAero(*mesh, d, l);
    carTrim(*mesh, d, l);
    // Comes last, because the bounds must cover the spoilers and trim as well as the body.
    mesh->recalculateBounds();
    return mesh;
}

void carHeadlights(engine::Engine& engine, GameObject& car, const CarDesign& d) {
    const CarLayout l(d);
    GameObject& lights = modelChild(engine, car, carpart::kHeadlights, Vector3G::zero);
    lights.setTag(carpart::kHeadlightsTag);
    const Color warm{1.0f, 0.95f, 0.78f, 1};
    // Ahead of the lamps and slightly above their middle, so the glow is not buried in the body.
    const float y = l.headY + 0.02f, z = l.headZ + 0.12f;
    modelGlow(engine, lights, "Headlight_L", {-l.lampX, y, z}, 1.4f, warm);
    modelGlow(engine, lights, "Headlight_R", {l.lampX, y, z}, 1.4f, warm);
    // The light thrown on the road ahead, fading out with distance.
    headlightBeam(engine, lights, 0.9f, d.halfLength + 0.3f, d.halfLength + 18,
                  {0.55f, 0.52f, 0.4f, 1});
    // The glows and the beam hang under one object, so switching that object turns them on and off
    // together. They start off.
    lights.setActive(false);
}

// Reuses the tail lamps' position from CarLayout and sits 0.1 behind the car's end. Unlike the
// headlights, this group is left active.
void carBrakeLights(engine::Engine& engine, GameObject& car, const CarDesign& d) {
    const CarLayout l(d);
    GameObject& lights = modelChild(engine, car, carpart::kBrakeLights, Vector3G::zero);
    const Color red{1.0f, 0.12f, 0.08f, 1};
    const float z = -d.halfLength - 0.1f;
    modelGlow(engine, lights, "BrakeLight_L", {-l.lampX, l.tailY, z}, 0.7f, red);
    modelGlow(engine, lights, "BrakeLight_R", {l.lampX, l.tailY, z}, 0.7f, red);
}

// Settings the car's effects have in common. A caller may override them afterwards, as the tank's
// smoke does with the blend mode.
engine::ParticleSystem& carParticles(GameObject& o) {
    auto& p = o.addComponent<engine::ParticleSystem>();
    p.blend = engine::BlendMode::Additive;
    // The effects stay with the car, which moves much faster than they spread.
    p.worldSpace = false;
    return p;
}

// Nitro flames out of the exhausts: blue-white at the pipe, orange and gone 2 m behind.
void carNitroFlames(engine::Engine& engine, GameObject& car, const CarDesign& d) {
    const CarLayout l(d);
    const QuaternionG backwards = QuaternionG::euler(0, 180, 0);
    // Index 0 is the left flame and 1 the right. The sideways 0.45 repeats the one used for the
    // exhaust boxes in carBodyShell, so the two have to change together.
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;
        GameObject& o = modelChild(engine, car, carpart::kNitroFlames[i],
                                   {side * 0.45f, l.exhaustY, -d.halfLength - 0.1f});
        o.transform().setLocalRotation(backwards);
        auto& p = carParticles(o);
        p.loop = true;
        p.playOnAwake = true;
        p.duration = 1;
        // A particle covers 9 * 0.22 = 1.98 before it dies, which sets the length of the flame. At
        // 70 a second about 15 are alive at once, well under the limit of 40.
        p.startLifetime = 0.22f;
        p.startSpeed = 9;
        p.startSize = 0.55f;
        p.endSizeFactor = 0.35f;
        p.startColor = {0.65f, 0.85f, 1.0f, 1};
        p.endColor = {1.0f, 0.45f, 0.1f, 0};
        p.rateOverTime = 70;
        p.maxParticles = 40;
        p.shape = engine::ParticleSystem::Shape::Cone;
        p.shapeAngle = 7;
        p.shapeRadius = 0.07f;
        // The system is set to loop and play by itself, so the object is what switches the flame.
        // It stays dark until something activates it.
        o.setActive(false);
    }
}

// A ring of sparks bursting out around the car when nitro fires.
void carNitroBurst(engine::Engine& engine, GameObject& car) {
    GameObject& o = modelChild(engine, car, carpart::kNitroBurst, {0, 0.7f, 0});
    auto& p = carParticles(o);
    p.loop = false;
    p.playOnAwake = false;
    p.duration = 0.6f;
    p.rateOverTime = 0;
    // All 30 sparks leave at time 0, with no steady stream after them. The limit of 40 must stay
    // at or above this number or the ring would lose sparks.
    p.bursts = {{0, 30}};
    p.startLifetime = 0.5f;
    p.startSpeed = 7;
    p.startSize = 0.7f;
    p.endSizeFactor = 1.8f;
    p.startColor = {0.6f, 0.88f, 1.0f, 1};
    p.endColor = {0.15f, 0.35f, 1.0f, 0};
    p.maxParticles = 40;
    p.shape = engine::ParticleSystem::Shape::Sphere;
    p.shapeRadius = 1.2f;
}

// Slipstream streaks: thin, white, fast past the car's flanks.
void carDrafts(engine::Engine& engine, GameObject& car, const CarDesign& d) {
    const QuaternionG backwards = QuaternionG::euler(0, 180, 0);
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;
        GameObject& o =
            modelChild(engine, car, carpart::kDrafts[i], {side * 1.2f, 0.8f, d.halfLength - 0.4f});
        o.transform().setLocalRotation(backwards);
        auto& p = carParticles(o);
        p.loop = true;
        p.playOnAwake = true;
        p.duration = 1;
        // Streaks travel 30 * 0.16 = 4.8, so on a car with a half length of 2.2 they run from z =
        // 1.8 to -3.0, past the tail. About 13 are alive at a time, under the limit of 30.
        p.startLifetime = 0.16f;
        p.startSpeed = 30;
        p.startSize = 0.09f;
        p.startColor = {1, 1, 1, 0.8f};
        p.endColor = {1, 1, 1, 0};
        p.rateOverTime = 80;
        p.maxParticles = 30;
        p.shape = engine::ParticleSystem::Shape::Box;
        p.shapeBox = {0.05f, 0.7f, 0.4f};
        o.setActive(false);
    }
}

// The shield's bubble and the shards it leaves when it breaks share these radii.
constexpr Vector3G kShieldRadii{1.6f, 1.15f, 2.85f};

void carShield(engine::Engine& engine, GameObject& car) {
    auto bubble = std::make_shared<Mesh>();
    appendEllipsoid(*bubble, kShieldRadii, 16, 8, {0.5f, 0.85f, 1.0f, 1}, Vector3G::zero);
    bubble->recalculateBounds();
    GameObject& o = modelChild(engine, car, carpart::kShield, {0, 0.7f, 0});
    auto& r = modelMesh(o, bubble);
    r.blend = engine::BlendMode::Alpha;
    r.color = {1, 1, 1, 0.3f};
    r.emission = {0.12f, 0.25f, 0.4f, 1};
    o.setActive(false);
}

// Shards where the bubble was, tilted every which way.
void carBrokenShield(engine::Engine& engine, GameObject& car) {
    const Vector3G& radii = kShieldRadii;
    auto shards = std::make_shared<Mesh>();
    constexpr int kShards = 14;
    for (int i = 0; i < kShards; ++i) {
        const float lon = 6.2831853f * static_cast<float>(i) / kShards;
        // The shards go once round the car while their latitude steps through -0.55, 0 and 0.55,
        // which puts the centres in three bands on the bubble's surface.
        const float lat = (i % 3 - 1) * 0.55f;
        const Vector3G c{radii.x * std::cos(lat) * std::cos(lon), radii.y * std::sin(lat),
                         radii.z * std::cos(lat) * std::sin(lon)};
        // The sines only spread the tilts, so every car gets the same shards. The fixed 0.6 keeps
        // the vector from ever having zero length before it is normalised.
        const Vector3G u = Vector3G(std::sin(lon * 3), 0.6f, std::cos(lon * 2)).normalized();
        const Vector3G v = Vector3G::cross(c.normalized(), u).normalized();
        const float s = 0.22f + 0.08f * static_cast<float>(i % 4);
        // The shard's face is a triangle around c, of size 0.22 to 0.46 depending on i. The tip
        // lies 4 percent nearer the middle, and the three triangles to it close the shard into a
        // thin pyramid that can be seen from every side.
        const Vector3G a = c + u * s, b = c - u * (s * 0.5f) + v * s,
                       e = c - u * (s * 0.5f) - v * s, tip = c * 0.96f;
        appendTriangle(*shards, a, b, e, {0.65f, 0.9f, 1.0f, 1});
        appendTriangle(*shards, a, e, tip, {0.45f, 0.7f, 0.95f, 1});
        appendTriangle(*shards, e, b, tip, {0.45f, 0.7f, 0.95f, 1});
        appendTriangle(*shards, b, a, tip, {0.45f, 0.7f, 0.95f, 1});
    }
    shards->recalculateBounds();
    GameObject& o = modelChild(engine, car, carpart::kBrokenShield, {0, 0.7f, 0});
    auto& r = modelMesh(o, shards);
    r.blend = engine::BlendMode::Alpha;
    r.color = {1, 1, 1, 0.6f};
    r.emission = {0.1f, 0.2f, 0.3f, 1};
    o.setActive(false);
}

void carMagnetAura(engine::Engine& engine, GameObject& car) {
    auto ring = std::make_shared<Mesh>();
    const Color gold{1.0f, 0.78f, 0.25f, 1}, none{0, 0, 0, 0};
    // The first two rings meet at radius 3.0 in full gold and fade to nothing on either side,
    // which makes a soft line. The third adds a faint fill inside. With additive blending the zero
    // colour adds no light, so the edges vanish.
    appendRing(*ring, 2.6f, 3.0f, 40, none, gold, Vector3G::zero);
    appendRing(*ring, 3.0f, 3.35f, 40, gold, none, Vector3G::zero);
    appendRing(*ring, 1.2f, 2.6f, 40, none, {0.35f, 0.25f, 0.05f, 0.5f}, Vector3G::zero);
    ring->recalculateBounds();
    GameObject& o = modelChild(engine, car, carpart::kMagnetAura, {0, 0.05f, 0});
    auto& r = modelMesh(o, ring);
    r.blend = engine::BlendMode::Additive;
    r.unlit = true;
    o.setActive(false);
}

// ---- the tank ----------------------------------------------------------------------------

constexpr Color kTankTrack{0.12f, 0.12f, 0.11f};
// Also the sideways place of the tank's turning end wheels, so that they line up with the track. A
// track 0.26 wide here covers 0.74 to 1.0, starting where the hull's lower edge ends.
constexpr float kTankTrackX = 0.87f;  // centre of a track
// The gun stays inside the car's box, so it touches traffic where the collider does.
constexpr float kTankGunY = 1.05f;
// Equal to the tank's half length, and also the base for the flash and smoke in tankMuzzle, so all
// of them move together.
constexpr float kTankMuzzleZ = 2.2f;

// Each track: a top and a bottom run with a guard over it, and three road wheels between the
// two end wheels (which are the car's wheel objects, so they turn).
void tankTracks(Mesh& mesh, const CarDesign& d) {
    // The runs are 4.2 long for a half length of 2.2; the guard adds 0.2 and covers the full 4.4.
    const float length = 2 * d.halfLength - 0.2f;
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * kTankTrackX;
        appendBox(mesh, {0.26f, 0.08f, length}, kTankTrack, {x, 0.04f, 0});
        appendBox(mesh, {0.26f, 0.08f, length}, kTankTrack, {x, 0.6f, 0});
        appendBox(mesh, {0.34f, 0.05f, length + 0.2f}, d.accent, {x, 0.67f, 0});
        // Centred at 0.3 with a radius of 0.24, the road wheels reach from 0.06 to 0.54. That
        // touches the lower run, whose top is at 0.08, and stays just under the upper one, which
        // begins at 0.56.
        for (float z : {-0.9f, 0.0f, 0.9f})
            appendWheel(mesh, 0.24f, 0.2f, 10, kTankTrack, kCarHubB, d.accent, {x, 0.3f, z});
    }
}

// The turret with its hatch, and the gun reaching well past the hull's nose.
void tankTurret(Mesh& mesh, const CarDesign& d) {
    appendTaperedBox(mesh, 1.3f, 1.9f, 1.05f, 1.4f, 0.4f, d.paint, {0, 0.85f, -0.5f}, -0.1f);
    appendBox(mesh, {0.5f, 0.08f, 0.5f}, d.accent, {0.25f, 1.29f, -0.75f});
    // The gun is three boxes in a row: the mount from z = 0.3 to 0.6, the barrel from 0.6 to 2.1,
    // and a thicker muzzle from 1.9 that overlaps it and ends at 2.2.
    appendBox(mesh, {0.3f, 0.3f, 0.3f}, d.accent, {0, kTankGunY, 0.45f});
    appendBox(mesh, {0.15f, 0.15f, 1.5f}, d.accent, {0, kTankGunY, 1.35f});
    appendBox(mesh, {0.24f, 0.24f, 0.3f}, kCarDark, {0, kTankGunY, kTankMuzzleZ - 0.15f});
}

std::shared_ptr<Mesh> tankHullMesh(const CarDesign& d) {
    auto mesh = std::make_shared<Mesh>();
    const CarLayout l(d);
    // Shares the loft, the layout and the lamps with the cars, but has no glazed cabin, wheel
    // wells, bumpers or exhaust boxes. The turret stands where the cabin would.
    appendLoft(*mesh, l.body.profile, l.body.bottomHalfWidth, l.body.topHalfWidth, d.paint);
    for (float side : {-1.0f, 1.0f}) {
        carLamp(*mesh, l, side * l.lampX, true, kCarHeadlamp);
        carLamp(*mesh, l, side * l.lampX, false, kCarTaillamp);
    }
    tankTracks(*mesh, d);
    tankTurret(*mesh, d);
    mesh->recalculateBounds();
    return mesh;
}

// The muzzle flash (hidden until a shot; the gun grows it) and the smoke puff beside it.
void tankMuzzle(engine::Engine& engine, GameObject& car) {
    // A little ahead of the gun's end, so that the barrel does not hide the flash.
    const Vector3G tip{0, kTankGunY, kTankMuzzleZ + 0.1f};
    auto flash = std::make_shared<Mesh>();
    appendEllipsoid(*flash, {0.16f, 0.16f, 0.3f}, 8, 4, {1.0f, 0.8f, 0.35f, 1}, Vector3G::zero);
    flash->recalculateBounds();
    GameObject& snout = modelChild(engine, car, carpart::kTankSnout, tip);
    auto& r = modelMesh(snout, flash);
    r.blend = engine::BlendMode::Additive;
    r.unlit = true;
    snout.setActive(false);

    GameObject& smoke = modelChild(engine, car, carpart::kTankSnoutSmoke, tip);
    auto& p = carParticles(smoke);
    // Replaces the additive blend set by carParticles, since smoke drawn that way would only
    // brighten what is behind it and look like light.
    p.blend = engine::BlendMode::Alpha;
    p.loop = false;
    p.playOnAwake = false;
    p.duration = 0.5f;
    p.rateOverTime = 0;
    p.bursts = {{0, 14}};
    // Exactly the size of the burst, so a larger burst needs a higher limit.
    p.maxParticles = 14;
    p.startLifetime = 0.45f;
    p.startSpeed = 3;
    p.startSize = 0.5f;
    p.endSizeFactor = 2.5f;
    p.startColor = {0.75f, 0.72f, 0.66f, 0.8f};
    p.endColor = {0.5f, 0.5f, 0.5f, 0};
    p.shape = engine::ParticleSystem::Shape::Cone;
    p.shapeAngle = 25;
    p.shapeRadius = 0.1f;
}
}  // namespace

// Reads the same clamped row as the model, so a wheel's spin can be matched to the size it is
// drawn at.
float playerCarWheelRadius(int index) {
    return carDesign(index).wheelRadius;
}

engine::Color playerCarPaint(int index) {
    return carDesign(index).paint;
}

// The main entry: one body mesh on the model child, then wheels, shadow, lights and effects as
// separate children, so each can be moved or switched by itself. Parts switched by play, such as
// flames, shields and aura, are created inactive.
void buildPlayerCarModel(engine::Engine& engine, GameObject& car, int index) {
    const CarDesign& d = carDesign(index);

    GameObject& model = modelChild(engine, car, carpart::kModel, Vector3G::zero);
    auto& anim = model.addComponent<engine::Animation>();
    anim.clips = {{"idle", 1, 1, true}, {"run", 0.5f, 1, true}};
    const bool tank = playerCarIsTank(index);
    modelMesh(model, tank ? tankHullMesh(d) : carBodyMesh(d));

    // One wheel mesh, centred on its object so that turning about x spins it in place.
    auto wheel = std::make_shared<Mesh>();
    appendWheel(*wheel, d.wheelRadius, d.wheelWidth, 12, kCarTire, kCarHubA, kCarHubB);
    wheel->recalculateBounds();
    // Puts the outer face of a car's wheel at 1.0 whatever its width: the hatchback's 0.26 gives
    // 1.0 - 0.13 = 0.87. The axle height equals the radius, so wheels rest on height 0.
    const float wheelX = tank ? kTankTrackX : 1.0f - d.wheelWidth * 0.5f;
    const Vector3G axles[4] = {{-wheelX, d.wheelRadius, d.frontAxle},
                               {wheelX, d.wheelRadius, d.frontAxle},
                               {-wheelX, d.wheelRadius, d.rearAxle},
                               {wheelX, d.wheelRadius, d.rearAxle}};
    for (int i = 0; i < 4; ++i)
        modelMesh(modelChild(engine, car, carpart::kWheels[i], axles[i]), wheel);

    {
        auto blob = std::make_shared<Mesh>();
        // Larger than the car's box by 0.6 across and 0.8 along, so the soft edge shows around the
        // car.
        appendSoftBlob(*blob, kPlayerCarSize.x + 0.6f, kPlayerCarSize.z + 0.8f, 0.55f, {0, 0, 0, 1},
                       Vector3G::zero);
        blob->recalculateBounds();
        // Just above the road so that the two do not flicker. addCarFeedback later reads this
        // height back as the shadow's offset.
        GameObject& shadow = modelChild(engine, car, carpart::kShadow, {0, 0.02f, 0});
        auto& r = modelMesh(shadow, blob);
        r.blend = engine::BlendMode::Alpha;
        r.unlit = true;
        r.color = {0, 0, 0, 0.5f};
    }

    modelChild(engine, car, carpart::kHornOrigin, {0, 0.6f, kPlayerCarSize.z * 0.5f});
    carHeadlights(engine, car, d);
    carBrakeLights(engine, car, d);
    carNitroFlames(engine, car, d);
    carNitroBurst(engine, car);
    carDrafts(engine, car, d);
    carShield(engine, car);
    carBrokenShield(engine, car);
    carMagnetAura(engine, car);
    // Only the tank gets the flash and smoke children, so code that looks for them on another car
    // must cope with finding none.
    if (tank) tankMuzzle(engine, car);
}

}  // namespace content
