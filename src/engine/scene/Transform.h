// Placement of a scene object: local position, rotation and scale relative to its parent,
// and the world values and matrices derived from them (always current after a write).
#pragma once

#include "math/Matrix4x4G.h"
#include "math/QuaternionG.h"
#include "math/Vector3G.h"

namespace engine {

class GameObject;

enum class Space { Self, World };

// The stored state is the local placement; world values are derived from it. The mutable fields
// are caches that const getters can bring up to date, so a read through a const reference may
// still need to write them.
class Transform {
  public:
    using Vector3G = Tessel::Vector3G;
    using QuaternionG = Tessel::QuaternionG;
    using Matrix4x4G = Tessel::Matrix4x4G;

    // The owner is kept by address and dereferenced without a check, so it must outlive the
    // transform.
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    // Takes the local placement of other; the owner is the new object.
    Transform(GameObject& owner, const Transform& other);
    // A plain copy would carry the other transform's owner along; the constructor above makes the
    // caller name the new one.
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform* parent() const;

    // This refers to the live field: copy the value if it must survive a later write.
    const Vector3G& localPosition() const { return localPosition_; }
    void setLocalPosition(const Vector3G& p);
    const QuaternionG& localRotation() const { return localRotation_; }
    void setLocalRotation(const QuaternionG& q);
    const Vector3G& localScale() const { return localScale_; }
    void setLocalScale(const Vector3G& s);
    Vector3G localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(const Vector3G& degrees);

    Vector3G position() const { return localToWorldMatrix().getPosition(); }
    void setPosition(const Vector3G& p);
    QuaternionG rotation() const;
    void setRotation(const QuaternionG& q);
    void setPositionAndRotation(const Vector3G& p, const QuaternionG& q);
    Vector3G eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(const Vector3G& degrees);
    // A turned child under an unevenly scaled parent can be sheared, which three factors cannot
    // fully express.
    Vector3G lossyScale() const { return localToWorldMatrix().lossyScale(); }

    const Matrix4x4G& localToWorldMatrix() const;
    const Matrix4x4G& worldToLocalMatrix() const;

    // The axis is only rotated, so the object's scale does not change its length.
    Vector3G forward() const { return rotation() * Vector3G::forward; }
    Vector3G right() const { return rotation() * Vector3G::right; }
    Vector3G up() const { return rotation() * Vector3G::up; }

    Vector3G transformPoint(const Vector3G& p) const {
        return localToWorldMatrix().multiplyPoint3x4(p);
    }
    Vector3G inverseTransformPoint(const Vector3G& p) const {
        return worldToLocalMatrix().multiplyPoint3x4(p);
    }
    // Directions ignore scale; vectors do not.
    Vector3G transformDirection(const Vector3G& d) const { return rotation() * d; }
    Vector3G inverseTransformDirection(const Vector3G& d) const { return rotation().inverse() * d; }
    // With no parent, no rotation and a local scale of 2, the vector (1, 0, 0) comes out with
    // length 2, while transformDirection keeps it at 1.
    Vector3G transformVector(const Vector3G& v) const {
        return localToWorldMatrix().multiplyVector(v);
    }

    void translate(const Vector3G& delta, Space space = Space::Self);
    void rotate(const Vector3G& eulerDegrees, Space space = Space::Self);
    void rotate(const Vector3G& axis, float degrees, Space space = Space::Self);
    void rotateAround(const Vector3G& point, const Vector3G& axis, float degrees);
    void lookAt(const Vector3G& target, const Vector3G& worldUp = Vector3G::up);

    // Marks the cached world values of this object and its descendants stale.
    void markDirty();

  private:
    void refresh() const;

    GameObject* owner_;
    Vector3G localPosition_ = Vector3G::zero;
    QuaternionG localRotation_ = QuaternionG::identity;
    Vector3G localScale_ = Vector3G::one;
    mutable Matrix4x4G world_;
    mutable Matrix4x4G worldInverse_;
    // Kept beside the matrix because world_ mixes rotation with scale.
    mutable QuaternionG worldRotation_ = QuaternionG::identity;
    mutable bool dirty_ = true;
    // Separate from dirty_, so world_ can be current while its inverse is still stale.
    mutable bool inverseDirty_ = true;
};

}  // namespace engine
