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

Rigidbody::Rigidbody() : impl_(std::make_unique<Impl>(*this)) {}

Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass_(other.mass_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      useGravity_(other.useGravity_),
      kinematic_(other.kinematic_),
      constraints_(other.constraints_),
      continuous_(other.continuous_),
      impl_(std::make_unique<Impl>(*this)) {}

Rigidbody::~Rigidbody() {
    if (impl_->world) impl_->world->removeBody(*impl_);
}

void Rigidbody::onEnable() {
    engine().physics().add(*this);
}

void Rigidbody::onDisable() {
    engine().physics().remove(*this);
}

void Rigidbody::setMass(float mass) {
    if (std::isnan(mass)) return;
    mass_ = mass < kMinMass ? kMinMass : mass;
    if (impl_->world) impl_->world->api.bodyChanged(*this);
}

void Rigidbody::setDrag(float drag) {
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
    if (impl_->world) impl_->world->api.bodyChanged(*this);
}

void Rigidbody::setConstraints(uint32_t c) {
    constraints_ = c & RigidbodyConstraints::FreezeAll;
    if (impl_->world) impl_->world->api.bodyChanged(*this);
}

void Rigidbody::setContinuousCollision(bool on) {
    continuous_ = on;
}

btTransform Rigidbody::Impl::pose() const {
    btTransform t = rb->getWorldTransform();
    if (!movePending()) return t;
    if (hasMovePosition) t.setOrigin(toBt(movePosition));
    if (hasMoveRotation) t.setRotation(toBt(moveRotation));
    return t;
}

Vector3G Rigidbody::position() const {
    if (impl_->rb) return fromBt(impl_->pose().getOrigin());
    return gameObject().transform().position();
}

QuaternionG Rigidbody::rotation() const {
    if (impl_->rb) return fromBt(impl_->pose().getRotation());
    return gameObject().transform().rotation();
}

void Rigidbody::setPosition(const Vector3G& p) {
    if (!impl_->rb) {
        gameObject().transform().setPosition(p);
        return;
    }
    // The teleport takes any move still waiting along.
    btTransform t = impl_->pose();
    if (impl_->movePending()) impl_->hasMovePosition = impl_->hasMoveRotation = false;
    t.setOrigin(toBt(p));
    impl_->world->moveBody(*impl_, t);
}

void Rigidbody::setRotation(const QuaternionG& q) {
    if (!impl_->rb) {
        gameObject().transform().setRotation(q);
        return;
    }
    btTransform t = impl_->pose();
    if (impl_->movePending()) impl_->hasMovePosition = impl_->hasMoveRotation = false;
    t.setRotation(toBt(q.normalized()));
    impl_->world->moveBody(*impl_, t);
}

Vector3G Rigidbody::velocity() const {
    if (impl_->rb && impl_->motion != Motion::Infinite) {
        return fromBt(impl_->rb->getLinearVelocity());
    }
    return impl_->velocity;
}

void Rigidbody::setVelocity(const Vector3G& v) {
    impl_->velocity = v;
    if (impl_->rb && impl_->motion != Motion::Infinite) impl_->rb->setLinearVelocity(toBt(v));
}

Vector3G Rigidbody::angularVelocity() const {
    if (impl_->rb && impl_->motion != Motion::Infinite) {
        return fromBt(impl_->rb->getAngularVelocity());
    }
    return impl_->angularVelocity;
}

void Rigidbody::setAngularVelocity(const Vector3G& w) {
    impl_->angularVelocity = w;
    if (impl_->rb && impl_->motion != Motion::Infinite) impl_->rb->setAngularVelocity(toBt(w));
}

void Rigidbody::addForce(const Vector3G& f, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            impl_->force += f;
            break;
        case ForceMode::Impulse:
            impl_->impulse += f;
            break;
        case ForceMode::VelocityChange:
            impl_->velocityChange += f;
            break;
        case ForceMode::Acceleration:
            impl_->acceleration += f;
            break;
    }
}

// Bullet takes both at the step; a dynamic body's object shows the teleport at once.
void Rigidbody::MovePosition(const Vector3G& p) {
    if (!impl_->rb) {
        setPosition(p);
        return;
    }
    impl_->hasMovePosition = true;
    impl_->movePosition = p;
    if (impl_->motion != Motion::Kinematic) impl_->world->showMove(*impl_);
}

void Rigidbody::MoveRotation(const QuaternionG& q) {
    if (!impl_->rb) {
        setRotation(q);
        return;
    }
    impl_->hasMoveRotation = true;
    impl_->moveRotation = q.normalized();
    if (impl_->motion != Motion::Kinematic) impl_->world->showMove(*impl_);
}

}  // namespace engine
