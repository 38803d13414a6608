// The level registry: a quadtree over the level's ground area in which every level object
// below the root is filed by its box, with per-cell counts by category and layer so that a
// query visits only cells that can hold matches. Its scene object is the root of the level:
// the gameplay object, the player car and the traffic lie below it, events for the whole
// level are broadcast from it, and it survives scene loads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/ResetOnCopy.h"
#include "game/base/Singleton.h"
#include "game/base/links/RaceLevel.h"
#include "game/track/LevelCell.h"
#include "math/BoundsG.h"
#include "math/Vector3G.h"

namespace game {

class LevelCell;
class LevelObject;

class LevelRoot : public Singleton<LevelRoot>, public RaceLevel {
  public:
    using Roles = engine::RoleList<RaceLevel>;
    engine::GameObject* RootObject() override { return &gameObject(); }
    Tessel::Vector3G worldBoundsMin = Tessel::Vector3G::zero;
    Tessel::Vector3G worldBoundsMax = Tessel::Vector3G::zero;
    Tessel::BoundsG worldBounds;
    float playerSpeed = 30;
    float playerMaxEnergy = 100;
    float maxPlayerSpeed = 50;

    LevelRoot() = default;
    ~LevelRoot() override;

    // Builds the tree and files every level object under the root (inactive ones included).
    void Initialize();
    bool IsInitialized() const { return run_->rootCell != nullptr; }

    // An empty category means none (no category filter); mask -1 means no layer filter.
    // Queries return nothing before Initialize.
    void Query(const Tessel::BoundsG& bbox, std::string_view category, int mask,
               std::vector<LevelObject*>& results) const;
    std::vector<LevelObject*> Query(const Tessel::BoundsG& bbox, std::string_view category,
                                    int mask) const;
    std::vector<LevelObject*> Query(const Tessel::BoundsG& bbox, std::string_view category) const;
    std::vector<LevelObject*> Query(const Tessel::BoundsG& bbox, int mask) const;
    std::vector<LevelObject*> Query(const Tessel::BoundsG& bbox) const;
    // The root cell's box as query box.
    std::vector<LevelObject*> QueryCategory(std::string_view category) const;
    std::vector<LevelObject*> QueryMask(int mask) const;

    static std::unique_ptr<LevelCell> BuildQuadTree(const Tessel::BoundsG& bounds, int depth,
                                                    bool yUp);
    static void RecursiveBuildQuadTree(LevelCell* parentCell, LevelCell& cell, int d, int maxDepth,
                                       bool yUp);

    engine::Transform& Root() { return transform(); }
    LevelCell* RootCell() const { return run_->rootCell.get(); }
    float MaxPlayerSpeed() const { return maxPlayerSpeed; }

    // Dates in the preference store as tick counts (100 ns since 0001-01-01), decimal strings.
    static void SetUtcDate(const std::string& key, int64_t ticks);
    static int64_t GetUtcDate(const std::string& key);
    static std::string GetString(const std::string& key, const std::string& defaultValue);

    void awake() override;
    void onDestroy() override;

  private:
    // A copy of a root files nothing until it is initialized.
    struct Runtime {
        std::unique_ptr<LevelCell> rootCell;
    };
    engine::ResetOnCopy<Runtime> run_;
};

}  // namespace game
