/*
 * Connects box, sphere and capsule colliders to their Bullet shapes. Setters store the new value
 * first and then, if the collider is in a world, tell that world; enabling and disabling add it to
 * the engine's physics and remove it. The bounds are worked out from the transform and settings
 * alone, so they need no Bullet object. For the backend, buildShape measures the scaled shape into
 * the Impl and makes a new Bullet shape when the measures differ from the last ones.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Engine.h"
#include "engine/physics/BulletBackend.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine {

using physics::absolute;
using physics::fromBt;
using physics::ShapeKind;
using physics::toBt;
using Tessel::BoundsG;
using Tessel::Matrix4x4G;
using Tessel::Vector3G;

namespace {

// Shapes thinner than this would break Bullet's margins; nothing in a game is that thin.
constexpr float kMinHalfExtent = 1e-3f;

float component(const Vector3G& v, int axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// The larger scale across the axis wins, so the capsule stays round: radius 0.5 along y with scale
// (2, 5, 3) gives 1.5. The scale must come without signs, because r starts at 0 and a negative
// component would be ignored.
float capsuleRadius(float radius, const Vector3G& scale, int axis) {
    float r = 0;
    for (int i = 0; i < 3; ++i) {
        if (i != axis) r = std::max(r, component(scale, i));
    }
    return std::fabs(radius) * r;
}

}  // namespace

// ---- Collider --------------------------------------------------------------------------------

Collider::Collider() = default;
Collider::Collider(const Collider&) = default;

// Const so that const methods can call it, while the Impl needs a mutable owner, hence the cast.
// The collider keeps ownership; the returned pointer is only borrowed.
Collider::Impl* Collider::makeImpl() const {
    *impl_ = std::make_unique<Impl>(const_cast<Collider&>(*this));
    return impl_->get();
}

Collider::~Collider() {
    // Tests home, not world: a switched-off collider has no world, yet its Bullet objects are
    // still kept in one. They must be released while the Impl they point to is alive.
    if (*impl_ && (*impl_)->home) (*impl_)->home->release(**impl_);
}

void Collider::setIsTrigger(bool trigger) {
    if (trigger_ == trigger) return;
    trigger_ = trigger;
    if (impl()->world) impl()->world->api.colliderChanged(*this);
}

// In a world the backend's attachment decides, and null means static. Outside one, the object
// hierarchy is searched instead.
Rigidbody* Collider::attachedRigidbody() const {
    if (impl()->world) {
        Rigidbody::Impl* b = impl()->body;
        // Its body is switched off: until the next sync moves it, say where it will go.
        if (b && !b->world) b = impl()->world->bodyFor(gameObject());
        return b ? &b->owner : nullptr;
    }
    return gameObject().getComponentInParent<Rigidbody>();
}

void Collider::onEnable() {
    engine().physics().add(*this);
}

void Collider::onDisable() {
    engine().physics().remove(*this);
}

// Call it after the member is stored, since the world may read the settings during the call.
// Outside a world there is nobody to tell.
void Collider::shapeChanged() {
    if (impl()->world) impl()->world->api.colliderChanged(*this);
}

// ---- shapes ----------------------------------------------------------------------------------

void BoxCollider::setCenter(const Vector3G& c) {
    center_ = c;
    shapeChanged();
}

void BoxCollider::setSize(const Vector3G& s) {
    size_ = absolute(s);
    shapeChanged();
}

BoundsG BoxCollider::bounds() const {
    return transform().localToWorldMatrix().transformBounds(BoundsG(center_, size_));
}

void SphereCollider::setCenter(const Vector3G& c) {
    center_ = c;
    shapeChanged();
}

void SphereCollider::setRadius(float r) {
    radius_ = std::fabs(r);
    shapeChanged();
}

BoundsG SphereCollider::bounds() const {
    const Matrix4x4G& m = transform().localToWorldMatrix();
    const Vector3G s = absolute(m.lossyScale());
    // The largest scale sets the radius, as in measureShape, so uneven scale never squashes the
    // sphere: radius 0.5 with scale (1, -4, 2) gives 2.
    const float r = radius_ * std::max({s.x, s.y, s.z});
    BoundsG b;
    b.center = m.multiplyPoint3x4(center_);
    b.extents = {r, r, r};
    return b;
}

void CapsuleCollider::setCenter(const Vector3G& c) {
    center_ = c;
    shapeChanged();
}

void CapsuleCollider::setRadius(float r) {
    radius_ = std::fabs(r);
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    height_ = std::fabs(h);
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    // Out-of-range axes go to the nearest end, 5 to 2, so the direction is x, y or z wherever it
    // is used.
    direction_ = std::clamp(axis, 0, 2);
    shapeChanged();
}

BoundsG CapsuleCollider::bounds() const {
    const Matrix4x4G& m = transform().localToWorldMatrix();
    const Vector3G s = absolute(m.lossyScale());
    const float r = capsuleRadius(radius_, s, direction_);
    // A capsule shorter than its diameter becomes a sphere with segment 0. Unscaled, height 2 and
    // radius 0.5 give segment 0.5.
    const float full = std::max(height_ * component(s, direction_), 2 * r);
    const float segment = full * 0.5f - r;
    Vector3G axis = Vector3G::zero;
    (direction_ == 0 ? axis.x : (direction_ == 1 ? axis.y : axis.z)) = 1;
    const Vector3G c = m.multiplyPoint3x4(center_);
    // The axis is only rotated, because segment already includes the scale; the full matrix would
    // apply it twice.
    const Vector3G d = transform().rotation() * axis * segment;
    BoundsG b = BoundsG::fromMinMax(Vector3G::min(c - d, c + d), Vector3G::max(c - d, c + d));
    // The box so far spans just the cap centres; the radius is added on every side.
    b.extents += Vector3G{r, r, r};
    return b;
}

// ---- backend ---------------------------------------------------------------------------------

btTransform Collider::Impl::worldPose() const {
    if (object) return object->getWorldTransform();
    if (body && body->rb) return body->rb->getWorldTransform() * local;
    return local;
}

float Collider::Impl::smallestHalfExtent() const {
    switch (kind) {
        case ShapeKind::Box:
            return std::min({half.x(), half.y(), half.z()});
        case ShapeKind::Sphere:
        case ShapeKind::Capsule:
            // Holds for a capsule too: its half length is radius plus segmentHalf, never less than
            // the radius.
            return radius;
    }
    return radius;
}

namespace physics {

namespace {

// The shape's measures from the collider's settings and scale; no Bullet object yet.
void measureShape(Collider::Impl& c) {
    const Vector3G s = absolute(c.scale);
    if (auto* box = dynamic_cast<const BoxCollider*>(&c.owner)) {
        c.kind = ShapeKind::Box;
        c.center = box->center();
        // Size (1, 2, 0) with scale (2, 1, 1) gives half extents (1, 1, 0), and the limit below
        // lifts the last to 0.001.
        const Vector3G h = Vector3G::scale(box->size(), s) * 0.5f;
        c.half = btVector3(std::max(h.x, kMinHalfExtent), std::max(h.y, kMinHalfExtent),
                           std::max(h.z, kMinHalfExtent));
    } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&c.owner)) {
        c.kind = ShapeKind::Sphere;
        c.center = sphere->center();
        c.radius = std::max(sphere->radius() * std::max({s.x, s.y, s.z}), kMinHalfExtent);
    } else if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&c.owner)) {
        c.kind = ShapeKind::Capsule;
        c.center = capsule->center();
        c.axis = capsule->direction();
        c.radius = std::max(capsuleRadius(capsule->radius(), s, c.axis), kMinHalfExtent);
        // Uses the radius after its lower limit, so segmentHalf cannot go negative. Height 2,
        // radius 0.5 and scale (1, 3, 1) along y give full 6 and segmentHalf 2.5.
        const float full = std::max(capsule->height() * component(s, c.axis), 2 * c.radius);
        c.segmentHalf = full * 0.5f - c.radius;
    } else {
        // A collider type the backend does not know: a small sphere, so it still exists.
        c.kind = ShapeKind::Sphere;
        c.center = Vector3G::zero;
        c.radius = 0.5f;
    }
}

std::unique_ptr<btConvexShape> newShape(const Collider::Impl& c) {
    switch (c.kind) {
        case ShapeKind::Box: {
            auto b = std::make_unique<btBoxShape>(c.half);
            // The margin sits inside the box; a thin box needs a thinner one.
            const btScalar smallest = std::min({c.half.x(), c.half.y(), c.half.z()});
            // Afterwards the margin is at most a quarter of the smallest half extent.
            if (smallest < 4 * b->getMargin()) b->setMargin(smallest * 0.25f);
            return b;
        }
        case ShapeKind::Sphere:
            return std::make_unique<btSphereShape>(c.radius);
        case ShapeKind::Capsule: {
            // Bullet takes the distance between the cap centres, not the full length: 5 with
            // radius 0.5 makes a capsule 6 long.
            const float between = 2 * c.segmentHalf;
            if (c.axis == 0) return std::make_unique<btCapsuleShapeX>(c.radius, between);
            if (c.axis == 2) return std::make_unique<btCapsuleShapeZ>(c.radius, between);
            return std::make_unique<btCapsuleShape>(c.radius, between);
        }
    }
    return std::make_unique<btSphereShape>(c.radius);
}

}  // namespace

void buildShape(Collider::Impl& c) {
    // A collider switched on again keeps its shape unless its settings or scale changed.
    const ShapeKind kind = c.kind;
    const btVector3 half = c.half;
    const float radius = c.radius;
    const float segmentHalf = c.segmentHalf;
    const int axis = c.axis;
    // Overwrites the measures in c, which is why the old ones are copied first. It reads c.scale,
    // so that must be up to date.
    measureShape(c);
    // The centre is not compared: it is no part of the Bullet shape, so moving it keeps the shape.
    if (c.shape && c.kind == kind && c.half == half && c.radius == radius &&
        c.segmentHalf == segmentHalf && c.axis == axis)
        return;
    // This destroys the old shape, so a Bullet object still using it must be given the new one.
    c.shape = newShape(c);
    c.shape->setUserPointer(&c);
}

}  // namespace physics

}  // namespace engine
