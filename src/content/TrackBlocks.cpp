#include "content/TrackBlocks.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "content/Meshes.h"
#include "content/RoadSurface.h"
#include "content/Scenery.h"
#include "content/Skies.h"
#include "engine/app/Engine.h"
#include "engine/render/Billboard.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/track/EndlessBlock.h"
#include "game/track/EndlessBlockLink.h"
#include "game/track/EndlessObject.h"
#include "game/track/LevelObject.h"
#include "game/track/Mark.h"
#include "game/track/SkyZone.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Mesh;
using game::EndlessBlock;
using Tessel::Matrix4x4G;
using Tessel::Vector3G;

std::string straightBlockName(std::string_view theme, int length) {
    return "Block_" + std::string(theme) + "_Straight" + std::to_string(length);
}
std::string startBlockName(std::string_view theme) {
    return "Block_" + std::string(theme) + "_Start";
}
std::string endBlockName(std::string_view theme) {
    return "Block_" + std::string(theme) + "_End";
}

namespace {

struct BlockTheme {
    std::string_view name;
    Color road;
    Color line;
    Color kerbA, kerbB;  // kerb stones alternate between the two
    Color gatePost, gateBanner;
};

BlockTheme blockTheme(std::string_view name) {
    const Color white{0.93f, 0.93f, 0.9f};
    if (name == "Coast")
        return {name,
                {0.32f, 0.33f, 0.36f},
                white,
                {0.95f, 0.95f, 0.93f},
                {0.2f, 0.45f, 0.8f},
                {0.95f, 0.95f, 0.9f},
                {0.1f, 0.55f, 0.85f}};
    if (name == "Desert")
        return {name,
                {0.36f, 0.32f, 0.3f},
                white,
                {0.9f, 0.8f, 0.6f},
                {0.72f, 0.4f, 0.25f},
                {0.72f, 0.42f, 0.25f},
                {0.95f, 0.7f, 0.2f}};
    if (name == "Snow")
        return {name,
                {0.35f, 0.37f, 0.42f},
                white,
                {0.85f, 0.12f, 0.12f},
                {0.96f, 0.96f, 0.96f},
                {0.4f, 0.28f, 0.18f},
                {0.85f, 0.12f, 0.12f}};
    if (name == "Night")
        return {name,
                {0.12f, 0.12f, 0.16f},
                {0.85f, 0.85f, 0.8f},
                {0.32f, 0.32f, 0.36f},
                {0.85f, 0.72f, 0.25f},
                {0.25f, 0.25f, 0.3f},
                {0.95f, 0.25f, 0.7f}};
    // City
    return {name,
            {0.25f, 0.25f, 0.28f},
            white,
            {0.7f, 0.7f, 0.72f},
            {0.7f, 0.7f, 0.72f},
            {0.55f, 0.58f, 0.65f},
            {0.9f, 0.75f, 0.3f}};
}

GameObject& blockChild(engine::Engine& engine, GameObject& parent, const std::string& name,
                       const Vector3G& at) {
    GameObject& o = engine.createObject(name, &parent);
    o.transform().setLocalPosition(at);
    return o;
}

engine::MeshRenderer& blockMesh(GameObject& o, std::shared_ptr<Mesh> mesh) {
    o.addComponent<engine::MeshFilter>().mesh = std::move(mesh);
    return o.addComponent<engine::MeshRenderer>();
}

// ---- the road surface -----------------------------------------------------------------------

// Track coordinates of the lane lines for a lane count: dashed lines halfway between lanes,
// solid edge lines half a lane outside the outer ones (kept on the drawn asphalt).
struct LaneLines {
    std::vector<float> dividers;
    float edge;
};

LaneLines laneLines(int lanes) {
    LaneLines lines;
    if (lanes < 2) {
        lines.edge = 1;
        return lines;
    }
    const float gap = 1.5f / static_cast<float>(lanes - 1);
    for (int i = 0; i + 1 < lanes; ++i)
        lines.dividers.push_back(-0.75f + gap * (static_cast<float>(i) + 0.5f));
    lines.edge = std::min(0.75f + gap * 0.5f, 1.125f);
    return lines;
}

// A flat quad on a mark between two longitudinal and two trasversal values, raised by `lift`.
void markQuad(Mesh& mesh, const game::Mark& mark, const Matrix4x4G& placement, float l0, float l1,
              float t0, float t1, float lift, const Color& color) {
    const Vector3G up{0, lift, 0};
    auto at = [&](float l, float t) {
        return placement.multiplyPoint3x4(mark.TokenToLocal(l, t).position) + up;
    };
    const Vector3G quad[4] = {at(l0, t0), at(l0, t1), at(l1, t1), at(l1, t0)};
    appendPolygonFacing(mesh, quad, color, Vector3G::up);
}

// The inner face of a kerb: from the road up to its top, facing the road.
void markKerbFace(Mesh& mesh, const game::Mark& mark, const Matrix4x4G& placement, float l0,
                  float l1, float t, float height, const Color& color) {
    auto at = [&](float l, float y) {
        return placement.multiplyPoint3x4(mark.TokenToLocal(l, t).position) + Vector3G{0, y, 0};
    };
    const Vector3G quad[4] = {at(l0, 0), at(l1, 0), at(l1, height), at(l0, height)};
    const Vector3G towardsRoad = placement.multiplyVector({t > 0 ? -1.0f : 1.0f, 0, 0});
    appendPolygonFacing(mesh, quad, color, towardsRoad);
}

// Generated track content depends on nothing but its block, so every engine of the process
// (tests make hundreds) shares one copy of it, built the first time it is asked for. An empty
// result is not kept.
template <class T, class F>
std::shared_ptr<T> builtOnce(const std::string& key, F&& build) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<T>> built;
    std::lock_guard<std::mutex> lock(mutex);
    std::shared_ptr<T>& slot = built[key];
    if (!slot) slot = build();
    return slot;
}

std::shared_ptr<Mesh> roadMesh(std::span<const game::Mark* const> marks,
                               std::span<const Matrix4x4G> placements, const BlockTheme& theme,
                               int lanes) {
    constexpr float kLineLift = 0.025f;
    constexpr float kKerbHeight = 0.15f;
    constexpr float kDashPeriod = 10, kDashLength = 4, kKerbStone = 3;
    auto mesh = std::make_shared<Mesh>();
    const LaneLines lines = laneLines(lanes);
    for (size_t i = 0; i < marks.size(); ++i) {
        const game::Mark& mark = *marks[i];
        const Matrix4x4G& placement = placements[i];
        const float half = mark.width * 0.5f, length = mark.Length();
        const float asphalt = kAsphaltHalfWidth / half, kerb = kRoadsideX / half;
        const int segments = std::max(1, static_cast<int>(length / 10));
        // The asphalt and the solid edge lines are strips of the mark itself.
        std::shared_ptr<Mesh> strip = mark.CreateLocalMesh(segments, -asphalt, asphalt);
        paint(*strip, theme.road);
        appendMesh(*mesh, *strip, placement);
        const float edgeHalf = 0.12f / half;
        const Matrix4x4G lifted = Matrix4x4G::translate({0, kLineLift, 0}) * placement;
        for (float side : {-1.0f, 1.0f}) {
            const float t = side * lines.edge;
            strip = mark.CreateLocalMesh(segments, t - edgeHalf, t + edgeHalf);
            paint(*strip, theme.line);
            appendMesh(*mesh, *strip, lifted);
        }
        // Dashes keep a 10 m rhythm from the mark's start, which every block length respects.
        const float dashHalf = 0.09f / half;
        for (float t : lines.dividers) {
            for (float z = (kDashPeriod - kDashLength) * 0.5f; z < length; z += kDashPeriod) {
                const float z1 = std::min(z + kDashLength, length);
                markQuad(*mesh, mark, placement, z / length, z1 / length, t - dashHalf,
                         t + dashHalf, kLineLift, theme.line);
            }
        }
        // Kerb stones in two alternating colours.
        int stone = 0;
        for (float z = 0; z < length; z += kKerbStone, ++stone) {
            const float l0 = z / length, l1 = std::min(z + kKerbStone, length) / length;
            const Color& c = stone % 2 ? theme.kerbB : theme.kerbA;
            for (float side : {-1.0f, 1.0f}) {
                markQuad(*mesh, mark, placement, l0, l1, side * asphalt, side * kerb, kKerbHeight,
                         c);
                markKerbFace(*mesh, mark, placement, l0, l1, side * asphalt, kKerbHeight, c);
            }
        }
    }
    mesh->recalculateBounds();
    return mesh;
}

// The road of a block: marks of at most 60 units chained from the entry, the road mesh on the
// block's root (one per lane count, chosen when the block is placed), the entry and exit links.
void buildRoad(engine::Engine& engine, GameObject& root, EndlessBlock& block, float length,
               const BlockTheme& theme) {
    const int pieces = length > 60 ? static_cast<int>((length + 59) / 60) : 1;
    const float piece = length / static_cast<float>(pieces);
    std::vector<const game::Mark*> marks;
    std::vector<Matrix4x4G> placements;
    game::Mark* previous = nullptr;
    for (int i = 0; i < pieces; ++i) {
        GameObject& road = blockChild(engine, root, "Road_" + std::to_string(i), {0, 0, piece * i});
        auto& mark = road.addComponent<game::Mark>();
        mark.type = game::MarkType::Rect;
        mark.lengthOrRadius = piece;
        mark.width = kRoadWidth;
        road.addComponent<game::LevelObject>().category = "tokens";
        if (previous) {
            previous->nextLinks.emplace_back(&mark);
            mark.prevLinks.emplace_back(previous);
        } else {
            block.firstToken = &mark;
        }
        marks.push_back(&mark);
        placements.push_back(root.transform().worldToLocalMatrix() *
                             road.transform().localToWorldMatrix());
        previous = &mark;
    }
    auto meshes = std::make_shared<RoadSurface::Meshes>();
    std::vector<engine::Ref<game::Mark>> markRefs;
    for (const game::Mark* m : marks)
        markRefs.emplace_back(const_cast<game::Mark*>(m));
    meshes->build = [markRefs = std::move(markRefs), placements, theme,
                     key = root.name()](int lanes) {
        return builtOnce<Mesh>(key + "/lanes" + std::to_string(lanes), [&] {
            std::vector<const game::Mark*> live;
            for (const auto& ref : markRefs) {
                if (!ref) return std::shared_ptr<Mesh>();
                live.push_back(ref.get());
            }
            return roadMesh(live, placements, theme, lanes);
        });
    };
    auto& surface = root.addComponent<RoadSurface>();
    surface.meshesByLanes = meshes;
    blockMesh(root, surface.meshFor(RoadSurface::kDefaultLanes));

    GameObject& entry = blockChild(engine, root, "Entry", Vector3G::zero);
    GameObject& exit = blockChild(engine, root, "Exit", {0, 0, length});
    block.links = {&entry.addComponent<game::EndlessBlockLink>(),
                   &exit.addComponent<game::EndlessBlockLink>()};
}

// ---- scenery --------------------------------------------------------------------------------

// The roadside: the base scenery always shown, denser props on the harder layers (each layer's
// objects one mesh), the night's lights and lamp glows.
// A block's scenery meshes, shared by every engine (see builtOnce).
struct SharedBlockScenery {
    std::shared_ptr<Mesh> base, busy, dense, lights;
    bool unlitExtras = false;
    std::vector<Vector3G> glows;
    engine::Color glowColor;
    float glowSize = 0;
};

std::shared_ptr<const SharedBlockScenery> sharedBlockScenery(const BlockTheme& theme, float length,
                                                             const std::string& blockName,
                                                             bool layered) {
    return builtOnce<const SharedBlockScenery>(blockName + (layered ? "/layered" : "/plain"), [&] {
        BlockScenery s;
        buildBlockScenery(theme.name, length, scenerySeed(blockName), layered, s);
        auto share = [](Mesh& m) {
            return m.vertices.empty() ? nullptr : std::make_shared<Mesh>(std::move(m));
        };
        auto out = std::make_shared<SharedBlockScenery>();
        out->base = std::make_shared<Mesh>(std::move(s.base));
        out->busy = share(s.busy);
        out->dense = share(s.dense);
        out->lights = share(s.lights);
        out->unlitExtras = s.unlitExtras;
        out->glows = std::move(s.glows);
        out->glowColor = s.glowColor;
        out->glowSize = s.glowSize;
        return std::shared_ptr<const SharedBlockScenery>(std::move(out));
    });
}

// The roadside: the base scenery always shown, denser props on the harder layers (each layer's
// objects one mesh), the night's lights and lamp glows.
void buildScenery(engine::Engine& engine, GameObject& root, float length, const BlockTheme& theme,
                  bool layered) {
    const std::shared_ptr<const SharedBlockScenery> s =
        sharedBlockScenery(theme, length, root.name(), layered);
    blockMesh(blockChild(engine, root, "Scenery", Vector3G::zero), s->base);
    struct Extra {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        int mask;
    };
    const Extra extras[] = {{"Scenery_Busy", s->busy, 0b110}, {"Scenery_Dense", s->dense, 0b100}};
    for (const Extra& e : extras) {
        if (!e.mesh) continue;
        GameObject& o = blockChild(engine, root, e.name, Vector3G::zero);
        o.addComponent<game::EndlessObject>().layersMask = e.mask;
        blockMesh(o, e.mesh).unlit = s->unlitExtras;
    }
    if (s->lights) {
        auto& r = blockMesh(blockChild(engine, root, "Lights", Vector3G::zero), s->lights);
        r.blend = engine::BlendMode::Additive;
        r.unlit = true;
    }
    if (!s->glows.empty()) {
        GameObject& lamps = blockChild(engine, root, "Lamps", Vector3G::zero);
        for (size_t i = 0; i < s->glows.size(); ++i) {
            auto& glow = blockChild(engine, lamps, "Glow_" + std::to_string(i), s->glows[i])
                             .addComponent<engine::Billboard>();
            glow.size = s->glowSize;
            glow.color = s->glowColor;
            glow.blend = engine::BlendMode::Additive;
        }
    }
}

void makeStraight(engine::Engine& engine, const BlockTheme& theme, int length) {
    GameObject& root = engine.createTemplate(straightBlockName(theme.name, length));
    auto& block = root.addComponent<EndlessBlock>();
    // Every type is offered three times in the selection list and has three instances: the
    // list is longer than the road is in blocks, so a type is never wanted more often at once
    // than it has instances, and the pools never grow during a run.
    block.frequency = EndlessBlock::Frequency::Low;
    block.cacheSize = EndlessBlock::CacheSize::Big;
    // The layers span difficulty 0..100, so the first blocks of a run (difficulty 0) qualify.
    block.layers = {{"Easy", 0.4f, 0, 40}, {"Busy", 0.35f, 25, 75}, {"Dense", 0.25f, 60, 100}};
    buildRoad(engine, root, block, static_cast<float>(length), theme);
    buildScenery(engine, root, static_cast<float>(length), theme, true);
}

void makeTransition(engine::Engine& engine, const BlockTheme& theme, bool start) {
    constexpr float kLength = 40;
    GameObject& root =
        engine.createTemplate(start ? startBlockName(theme.name) : endBlockName(theme.name));
    auto& block = root.addComponent<EndlessBlock>();
    block.frequency = EndlessBlock::Frequency::Lowest;
    block.layers = {{"Gate", 1, 0, 100}};
    buildRoad(engine, root, block, kLength, theme);
    buildScenery(engine, root, kLength, theme, false);
    // An arch over the road marks the change of scenery.
    GameObject& gate =
        blockChild(engine, root, start ? "WelcomeGate" : "FarewellGate", {0, 0, kLength / 2});
    gate.addComponent<game::EndlessObject>().layersMask = 0b1;
    auto mesh = std::make_shared<Mesh>();
    const float postX = kRoadsideX + 0.8f;
    for (float side : {-1.0f, 1.0f})
        appendBox(*mesh, {1, 7.6f, 1}, theme.gatePost, {side * postX, 3.8f, 0});
    appendBox(*mesh, {2 * postX + 1.2f, 1.5f, 1.1f}, theme.gateBanner, {0, 7.4f, 0});
    appendBox(*mesh, {2 * postX + 1.3f, 0.25f, 1.2f}, theme.gatePost, {0, 6.6f, 0});
    blockMesh(gate, mesh);
    if (start) {
        // Passing the arch brings in the ambience's sky.
        blockChild(engine, root, "SkyZone", {0, 0, kLength / 2})
            .addComponent<game::SkyZone>()
            .skyMaterial = skyMaterialName(theme.name);
    }
}

}  // namespace

void registerTrackBlocks(engine::Engine& engine) {
    if (engine.findTemplate(kDefaultBlock)) return;
    for (std::string_view name : kBlockThemes) {
        const BlockTheme theme = blockTheme(name);
        for (int length : kStraightLengths)
            makeStraight(engine, theme, length);
        makeTransition(engine, theme, true);
        makeTransition(engine, theme, false);
    }
}

}  // namespace content
