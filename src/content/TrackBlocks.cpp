#include "content/TrackBlocks.h"

#include <memory>

#include "content/Meshes.h"
#include "engine/app/Engine.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/track/EndlessBlock.h"
#include "game/track/EndlessBlockLink.h"
#include "game/track/EndlessObject.h"
#include "game/track/LevelObject.h"
#include "game/track/Mark.h"

namespace content {

using engine::Color;
using engine::GameObject;
using game::EndlessBlock;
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

struct Theme {
    std::string_view name;
    Color road;
    Color ground;
    Color prop;
    Color accent;
    Vector3G propSize;  // the typical roadside object: building, rock, pine, lamp, palm
};

Theme themeOf(std::string_view name) {
    if (name == "Coast")
        return {name,
                {0.32f, 0.33f, 0.36f},
                {0.85f, 0.78f, 0.55f},
                {0.2f, 0.55f, 0.25f},
                {0.95f, 0.95f, 0.9f},
                {1.2f, 7, 1.2f}};
    if (name == "City")
        return {name,
                {0.25f, 0.25f, 0.28f},
                {0.45f, 0.45f, 0.48f},
                {0.55f, 0.58f, 0.65f},
                {0.9f, 0.75f, 0.3f},
                {8, 18, 8}};
    if (name == "Desert")
        return {name,
                {0.36f, 0.32f, 0.3f},
                {0.88f, 0.66f, 0.42f},
                {0.7f, 0.45f, 0.3f},
                {0.95f, 0.85f, 0.6f},
                {4, 3, 5}};
    if (name == "Snow")
        return {name,
                {0.35f, 0.37f, 0.42f},
                {0.92f, 0.94f, 0.98f},
                {0.12f, 0.35f, 0.2f},
                {0.8f, 0.1f, 0.1f},
                {2.5f, 9, 2.5f}};
    return {name,
            {0.12f, 0.12f, 0.16f},
            {0.1f, 0.12f, 0.18f},
            {0.25f, 0.25f, 0.3f},
            {1.0f, 0.85f, 0.4f},
            {0.5f, 8, 0.5f}};
}

GameObject& child(engine::Engine& engine, GameObject& parent, const std::string& name,
                  const Vector3G& at) {
    GameObject& o = engine.createObject(name, &parent);
    o.transform().setLocalPosition(at);
    return o;
}

void addMesh(GameObject& o, std::shared_ptr<engine::Mesh> mesh) {
    o.addComponent<engine::MeshFilter>().mesh = std::move(mesh);
    o.addComponent<engine::MeshRenderer>();
}

// The road of a block: marks of at most 60 units chained from the entry, a surface mesh built
// from them on the block's root, and the entry and exit links.
void buildRoad(engine::Engine& engine, GameObject& root, EndlessBlock& block, float length,
               const Theme& theme) {
    const int pieces = length > 60 ? static_cast<int>((length + 59) / 60) : 1;
    const float piece = length / static_cast<float>(pieces);
    std::shared_ptr<engine::Mesh> surface;
    game::Mark* previous = nullptr;
    for (int i = 0; i < pieces; ++i) {
        GameObject& road = child(engine, root, "Road_" + std::to_string(i), {0, 0, piece * i});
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
        surface = mark.CreateMesh(std::max(1, static_cast<int>(piece / 10)), surface, true);
        previous = &mark;
    }
    paint(*surface, theme.road);
    // Ground beside the road and a centre line, in the same mesh so a block is one draw.
    for (float side : {-1.0f, 1.0f}) {
        appendBox(*surface, {30, 0.1f, length}, theme.ground,
                  {side * (kRoadWidth / 2 + 15), -0.1f, length / 2});
    }
    for (float z = 2; z + 3 <= length; z += 10)
        appendBox(*surface, {0.3f, 0.02f, 3}, theme.accent, {0, 0.02f, z + 1.5f});
    surface->recalculateBounds();
    addMesh(root, surface);

    GameObject& entry = child(engine, root, "Entry", Vector3G::zero);
    GameObject& exit = child(engine, root, "Exit", {0, 0, length});
    block.links = {&entry.addComponent<game::EndlessBlockLink>(),
                   &exit.addComponent<game::EndlessBlockLink>()};
}

// Roadside scenery on the block's layers: sparse on every layer, denser from the middle layer
// on, and a row of accents only on the hardest layer.
void buildScenery(engine::Engine& engine, GameObject& root, float length, const Theme& theme,
                  int seed) {
    struct Row {
        int mask;
        float spacing;
        float offset;
    };
    const Row rows[] = {{0b111, 30, 6}, {0b110, 20, 16}, {0b100, 15, 2}};
    int n = 0;
    for (const Row& row : rows) {
        for (float z = row.offset + (seed % 3) * 2.0f; z < length; z += row.spacing) {
            for (float side : {-1.0f, 1.0f}) {
                const float x =
                    side * (kRoadWidth / 2 + 4 + theme.propSize.x / 2 + ((n + seed) % 3) * 3.0f);
                GameObject& prop = child(engine, root, "Scenery_" + std::to_string(n++), {x, 0, z});
                prop.addComponent<game::EndlessObject>().layersMask = row.mask;
                const Color c = row.mask == 0b100 ? theme.accent : theme.prop;
                addMesh(prop, boxMesh(theme.propSize, c, {0, theme.propSize.y / 2, 0}));
            }
        }
    }
}

void makeStraight(engine::Engine& engine, const Theme& theme, int length, int index) {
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
    buildScenery(engine, root, static_cast<float>(length), theme, index);
}

void makeTransition(engine::Engine& engine, const Theme& theme, bool start) {
    constexpr float kLength = 40;
    GameObject& root =
        engine.createTemplate(start ? startBlockName(theme.name) : endBlockName(theme.name));
    auto& block = root.addComponent<EndlessBlock>();
    block.frequency = EndlessBlock::Frequency::Lowest;
    block.layers = {{"Gate", 1, 0, 100}};
    buildRoad(engine, root, block, kLength, theme);
    // A gate over the road marks the change of scenery.
    GameObject& gate =
        child(engine, root, start ? "WelcomeGate" : "FarewellGate", {0, 0, kLength / 2});
    gate.addComponent<game::EndlessObject>().layersMask = 0b1;
    auto mesh = std::make_shared<engine::Mesh>();
    for (float side : {-1.0f, 1.0f})
        appendBox(*mesh, {1, 7, 1}, theme.accent, {side * (kRoadWidth / 2 + 1), 3.5f, 0});
    appendBox(*mesh, {kRoadWidth + 3, 1.2f, 1.2f}, theme.prop, {0, 7.4f, 0});
    addMesh(gate, mesh);
}

}  // namespace

void registerTrackBlocks(engine::Engine& engine) {
    if (engine.findTemplate(kDefaultBlock)) return;
    for (std::string_view name : kBlockThemes) {
        const Theme theme = themeOf(name);
        for (size_t i = 0; i < kStraightLengths.size(); ++i) {
            makeStraight(engine, theme, kStraightLengths[i], static_cast<int>(i));
        }
        makeTransition(engine, theme, true);
        makeTransition(engine, theme, false);
    }
}

}  // namespace content
