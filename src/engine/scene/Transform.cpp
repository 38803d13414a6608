/*
 * Keeps a local position, rotation and scale per object and derives the world matrix, world
 * rotation and inverse on demand. The local setters write a value and mark this transform and its
 * descendants dirty; reading a world value refreshes through the parents up to the root. World
 * setters convert to the parent's space and end in the local ones, so they need no marking of
 * their own.
 */
#include "engine/scene/Transform.h"

#include "engine/scene/GameObject.h"

namespace engine {

// The cached world values are not copied, as the copy can hang under a different parent.
Transform::Transform(GameObject& owner, const Transform& other)
    : owner_(&owner),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

Transform* Transform::parent() const {
    GameObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

void Transform::markDirty() {
    // A dirty object has only dirty descendants, so the walk can stop there.
    if (dirty_) return;
    dirty_ = true;
    inverseDirty_ = true;
    for (GameObject* c : owner_->children())
        c->transform().markDirty();
}

// Asking the parent cleans it first, so a transform does not become clean under a dirty ancestor;
// markDirty() relies on that to stop early.
void Transform::refresh() const {
    if (!dirty_) return;
    Matrix4x4G local = Matrix4x4G::TRS(localPosition_, localRotation_, localScale_);
    if (Transform* p = parent()) {
        world_ = p->localToWorldMatrix() * local;
        worldRotation_ = (p->rotation() * localRotation_).normalized();
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
    inverseDirty_ = true;
}

const Tessel::Matrix4x4G& Transform::localToWorldMatrix() const {
    refresh();
    return world_;
}

const Tessel::Matrix4x4G& Transform::worldToLocalMatrix() const {
    refresh();
    if (inverseDirty_) {
        worldInverse_ = world_.inverse();
        inverseDirty_ = false;
    }
    return worldInverse_;
}

Tessel::QuaternionG Transform::rotation() const {
    refresh();
    return worldRotation_;
}

void Transform::setLocalPosition(const Vector3G& p) {
    localPosition_ = p;
    dirty_ = false;  // force the walk so descendants are marked
    markDirty();
}

void Transform::setLocalRotation(const QuaternionG& q) {
    localRotation_ = q.normalized();
    dirty_ = false;
    markDirty();
}

void Transform::setLocalScale(const Vector3G& s) {
    localScale_ = s;
    dirty_ = false;
    markDirty();
}

void Transform::setLocalEulerAngles(const Vector3G& degrees) {
    setLocalRotation(QuaternionG::euler(degrees));
}

void Transform::setPosition(const Vector3G& p) {
    if (Transform* par = parent()) {
        // Under an unrotated, unscaled parent at (10, 0, 0), world (12, 0, 0) becomes local (2, 0,
        // 0).
        setLocalPosition(par->worldToLocalMatrix().multiplyPoint3x4(p));
    } else {
        setLocalPosition(p);
    }
}

void Transform::setRotation(const QuaternionG& q) {
    if (Transform* par = parent()) {
        // World rotation is parent times local, so the parent's inverse goes on the left.
        setLocalRotation(par->rotation().inverse() * q);
    } else {
        setLocalRotation(q);
    }
}

void Transform::setPositionAndRotation(const Vector3G& p, const QuaternionG& q) {
    setRotation(q);
    setPosition(p);
}

void Transform::setEulerAngles(const Vector3G& degrees) {
    setRotation(QuaternionG::euler(degrees));
}

void Transform::translate(const Vector3G& delta, Space space) {
    if (space == Space::World) {
        setPosition(position() + delta);
    } else {
        setPosition(position() + transformDirection(delta));
    }
}

void Transform::rotate(const Vector3G& eulerDegrees, Space space) {
    QuaternionG r = QuaternionG::euler(eulerDegrees);
    // Right multiplication turns about the object's own axes, left multiplication about the
    // world's.
    if (space == Space::Self) {
        setLocalRotation(localRotation_ * r);
    } else {
        setRotation(r * rotation());
    }
}

void Transform::rotate(const Vector3G& axis, float degrees, Space space) {
    if (space == Space::Self) {
        setLocalRotation(localRotation_ * QuaternionG::angleAxis(degrees, axis));
    } else {
        setRotation(QuaternionG::angleAxis(degrees, axis) * rotation());
    }
}

void Transform::rotateAround(const Vector3G& point, const Vector3G& axis, float degrees) {
    QuaternionG r = QuaternionG::angleAxis(degrees, axis);
    Vector3G p = position();
    // The offset from the point is turned, then the object itself: 180 degrees about y with the
    // point at the origin takes (1, 0, 0) to (-1, 0, 0).
    setPosition(point + r * (p - point));
    setRotation(r * rotation());
}

void Transform::lookAt(const Vector3G& target, const Vector3G& worldUp) {
    Vector3G d = target - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (d.sqrMagnitude() < 1e-12f) return;
    setRotation(QuaternionG::lookRotation(d, worldUp));
}

}  // namespace engine
