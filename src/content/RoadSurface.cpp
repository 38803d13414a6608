/*
 * Gives a track block the road mesh for the current lane count when it awakes and again at each
 * move event, taking it from a table that copies of the block share and that fills as counts are
 * first asked for.
 */
#include "content/RoadSurface.h"

#include "engine/events/EventTable.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/race/GameCore.h"

namespace content {

void RoadSurface::registerEvents(engine::EventTable& t) {
    t.on(game::GameEvents::OnMove, &RoadSurface::OnMove);
}

void RoadSurface::awake() {
    OnMove();
}

void RoadSurface::OnMove() {
    auto* filter = gameObject().getComponent<engine::MeshFilter>();
    if (!filter) return;
    std::shared_ptr<engine::Mesh> mesh = meshFor(currentLaneCount());
    if (mesh && filter->mesh != mesh) filter->mesh = std::move(mesh);
}

std::shared_ptr<engine::Mesh> RoadSurface::meshFor(int lanes) const {
    if (!meshesByLanes) return nullptr;
    Meshes& all = *meshesByLanes;
    // Must precede the lookup: the table ends at index 10, so 11 lanes would read past it; 11
    // becomes 4.
    if (lanes < 1 || lanes > kMaxLanes) lanes = kDefaultLanes;
    std::shared_ptr<engine::Mesh>& slot = all.byLanes[static_cast<size_t>(lanes)];
    if (!slot && all.build) slot = all.build(lanes);
    return slot;
}

int RoadSurface::currentLaneCount() {
    const size_t n = game::GameCore::lanes.size();
    return n == 0 ? kDefaultLanes : static_cast<int>(n);
}

}  // namespace content
