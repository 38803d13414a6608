// The physics world of an engine: steps the bodies in scaled time, reports contacts and
// triggers to components, answers raycasts, and holds the layers and their collision matrix.
#pragma once

#include <memory>

#include "engine/physics/Layers.h"
#include "math/Vector3G.h"

namespace engine {

class Collider;
class Rigidbody;

struct RaycastHit {
    Tessel::Vector3G point;
    Tessel::Vector3G normal;
    float distance = 0;
    Collider* collider = nullptr;
};

class PhysicsWorld {
  public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Layers& layers() { return layers_; }
    const Layers& layers() const { return layers_; }
    Tessel::Vector3G gravity() const;
    void setGravity(const Tessel::Vector3G& g);

    // Triggers are hit; a collider that contains the origin is not reported. The direction need
    // not be unit length.
    bool Raycast(const Tessel::Vector3G& origin, const Tessel::Vector3G& direction, RaycastHit& hit,
                 float maxDistance = 1e30f, int layerMask = Layers::kDefaultRaycastMask) const;
    bool Raycast(const Tessel::Vector3G& origin, const Tessel::Vector3G& direction,
                 float maxDistance = 1e30f, int layerMask = Layers::kDefaultRaycastMask) const;

    // One step of dt seconds (the engine calls it at its fixed step, after the fixed updates).
    void step(float dt);

    // Bookkeeping the components do; not for game code.
    void add(Rigidbody& body);
    void remove(Rigidbody& body);
    void add(Collider& collider);
    void remove(Collider& collider);
    void bodyChanged(Rigidbody& body);
    void colliderChanged(Collider& collider);

    size_t bodyCount() const;
    size_t colliderCount() const;

    struct Impl;

  private:
    Layers layers_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
