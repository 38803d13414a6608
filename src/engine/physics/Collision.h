// What a contact reports: the other collider and its object and body, the first contact point
// and its normal, pointing from the other body towards the receiver.
#pragma once

#include "math/Vector3G.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
    Tessel::Vector3G point;
    Tessel::Vector3G normal;  // from the other body towards this one
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // the other body, null for a static collider
    GameObject* gameObject = nullptr;  // the other collider's object
    ContactPoint contact;              // the first contact point
    // The other body's velocity minus the receiver's, before the contact was resolved.
    Tessel::Vector3G relativeVelocity = Tessel::Vector3G::zero;
};

}  // namespace engine
