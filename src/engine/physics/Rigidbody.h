// A body the physics moves: mass (possibly infinite), drag, gravity, per-axis freezes, a
// kinematic flag and continuous collision for fast bodies. The object's transform follows the
// body after every physics step; moving the transform from code teleports the body.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/ResetOnCopy.h"
#include "math/QuaternionG.h"
#include "math/Vector3G.h"

namespace engine {

class PhysicsWorld;

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

// Bits of Rigidbody::constraints.
namespace RigidbodyConstraints {
inline constexpr uint32_t None = 0;
inline constexpr uint32_t FreezePositionX = 1u << 1;
inline constexpr uint32_t FreezePositionY = 1u << 2;
inline constexpr uint32_t FreezePositionZ = 1u << 3;
inline constexpr uint32_t FreezeRotationX = 1u << 4;
inline constexpr uint32_t FreezeRotationY = 1u << 5;
inline constexpr uint32_t FreezeRotationZ = 1u << 6;
inline constexpr uint32_t FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
inline constexpr uint32_t FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
inline constexpr uint32_t FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints

class Rigidbody : public Component {
  public:
    // Defined where Impl is complete; the compiler copies the settings.
    Rigidbody();
    Rigidbody(const Rigidbody&);
    ~Rigidbody() override;

    // Settings; each may be changed at any time.
    float mass() const { return mass_; }
    void setMass(float mass);  // infinity: nothing can push the body
    // Linear drag: each step the velocity is multiplied by 1 / (1 + drag * dt).
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    bool isKinematic() const { return kinematic_; }
    void setIsKinematic(bool on);
    // Freezing an axis stops the physics from moving the body along it; the velocity along the
    // axis is kept (and reported) but not integrated.
    uint32_t constraints() const { return constraints_; }
    void setConstraints(uint32_t c);
    // Sweeps the body's motion each step so it cannot pass through thin colliders.
    bool continuousCollision() const { return continuous_; }
    void setContinuousCollision(bool on);

    Tessel::Vector3G position() const;
    void setPosition(const Tessel::Vector3G& p);  // a teleport
    Tessel::QuaternionG rotation() const;
    void setRotation(const Tessel::QuaternionG& q);
    Tessel::Vector3G velocity() const;
    void setVelocity(const Tessel::Vector3G& v);
    Tessel::Vector3G angularVelocity() const;
    void setAngularVelocity(const Tessel::Vector3G& w);
    void addForce(const Tessel::Vector3G& f, ForceMode mode = ForceMode::Force);
    // Kinematic bodies move by these; for dynamic ones they are teleports.
    void MovePosition(const Tessel::Vector3G& p);
    void MoveRotation(const Tessel::QuaternionG& q);

    void onEnable() override;
    void onDisable() override;

    // The physics backend's data for this body, made on first use (a copy starts without).
    struct Impl;
    Impl* impl() const { return *impl_ ? impl_->get() : makeImpl(); }

  private:
    friend class PhysicsWorld;
    Impl* makeImpl() const;
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    uint32_t constraints_ = RigidbodyConstraints::None;
    bool continuous_ = false;
    mutable ResetOnCopy<std::unique_ptr<Impl>> impl_;
};

}  // namespace engine
