// The shapes physics knows: a box, a sphere and a capsule, in the object's frame. A trigger
// reports who enters and leaves it and pushes nothing. A disabled collider takes part in
// nothing (no contacts, no triggers, no raycasts) and leaving that way sends no exit.
#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/ResetOnCopy.h"
#include "math/BoundsG.h"
#include "math/Vector3G.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;

class Collider : public Component {
  public:
    ~Collider() override;

    bool isTrigger() const { return trigger_; }
    void setIsTrigger(bool trigger);
    // World-space box around the shape.
    virtual Tessel::BoundsG bounds() const = 0;
    // The body that moves this collider: on its object or an ancestor; null for a static one.
    Rigidbody* attachedRigidbody() const;

    void onEnable() override;
    void onDisable() override;

    // The backend's data, made on first use (a copy starts without).
    struct Impl;
    Impl* impl() const { return *impl_ ? impl_->get() : makeImpl(); }

  protected:
    // Defined where Impl is complete; the compiler copies the settings.
    Collider();
    Collider(const Collider&);
    // The shape changed: the backend rebuilds it.
    void shapeChanged();

  private:
    friend class PhysicsWorld;
    Impl* makeImpl() const;
    bool trigger_ = false;
    mutable ResetOnCopy<std::unique_ptr<Impl>> impl_;
};

class BoxCollider : public Collider {
  public:
    Tessel::Vector3G center() const { return center_; }
    void setCenter(const Tessel::Vector3G& c);
    Tessel::Vector3G size() const { return size_; }
    void setSize(const Tessel::Vector3G& s);
    Tessel::BoundsG bounds() const override;

  private:
    Tessel::Vector3G center_ = Tessel::Vector3G::zero;
    Tessel::Vector3G size_ = Tessel::Vector3G::one;
};

class SphereCollider : public Collider {
  public:
    Tessel::Vector3G center() const { return center_; }
    void setCenter(const Tessel::Vector3G& c);
    float radius() const { return radius_; }
    void setRadius(float r);
    Tessel::BoundsG bounds() const override;

  private:
    Tessel::Vector3G center_ = Tessel::Vector3G::zero;
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
  public:
    Tessel::Vector3G center() const { return center_; }
    void setCenter(const Tessel::Vector3G& c);
    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }  // end to end, caps included
    void setHeight(float h);
    int direction() const { return direction_; }  // 0 x, 1 y, 2 z
    void setDirection(int axis);
    Tessel::BoundsG bounds() const override;

  private:
    Tessel::Vector3G center_ = Tessel::Vector3G::zero;
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

}  // namespace engine
