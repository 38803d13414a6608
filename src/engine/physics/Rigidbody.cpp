/*
 * Stores a body's settings and requests and passes them to the physics world while the body is in
 * one. Changes of mass, kinematic flag or constraints are stored first and then announced through
 * bodyChanged, while drag, gravity and continuous collision are only stored. Without a world,
 * position and rotation read and write the object's transform instead. Forces and moves are
 * collected in Impl rather than applied at the call.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/app/Engine.h"
#include "engine/physics/BulletBackend.h"
#include "engine/scene/GameObject.h"

namespace engine {

using physics::fromBt;
using physics::Motion;
using physics::toBt;
using Tessel::QuaternionG;
using Tessel::Vector3G;

namespace {

// Mass 0 or below would make a static body; the smallest mass keeps it dynamic.
constexpr float kMinMass = 1e-7f;

}  // namespace

Rigidbody::Rigidbody() = default;
Rigidbody::Rigidbody(const Rigidbody&) = default;

// Const because impl() is called from const getters; impl_ is mutable for the same reason.
Rigidbody::Impl* Rigidbody::makeImpl() const {
    *impl_ = std::make_unique<Impl>(const_cast<Rigidbody&>(*this));
    return impl_->get();
}

Rigidbody::~Rigidbody() {
    // Tests *impl_ directly, since impl() would create the data just to destroy it. The release
    // has to come before the members, and Impl with them, are destroyed.
    if (*impl_ && (*impl_)->home) (*impl_)->home->releaseBody(**impl_);
}

void Rigidbody::onEnable() {
    engine().physics().add(*this);
}

void Rigidbody::onDisable() {
    engine().physics().remove(*this);
}

void Rigidbody::setMass(float mass) {
    // NaN would pass the comparison below and be stored; infinity passes on purpose.
    if (std::isnan(mass)) return;
    mass_ = mass < kMinMass ? kMinMass : mass;
    if (impl()->world) impl()->world->api.bodyChanged(*this);
}

void Rigidbody::setDrag(float drag) {
    // Negative values and NaN both fail the comparison and become 0.
    drag_ = drag > 0 ? drag : 0;
}

void Rigidbody::setAngularDrag(float drag) {
    angularDrag_ = drag > 0 ? drag : 0;
}

void Rigidbody::setUseGravity(bool on) {
    useGravity_ = on;
}

void Rigidbody::setIsKinematic(bool on) {
    if (kinematic_ == on) return;
    kinematic_ = on;
    if (impl()->world) impl()->world->api.bodyChanged(*this);
}

void Rigidbody::setConstraints(uint32_t c) {
    // Keeps bits 1 to 6 only, so 0xFF is stored as 0x7E.
    constraints_ = c & RigidbodyConstraints::FreezeAll;
    if (impl()->world) impl()->world->api.bodyChanged(*this);
}

void Rigidbody::setContinuousCollision(bool on) {
    continuous_ = on;
}

// The pose with a waiting move laid over it, so that getters report the target before the step has
// carried it out. Position and rotation are replaced independently.
btTransform Rigidbody::Impl::pose() const {
    btTransform t = rb->getWorldTransform();
    if (!movePending()) return t;
    if (hasMovePosition) t.setOrigin(toBt(movePosition));
    if (hasMoveRotation) t.setRotation(toBt(moveRotation));
    return t;
}

Vector3G Rigidbody::position() const {
    if (impl()->world) return fromBt(impl()->pose().getOrigin());
    return gameObject().transform().position();
}

QuaternionG Rigidbody::rotation() const {
    if (impl()->world) return fromBt(impl()->pose().getRotation());
    return gameObject().transform().rotation();
}

void Rigidbody::setPosition(const Vector3G& p) {
    if (!impl()->world) {
        gameObject().transform().setPosition(p);
        return;
    }
    // The teleport takes any move still waiting along.
    btTransform t = impl()->pose();
    // Cleared only after pose() was read: a waiting MoveRotation is already in t and goes along
    // with the new position. The other order would lose it.
    if (impl()->movePending()) impl()->hasMovePosition = impl()->hasMoveRotation = false;
    t.setOrigin(toBt(p));
    impl()->world->moveBody(*impl(), t);
}

void Rigidbody::setRotation(const QuaternionG& q) {
    if (!impl()->world) {
        gameObject().transform().setRotation(q);
        return;
    }
    // Same order as in setPosition: read the pose with its waiting move, then clear the flags.
    btTransform t = impl()->pose();
    if (impl()->movePending()) impl()->hasMovePosition = impl()->hasMoveRotation = false;
    t.setRotation(toBt(q.normalized()));
    impl()->world->moveBody(*impl(), t);
}

Vector3G Rigidbody::velocity() const {
    // Under Motion::Infinite the stored velocity is the answer, and setVelocity does not hand it
    // to Bullet either.
    if (impl()->world && impl()->motion != Motion::Infinite) {
        return fromBt(impl()->rb->getLinearVelocity());
    }
    return impl()->velocity;
}

void Rigidbody::setVelocity(const Vector3G& v) {
    impl()->velocity = v;
    if (impl()->world && impl()->motion != Motion::Infinite) impl()->rb->setLinearVelocity(toBt(v));
}

Vector3G Rigidbody::angularVelocity() const {
    if (impl()->world && impl()->motion != Motion::Infinite) {
        return fromBt(impl()->rb->getAngularVelocity());
    }
    return impl()->angularVelocity;
}

void Rigidbody::setAngularVelocity(const Vector3G& w) {
    impl()->angularVelocity = w;
    if (impl()->world && impl()->motion != Motion::Infinite)
        impl()->rb->setAngularVelocity(toBt(w));
}

void Rigidbody::addForce(const Vector3G& f, ForceMode mode) {
    // Each mode has its own sum, so calls add up: forces of 3 and 4 along X leave 7.
    switch (mode) {
        case ForceMode::Force:
            impl()->force += f;
            break;
        case ForceMode::Impulse:
            impl()->impulse += f;
            break;
        case ForceMode::VelocityChange:
            impl()->velocityChange += f;
            break;
        case ForceMode::Acceleration:
            impl()->acceleration += f;
            break;
    }
}

// Bullet takes both at the step; a dynamic body's object shows the teleport at once.
void Rigidbody::MovePosition(const Vector3G& p) {
    if (!impl()->world) {
        setPosition(p);
        return;
    }
    impl()->hasMovePosition = true;
    impl()->movePosition = p;
    if (impl()->motion != Motion::Kinematic) impl()->world->showMove(*impl());
}

void Rigidbody::MoveRotation(const QuaternionG& q) {
    if (!impl()->world) {
        setRotation(q);
        return;
    }
    // Flagged apart from the position, so a MovePosition and a MoveRotation can wait together; a
    // second call replaces the target.
    impl()->hasMoveRotation = true;
    impl()->moveRotation = q.normalized();
    if (impl()->motion != Motion::Kinematic) impl()->world->showMove(*impl());
}

}  // namespace engine
