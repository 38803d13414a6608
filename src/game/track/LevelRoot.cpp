/*
 * Builds the quadtree over the world box, has the objects below this one file themselves in it,
 * and answers queries from it. Initialize must run before queries can find anything; until then
 * they return empty lists. The query overloads all end in the one that fills a caller's vector.
 * Separate static helpers keep dates and strings in the engine's preferences and work without a
 * tree.
 */
#include "game/track/LevelRoot.h"

#include <algorithm>
#include <charconv>

#include "engine/app/Engine.h"
#include "engine/events/Events.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/track/LevelCell.h"
#include "game/track/LevelObject.h"

namespace game {

using Tessel::BoundsG;
using Tessel::ClipStatus;
using Tessel::Vector3G;

namespace {

// Counts levels including the top cell: 5 levels split the world four times, giving 256 leaf
// cells, each a sixteenth of the world along both split axes.
constexpr int kTreeDepth = 5;

}  // namespace

LevelRoot::~LevelRoot() {
    // A root that was never created gets no onDestroy.
    if (run_->rootCell) run_->rootCell->ForgetObjects();
}

void LevelRoot::awake() {
    // Applied only to an object without a parent; a root placed under another object is left to
    // its parent's lifetime.
    if (!gameObject().parent()) engine().scenes().dontDestroyOnLoad(gameObject());
}

void LevelRoot::onDestroy() {
    if (run_->rootCell) {
        // Objects can outlive the tree and detach through their cell pointer when destroyed, so
        // those pointers are cleared before the cells are freed.
        run_->rootCell->ForgetObjects();
        run_->rootCell.reset();
    }
    Singleton<LevelRoot>::onDestroy();
}

// The tree has to stand before the objects are initialized, because each files itself only in an
// initialized root. OnPostInit goes out in a second pass, so its handlers can already query the
// objects filed in the first.
void LevelRoot::Initialize() {
    worldBounds = BoundsG::fromMinMax(worldBoundsMin, worldBoundsMax);
    // Built again: nothing may keep pointing into the old tree.
    if (run_->rootCell) run_->rootCell->ForgetObjects();
    run_->rootCell = BuildQuadTree(worldBounds, kTreeDepth, true);

    std::vector<LevelObject*> objects;
    gameObject().getComponentsInChildren(objects, true);
    // Handlers of OnInit may destroy objects further down the list.
    for (LevelObject* obj : objects)
        if (!obj->isDestroyed()) obj->Initialize();
    for (LevelObject* obj : objects)
        if (!obj->isDestroyed())
            engine::send(&obj->gameObject(), GameEvents::OnPostInit, engine::Delivery::Silent);
}

// Starting with Overlapping makes the top cell test its own box. An empty category or mask -1
// turns that filter off, while mask 0 matches nothing. Earlier contents of results are dropped
// even when there is no tree.
void LevelRoot::Query(const BoundsG& bbox, std::string_view category, int mask,
                      std::vector<LevelObject*>& results) const {
    results.clear();
    if (run_->rootCell)
        run_->rootCell->RecurseQuery(bbox, ClipStatus::Overlapping, category, mask, results);
}

std::vector<LevelObject*> LevelRoot::Query(const BoundsG& bbox, std::string_view category,
                                           int mask) const {
    std::vector<LevelObject*> results;
    Query(bbox, category, mask, results);
    return results;
}

std::vector<LevelObject*> LevelRoot::Query(const BoundsG& bbox, std::string_view category) const {
    return Query(bbox, category, -1);
}

std::vector<LevelObject*> LevelRoot::Query(const BoundsG& bbox, int mask) const {
    return Query(bbox, std::string_view{}, mask);
}

std::vector<LevelObject*> LevelRoot::Query(const BoundsG& bbox) const {
    return Query(bbox, std::string_view{}, -1);
}

std::vector<LevelObject*> LevelRoot::QueryCategory(std::string_view category) const {
    if (!run_->rootCell) return {};
    return Query(run_->rootCell->Bounds(), category, -1);
}

std::vector<LevelObject*> LevelRoot::QueryMask(int mask) const {
    if (!run_->rootCell) return {};
    return Query(run_->rootCell->Bounds(), std::string_view{}, mask);
}

std::unique_ptr<LevelCell> LevelRoot::BuildQuadTree(const BoundsG& bounds, int depth, bool yUp) {
    auto root = std::make_unique<LevelCell>(bounds);
    // Levels count from 0, hence depth - 1: a depth of 1 gives a single cell without children.
    RecursiveBuildQuadTree(nullptr, *root, 0, depth - 1, yUp);
    return root;
}

void LevelRoot::RecursiveBuildQuadTree(LevelCell* parentCell, LevelCell& cell, int d, int maxDepth,
                                       bool yUp) {
    // AddChild has already linked a child to this parent, so the call returns at once, as it does
    // for the top cell with its null parent.
    cell.SetParent(parentCell);
    if (d >= maxDepth) return;
    const BoundsG& b = cell.Bounds();
    const Vector3G c = b.center;
    const Vector3G lo = b.min();
    const Vector3G hi = b.max();
    const Vector3G size = b.size();
    // The ground plane is x-z with y up, x-y otherwise; the other axis is not split.
    const Vector3G childSize =
        yUp ? Vector3G{size.x / 2, size.y, size.z / 2} : Vector3G{size.x / 2, size.y / 2, size.z};
    // Child centres lie halfway between the cell's centre and its edges: for x from 0 to 100 they
    // are 25 and 75, and with a child width of 50 the two halves meet at 50.
    const float lowX = (lo.x + c.x) / 2, highX = (hi.x + c.x) / 2;
    const float lowB = yUp ? (lo.z + c.z) / 2 : (lo.y + c.y) / 2;
    const float highB = yUp ? (hi.z + c.z) / 2 : (hi.y + c.y) / 2;
    const float corners[4][2] = {{lowX, lowB}, {highX, lowB}, {highX, highB}, {lowX, highB}};
    for (const auto& [x, other] : corners) {
        const Vector3G centre = yUp ? Vector3G{x, c.y, other} : Vector3G{x, other, c.z};
        LevelCell& child = cell.AddChild(BoundsG(centre, childSize));
        RecursiveBuildQuadTree(&cell, child, d + 1, maxDepth, yUp);
    }
}

void LevelRoot::SetUtcDate(const std::string& key, int64_t ticks) {
    if (engine::Engine* e = engine::Engine::current())
        e->prefs().setString(key, std::to_string(ticks));
}

// Returns 0 for a missing entry or one that is not a plain number. A minus sign fails the digit
// test, so a negative value written by SetUtcDate also reads back as 0.
int64_t LevelRoot::GetUtcDate(const std::string& key) {
    const std::string text = GetString(key, {});
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
        return 0;
    int64_t ticks = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ticks);
    // Too many digits for a tick count is as good as no date.
    return error == std::errc() && end == text.data() + text.size() ? ticks : 0;
}

std::string LevelRoot::GetString(const std::string& key, const std::string& defaultValue) {
    // With no engine running, reads give the default and SetUtcDate stores nothing.
    engine::Engine* e = engine::Engine::current();
    return e ? e->prefs().getString(key, defaultValue) : defaultValue;
}

}  // namespace game
