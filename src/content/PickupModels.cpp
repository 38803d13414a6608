/*
 * Builds the visible form of each pickup kind from coloured polygons and boxes, and maps kinds to
 * pool types and back. buildPickupModel takes a shape function and its colours from pickupLook,
 * fills one mesh with it, and hangs model, halo, sparkle and shadow on the pickup as separate
 * children. The shape functions only append to the mesh they are given, in coordinates around the
 * model's centre, so the bounds are computed once they have returned. Most flat faces are passed
 * with a direction to look along, which frees their corner lists from a fixed winding.
 */
#include "content/PickupModels.h"

#include <cmath>
#include <memory>
#include <vector>

#include "content/Meshes.h"
#include "content/ModelParts.h"
#include "engine/app/Engine.h"
#include "engine/render/Billboard.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "math/Matrix4x4G.h"
#include "math/QuaternionG.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Mesh;
using Tessel::Matrix4x4G;
using Tessel::QuaternionG;
using Tessel::Vector3G;

namespace {

constexpr float kPickupPi = 3.14159265f;
constexpr Color kPickupChrome{0.85f, 0.87f, 0.9f};

Vector3G pickupOnCircle(float radius, float angle, float y) {
    return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

// A five-pointed star in the x-y plane at z, facing along `facing`.
void pickupStar(Mesh& mesh, float outer, float inner, float z, float facing, const Color& c) {
    const Vector3G centre{0, 0, z};
    for (int k = 0; k < 5; ++k) {
        // The tips are 72 degrees apart, starting straight up at 90. A step is 36 degrees, half
        // way to the next tip, so the first tip has its inner corners at 54 and 126 degrees.
        const float a = kPickupPi * 0.5f + 2 * kPickupPi * static_cast<float>(k) / 5;
        const float step = kPickupPi / 5;
        auto at = [&](float r, float angle) {
            return Vector3G{r * std::cos(angle), r * std::sin(angle), z};
        };
        const Vector3G tri1[3] = {centre, at(inner, a - step), at(outer, a)};
        const Vector3G tri2[3] = {centre, at(outer, a), at(inner, a + step)};
        // Each tip is two triangles sharing the line from the centre. Both sides of the coin use
        // the same corner order, so the star with facing -1 relies on the polygon being turned
        // here.
        appendPolygonFacing(mesh, tri1, c, {0, 0, facing});
        appendPolygonFacing(mesh, tri2, c, {0, 0, facing});
    }
}

// A gold disc standing across the road, its faces towards the cars, a star on each.
void pickupCoin(Mesh& mesh) {
    constexpr float kThickness = 0.14f;
    // Built apart from the target mesh so that the quarter turn moves the disc alone; the stars
    // are already laid out in the x-y plane.
    Mesh disc;
    appendWheel(disc, 0.6f, kThickness, 18, {0.88f, 0.6f, 0.1f}, {1.0f, 0.84f, 0.22f},
                {1.0f, 0.9f, 0.45f});
    // The wheel's axle is x; a quarter turn about y lays it along z.
    appendMesh(mesh, disc, Matrix4x4G::rotate(QuaternionG::euler(0, 90, 0)));
    // The stars stand just proud of the caps: 0.14 * 0.5 + 0.006 puts them at z 0.076 against 0.07
    // for the cap. In the same plane the two would flicker.
    for (float face : {1.0f, -1.0f})
        pickupStar(mesh, 0.3f, 0.13f, face * (kThickness * 0.5f + 0.006f), face,
                   {1.0f, 0.96f, 0.65f});
}

// A cut gem: an eight-sided crown with its table over a deep pavilion.
void pickupGem(Mesh& mesh) {
    constexpr int kSides = 8;
    constexpr float kGirdle = 0.7f, kTable = 0.38f, kGirdleY = 0.1f, kTableY = 0.48f;
    constexpr float kCuletY = -0.62f;
    const Color light{0.8f, 0.55f, 1.0f}, mid{0.58f, 0.22f, 0.95f}, deep{0.4f, 0.12f, 0.75f};
    const Vector3G inside{0, 0, 0};
    std::vector<Vector3G> table;
    // Each of the eight 45 degree sides gives a crown quad up to the table and a pavilion triangle
    // down to the culet. The even count lets the two shades alternate right round without equal
    // neighbours.
    for (int k = 0; k < kSides; ++k) {
        const float a0 = 2 * kPickupPi * static_cast<float>(k) / kSides;
        const float a1 = 2 * kPickupPi * static_cast<float>(k + 1) / kSides;
        const Vector3G g0 = pickupOnCircle(kGirdle, a0, kGirdleY);
        const Vector3G g1 = pickupOnCircle(kGirdle, a1, kGirdleY);
        const Vector3G t0 = pickupOnCircle(kTable, a0, kTableY);
        const Vector3G t1 = pickupOnCircle(kTable, a1, kTableY);
        const Vector3G crown[4] = {g0, g1, t1, t0};
        // The origin lies inside the gem, so the line from it to the middle of the quad's diagonal
        // g0 to t1 points outwards and settles which way the face looks.
        appendPolygonFacing(mesh, crown, k % 2 ? light : mid, (g0 + t1) * 0.5f - inside);
        const Vector3G pavilion[3] = {g0, g1, {0, kCuletY, 0}};
        appendPolygonFacing(mesh, pavilion, k % 2 ? mid : deep, (g0 + g1) * 0.5f - inside);
        // Only the first corner of each side is kept; t1 comes back as the next side's t0, and
        // adding it would double the table's corners.
        table.push_back(t0);
    }
    appendPolygonFacing(mesh, table, {0.93f, 0.82f, 1.0f}, Vector3G::up);
}

// A red horseshoe magnet, open upwards, with silver poles.
void pickupMagnet(Mesh& mesh) {
    constexpr int kSegments = 8;
    constexpr float kOuter = 0.5f, kInner = 0.2f, kDepth = 0.3f, kArmTop = 0.4f;
    const Color red{0.9f, 0.1f, 0.1f};
    auto at = [](float r, float a, float z) {
        return Vector3G{r * std::cos(a), r * std::sin(a), z};
    };
    const float h = kDepth * 0.5f;
    for (int k = 0; k < kSegments; ++k) {
        // The bend covers the lower half circle, from 180 to 360 degrees in steps of 22.5, and so
        // ends at y 0, where the straight arms begin.
        const float a0 = kPickupPi + kPickupPi * static_cast<float>(k) / kSegments;
        const float a1 = kPickupPi + kPickupPi * static_cast<float>(k + 1) / kSegments;
        const float mid = (a0 + a1) * 0.5f;
        // One direction through the middle of the segment serves both curved walls: the outer wall
        // faces along it, the inner wall against it, towards the gap.
        const Vector3G radial{std::cos(mid), std::sin(mid), 0};
        for (float face : {1.0f, -1.0f}) {
            const Vector3G q[4] = {at(kInner, a0, face * h), at(kOuter, a0, face * h),
                                   at(kOuter, a1, face * h), at(kInner, a1, face * h)};
            appendPolygonFacing(mesh, q, red, {0, 0, face});
        }
        const Vector3G outer[4] = {at(kOuter, a0, -h), at(kOuter, a1, -h), at(kOuter, a1, h),
                                   at(kOuter, a0, h)};
        appendPolygonFacing(mesh, outer, red, radial);
        const Vector3G inner[4] = {at(kInner, a0, -h), at(kInner, a1, -h), at(kInner, a1, h),
                                   at(kInner, a0, h)};
        appendPolygonFacing(mesh, inner, red, -radial);
    }
    // The arms continue the ends of the bend: centred at 0.35 and 0.3 wide, they cover x from 0.2
    // to 0.5, the same as the inner and outer radius.
    const float armX = (kOuter + kInner) * 0.5f, armW = kOuter - kInner;
    for (float s : {-1.0f, 1.0f}) {
        appendBox(mesh, {armW, kArmTop, kDepth}, red, {s * armX, kArmTop * 0.5f, 0});
        // The pole piece is 0.2 high and centred 0.1 above the arm, so it sits on the arm's end
        // from y 0.4 to 0.6 without overlapping it.
        appendBox(mesh, {armW, 0.2f, kDepth}, kPickupChrome, {s * armX, kArmTop + 0.1f, 0});
    }
}

// A blue hexagonal badge with a pale face; the bubble around it is a child of its own.
void pickupShieldBadge(Mesh& mesh) {
    constexpr float kRadius = 0.62f, kInset = 0.44f, kDepth = 0.16f;
    const Color rim{0.1f, 0.3f, 0.85f}, face{0.55f, 0.85f, 1.0f}, core{0.95f, 0.98f, 1.0f};
    auto hex = [](float r, float z) {
        std::vector<Vector3G> p;
        for (int k = 0; k < 6; ++k) {
            // Corners lie 60 degrees apart from 90 degrees on, so the badge stands on a point with
            // another at the top.
            const float a = kPickupPi * 0.5f + kPickupPi * static_cast<float>(k) / 3;
            p.push_back({r * std::cos(a), r * std::sin(a), z});
        }
        return p;
    };
    const float h = kDepth * 0.5f;
    // On each side three hexagons are stacked at 0.08, 0.085 and 0.09 from the middle. The small
    // steps keep the smaller ones in front of the larger; at equal depth they would fight for the
    // same pixels.
    for (float s : {1.0f, -1.0f}) {
        appendPolygonFacing(mesh, hex(kRadius, s * h), rim, {0, 0, s});
        appendPolygonFacing(mesh, hex(kInset, s * (h + 0.005f)), face, {0, 0, s});
        appendPolygonFacing(mesh, hex(0.16f, s * (h + 0.01f)), core, {0, 0, s});
    }
    const std::vector<Vector3G> front = hex(kRadius, h), back = hex(kRadius, -h);
    for (int k = 0; k < 6; ++k) {
        // Wraps round, so the last wall joins corner 5 to corner 0 and closes the rim.
        const int j = (k + 1) % 6;
        const Vector3G q[4] = {back[k], back[j], front[j], front[k]};
        Vector3G out = (front[k] + front[j]) * 0.5f;
        // The middle of the front edge still carries the front's z; without it the direction
        // points straight out from the axis, square to the wall.
        out.z = 0;
        appendPolygonFacing(mesh, q, rim, out);
    }
}

// A blue nitro bottle: a white band, shoulder, neck and a red valve.
void pickupNitroBottle(Mesh& mesh) {
    const Color blue{0.1f, 0.35f, 0.95f};
    Mesh bottle;
    // The parts are stacked by height: body from -0.5 to 0.22, shoulder to 0.36, neck to 0.46,
    // valve to 0.58 and its cap to 0.64. Changing one height means moving everything above it. The
    // body alone asks for a bottom cap, as its underside is the end of the bottle.
    appendFrustum(bottle, 0.26f, 0.26f, 0.72f, 14, blue, {0, -0.5f, 0}, true);
    // Slightly wider than the body, 0.268 against 0.26, so the band covers the blue instead of
    // sharing its surface.
    appendFrustum(bottle, 0.268f, 0.268f, 0.18f, 14, {0.96f, 0.96f, 0.96f}, {0, -0.25f, 0});
    appendFrustum(bottle, 0.26f, 0.12f, 0.14f, 14, blue, {0, 0.22f, 0});
    appendFrustum(bottle, 0.08f, 0.08f, 0.1f, 10, kPickupChrome, {0, 0.36f, 0});
    appendBox(bottle, {0.22f, 0.12f, 0.12f}, {0.9f, 0.12f, 0.1f}, {0, 0.52f, 0});
    appendBox(bottle, {0.08f, 0.06f, 0.08f}, kPickupChrome, {0, 0.61f, 0});
    // Leaning, so it reads as a bottle and not a post.
    appendMesh(mesh, bottle, Matrix4x4G::rotate(QuaternionG::euler(0, 0, -18)));
}

// A green fuel can: handle and spout on top, the embossed cross on its faces.
void pickupGallonCan(Mesh& mesh) {
    const Color green{0.12f, 0.6f, 0.2f}, dark{0.07f, 0.42f, 0.13f};
    constexpr float kDepth = 0.3f;
    appendBox(mesh, {0.62f, 0.8f, kDepth}, green, {0, -0.08f, 0});
    appendBox(mesh, {0.42f, 0.06f, 0.1f}, green, {0, 0.47f, -0.04f});
    // The posts reach from y 0.31 to 0.45, sinking 0.01 into the can's top at 0.32 and into the
    // bar that starts at 0.44, so no gap shows at either end.
    for (float x : {-0.18f, 0.0f, 0.18f})
        appendBox(mesh, {0.06f, 0.14f, 0.1f}, green, {x, 0.38f, -0.04f});
    appendBox(mesh, {0.12f, 0.16f, 0.12f}, {0.95f, 0.8f, 0.1f}, {0.22f, 0.4f, 0.06f});
    for (float s : {1.0f, -1.0f}) {
        const float z = s * (kDepth * 0.5f + 0.006f);
        // Each pass draws one slanted stroke, 0.08 wide: d = 1 climbs from x -0.22 to 0.22, d = -1
        // the other way. Where they cross they share a plane, which does not show because both
        // have the same colour.
        for (float d : {1.0f, -1.0f}) {
            const Vector3G q[4] = {{-0.22f * d - 0.04f, -0.4f, z},
                                   {-0.22f * d + 0.04f, -0.4f, z},
                                   {0.22f * d + 0.04f, 0.24f, z},
                                   {0.22f * d - 0.04f, 0.24f, z}};
            appendPolygonFacing(mesh, q, dark, {0, 0, s});
        }
    }
}

// What differs from kind to kind: the function that appends the shape, the colour shared by halo
// and sparkle, and the emission of the model's renderer.
struct PickupLook {
    void (*model)(Mesh&);
    Color glow;
    Color emission;
};

// Gallon leaves the switch and takes the final return, which also gives a value to any kind
// without a case. A new kind left out here would therefore appear as a fuel can.
PickupLook pickupLook(PickupKind kind) {
    switch (kind) {
        case PickupKind::Coin:
            return {pickupCoin, {1.0f, 0.8f, 0.3f, 1}, {0.26f, 0.18f, 0.02f, 1}};
        case PickupKind::SpecialCoin:
            return {pickupGem, {0.7f, 0.35f, 1.0f, 1}, {0.15f, 0.05f, 0.28f, 1}};
        case PickupKind::Magnet:
            return {pickupMagnet, {1.0f, 0.25f, 0.2f, 1}, {0.15f, 0.02f, 0.02f, 1}};
        case PickupKind::Shield:
            return {pickupShieldBadge, {0.35f, 0.6f, 1.0f, 1}, {0.05f, 0.12f, 0.3f, 1}};
        case PickupKind::Nitro:
            return {pickupNitroBottle, {0.3f, 0.8f, 1.0f, 1}, {0.03f, 0.08f, 0.25f, 1}};
        case PickupKind::Gallon:
            break;
    }
    return {pickupGallonCan, {0.35f, 1.0f, 0.4f, 1}, {0.03f, 0.15f, 0.05f, 1}};
}

// Slow glints drifting round the pickup, for as long as it is shown.
void pickupSparkle(engine::Engine& engine, GameObject& pickup, const Color& c) {
    // Set up while hidden: shown, it starts with these settings, on a live pickup as well.
    GameObject& o = modelChild(engine, pickup, pickuppart::kSparkle, {0, kPickupHeight, 0});
    o.setActive(false);
    auto& p = o.addComponent<engine::ParticleSystem>();
    p.loop = true;
    p.playOnAwake = true;
    p.duration = 1;
    p.worldSpace = false;  // the pickup moves along the road; its glints go with it
    // A rate of 9 with a lifetime of 0.9 keeps about eight glints alive, below the cap of 12, so
    // the cap does not interrupt the flow.
    p.rateOverTime = 9;
    p.maxParticles = 12;
    p.shape = engine::ParticleSystem::Shape::Sphere;
    p.shapeRadius = 0.75f;
    p.startSpeed = 0.4f;
    p.startLifetime = 0.9f;
    p.startSize = 0.24f;
    p.endSizeFactor = 0.3f;
    // Glints start as the glow colour mixed with 60 percent white and end in the plain colour at
    // zero alpha. For the coin, green 0.8 starts at 0.8 * 0.4 + 0.6 = 0.92.
    p.startColor = {c.r * 0.4f + 0.6f, c.g * 0.4f + 0.6f, c.b * 0.4f + 0.6f, 1};
    p.endColor = {c.r, c.g, c.b, 0};
    p.blend = engine::BlendMode::Additive;
    o.setActive(true);
}

void pickupShadow(engine::Engine& engine, GameObject& pickup) {
    auto blob = std::make_shared<Mesh>();
    appendSoftBlob(*blob, 1.1f, 1.1f, 0.45f, {0, 0, 0, 1}, Vector3G::zero);
    blob->recalculateBounds();
    // Hung on the pickup and not on the raised model, so it stays down at the road; the 0.02 lifts
    // it clear of the surface.
    auto& r = modelMesh(modelChild(engine, pickup, pickuppart::kShadow, {0, 0.02f, 0}), blob);
    r.blend = engine::BlendMode::Alpha;
    r.unlit = true;
    r.color = {0, 0, 0, 0.3f};
}

// The clear bubble round the shield badge.
void pickupBubble(engine::Engine& engine, GameObject& model) {
    auto bubble = std::make_shared<Mesh>();
    appendEllipsoid(*bubble, {0.8f, 0.8f, 0.55f}, 14, 7, {0.55f, 0.85f, 1.0f, 1}, Vector3G::zero);
    bubble->recalculateBounds();
    // A child of the model, so it follows whatever moves the badge and needs no height of its own.
    // It has its own renderer because blend, colour and emission are set per renderer.
    auto& r = modelMesh(modelChild(engine, model, "Bubble", Vector3G::zero), bubble);
    r.blend = engine::BlendMode::Alpha;
    r.color = {1, 1, 1, 0.28f};
    r.emission = {0.08f, 0.18f, 0.35f, 1};
}

}  // namespace

game::ObjectType pickupPoolType(PickupKind kind) {
    using game::ObjectType;
    switch (kind) {
        case PickupKind::Coin:
            return ObjectType::BonusCoin;
        case PickupKind::SpecialCoin:
            return ObjectType::BonusCoinSpecial;
        case PickupKind::Magnet:
            return ObjectType::BonusMagnet;
        case PickupKind::Shield:
            return ObjectType::BonusShield;
        case PickupKind::Nitro:
            return ObjectType::BonusNitro;
        case PickupKind::Gallon:
            break;
    }
    return ObjectType::BonusGallon;
}

// Searches the kinds through pickupPoolType instead of keeping a second table, so the two
// directions cannot disagree. A kind missing from kPickupKinds is not found here, and its pool
// would count as no pickup.
std::optional<PickupKind> pickupKindFor(game::ObjectType type) {
    for (PickupKind k : kPickupKinds) {
        if (pickupPoolType(k) == type) return k;
    }
    return std::nullopt;
}

void buildPickupModel(engine::Engine& engine, GameObject& pickup, PickupKind kind) {
    const PickupLook look = pickupLook(kind);
    auto mesh = std::make_shared<Mesh>();
    look.model(*mesh);
    mesh->recalculateBounds();
    // Model, halo and sparkle are siblings at the same height, so turning the model leaves the
    // other two as they are.
    GameObject& model = modelChild(engine, pickup, pickuppart::kModel, {0, kPickupHeight, 0});
    modelMesh(model, mesh).emission = look.emission;
    if (kind == PickupKind::Shield) pickupBubble(engine, model);

    auto& halo = modelChild(engine, pickup, pickuppart::kHalo, {0, kPickupHeight, 0})
                     .addComponent<engine::Billboard>();
    halo.size = 2.2f;
    halo.color = {look.glow.r, look.glow.g, look.glow.b, 0.3f};
    halo.blend = engine::BlendMode::Additive;
    pickupSparkle(engine, pickup, look.glow);
    pickupShadow(engine, pickup);
}

}  // namespace content
