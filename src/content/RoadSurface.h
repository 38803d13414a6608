// A track block's road mesh, drawn for the current world's lane count: the same block serves
// worlds with three, four or five lanes, and its lane lines must fall between their lanes.
// The block's root shows the mesh; a placed block picks its lines again.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace content {

class RoadSurface : public engine::Component {
  public:
    // Lines drawn when no world has set its lanes yet.
    static constexpr int kDefaultLanes = 4;
    static constexpr int kMaxLanes = 10;

    // Road meshes by lane count (1 .. kMaxLanes), shared by every copy of the block and built
    // the first time a lane count is asked for: most runs only ever need one of them.
    struct Meshes {
        std::function<std::shared_ptr<engine::Mesh>(int lanes)> build;
        std::array<std::shared_ptr<engine::Mesh>, kMaxLanes + 1> byLanes;
    };
    std::shared_ptr<Meshes> meshesByLanes;

    static void registerEvents(engine::EventTable& t);
    void awake() override;
    void OnMove();
    // The mesh for a lane count; the default lane count's for counts out of range.
    std::shared_ptr<engine::Mesh> meshFor(int lanes) const;
    // The current world's traffic lane count (the default without one).
    static int currentLaneCount();
};

}  // namespace content
