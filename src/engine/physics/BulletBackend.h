// Bullet behind the physics components: the backend data of bodies, colliders and the world.
// Only the physics sources include this header; game code sees the public ones, never Bullet.
#pragma once

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "math/Matrix4x4G.h"
#include "math/QuaternionG.h"
#include "math/Vector3G.h"

namespace engine {

class GameObject;

namespace physics {

inline btVector3 toBt(const Tessel::Vector3G& v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion toBt(const Tessel::QuaternionG& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Tessel::Vector3G fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Tessel::QuaternionG fromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

// What a Bullet collision object stands for (its user index; the user pointer is the Impl).
enum ObjectKind : int { kNone = 0, kBodyObject = 1, kColliderObject = 2 };

enum class ShapeKind : uint8_t { Box, Sphere, Capsule };

// How a body moves: by the solver, by its own velocity only (infinite mass), or by code.
enum class Motion : uint8_t { Dynamic, Infinite, Kinematic };

// Contacts closer than this count as touching.
inline constexpr float kContactOffset = 0.01f;

inline bool nearlySame(const btTransform& a, const btTransform& b) {
    constexpr btScalar eps = 1e-5f;
    if ((a.getOrigin() - b.getOrigin()).length2() > eps * eps) return false;
    for (int i = 0; i < 3; ++i) {
        if ((a.getBasis()[i] - b.getBasis()[i]).length2() > eps * eps) return false;
    }
    return true;
}

inline Tessel::Vector3G absolute(const Tessel::Vector3G& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Bullet's per-axis factors for a body's freezes.
inline btVector3 linearFactor(uint32_t k) {
    namespace RC = RigidbodyConstraints;
    return {(k & RC::FreezePositionX) ? 0.f : 1.f, (k & RC::FreezePositionY) ? 0.f : 1.f,
            (k & RC::FreezePositionZ) ? 0.f : 1.f};
}

inline btVector3 angularFactor(uint32_t k) {
    namespace RC = RigidbodyConstraints;
    return {(k & RC::FreezeRotationX) ? 0.f : 1.f, (k & RC::FreezeRotationY) ? 0.f : 1.f,
            (k & RC::FreezeRotationZ) ? 0.f : 1.f};
}

// An object's placement as the backend last saw it: its local values and its parent's world
// matrix. Comparing them tells whether code wrote the transform without building the object's
// own world matrix, which the step would otherwise rebuild for every body it moved.
struct SceneStamp {
    const Transform* parent = nullptr;
    Tessel::Vector3G position;
    Tessel::QuaternionG rotation;
    Tessel::Vector3G scale;
    Tessel::Matrix4x4G parentWorld;
    bool taken = false;

    void take(const Transform& t) {
        parent = t.parent();
        position = t.localPosition();
        rotation = t.localRotation();
        scale = t.localScale();
        if (parent) parentWorld = parent->localToWorldMatrix();
        taken = true;
    }
    bool matches(const Transform& t) const {
        if (!taken || t.parent() != parent || t.localPosition() != position ||
            t.localRotation() != rotation || t.localScale() != scale)
            return false;
        return !parent || parent->localToWorldMatrix() == parentWorld;
    }
};

}  // namespace physics

struct Collider::Impl {
    explicit Impl(Collider& c) : owner(c) {}

    Collider& owner;
    PhysicsWorld::Impl* world = nullptr;  // set while the collider takes part
    // The world that holds its Bullet objects: switched off, a collider keeps them there (its
    // own object stays in Bullet's world and meets nothing), so switching it on allocates nothing.
    PhysicsWorld::Impl* home = nullptr;
    uint32_t id = 0;                  // fresh for every registration
    Rigidbody::Impl* body = nullptr;  // the body that carries it; null: static
    int childIndex = -1;              // in the body's compound when solid on a body
    int layer = 0;
    bool trigger = false;  // as registered

    // The scaled shape, its Bullet twin, and its own collision object when it is a trigger or
    // static (solids on a body live in the body's compound instead).
    physics::ShapeKind kind = physics::ShapeKind::Box;
    Tessel::Vector3G center = Tessel::Vector3G::zero;  // in the object's frame, unscaled
    btVector3 half{0.5f, 0.5f, 0.5f};                  // box
    float radius = 0.5f;                               // sphere, capsule
    float segmentHalf = 0;  // capsule: half the distance between the cap centres
    int axis = 1;           // capsule
    std::unique_ptr<btConvexShape> shape;
    std::unique_ptr<btCollisionObject> object;

    btTransform local = btTransform::getIdentity();  // shape frame in the body's frame
    physics::SceneStamp seen;                        // the object when the backend last looked
    Tessel::Vector3G scale = Tessel::Vector3G::one;

    GameObject& gameObject() const { return owner.gameObject(); }
    // The shape frame in world space.
    btTransform worldPose() const;
    float smallestHalfExtent() const;
};

struct Rigidbody::Impl {
    // Room for a few colliders each way: one turned into a trigger (a car on nitro) moves
    // between the lists without allocating.
    static constexpr size_t kColliderRoom = 4;
    explicit Impl(Rigidbody& b) : owner(b) {
        solids.reserve(kColliderRoom);
        triggers.reserve(kColliderRoom);
    }

    Rigidbody& owner;
    PhysicsWorld::Impl* world = nullptr;  // set while the body takes part
    // The world that holds its Bullet objects: switched off, a body stays in Bullet's world,
    // not simulated and meeting nothing, with its compound, so switching it on allocates nothing.
    PhysicsWorld::Impl* home = nullptr;
    uint32_t id = 0;
    physics::Motion motion = physics::Motion::Dynamic;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rb;
    std::vector<Collider::Impl*> solids;  // child i of the compound
    std::vector<Collider::Impl*> triggers;
    bool holdRebuild = false;  // while several colliders change at once
    bool rebuildHeld = false;  // a rebuild was asked for while held
    // Switched on while some colliders it kept are still off: those leave at the next sync.
    bool keptOff = false;
    // Switched off, its box is out of the broadphase's lists of moving boxes (see holdParked).
    bool boxHeld = false;
    physics::SceneStamp seen;
    // Its colliders' stamps were taken with its own, after the backend wrote the object: those
    // on the body's object need no look of their own until the body is teleported.
    bool collidersSeen = false;

    // Velocities while the body is outside the world, and always for an infinite mass.
    Tessel::Vector3G velocity = Tessel::Vector3G::zero;
    Tessel::Vector3G angularVelocity = Tessel::Vector3G::zero;
    // Forces waiting for the next step, by mode.
    Tessel::Vector3G force = Tessel::Vector3G::zero;
    Tessel::Vector3G impulse = Tessel::Vector3G::zero;
    Tessel::Vector3G velocityChange = Tessel::Vector3G::zero;
    Tessel::Vector3G acceleration = Tessel::Vector3G::zero;
    // MovePosition and MoveRotation waiting for the next step (a teleport for a dynamic body,
    // whose object shows it at once; a path for a kinematic one).
    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    Tessel::Vector3G movePosition;
    Tessel::QuaternionG moveRotation;  // normalized

    // Per step: the frozen components set aside, the velocity the step started with and where.
    btVector3 frozenLinear{0, 0, 0};
    btVector3 frozenAngular{0, 0, 0};
    Tessel::Vector3G stepVelocity = Tessel::Vector3G::zero;
    btTransform stepStart = btTransform::getIdentity();

    GameObject& gameObject() const { return owner.gameObject(); }
    // Where the body is, with the moves a dynamic body waits to make. Needs rb.
    btTransform pose() const;
    bool movePending() const {
        return (hasMovePosition || hasMoveRotation) && motion != physics::Motion::Kinematic;
    }
};

namespace physics {

// Two colliders touching; a's id is the smaller.
struct ContactRecord {
    uint32_t idA = 0;
    uint32_t idB = 0;
    Collider::Impl* a = nullptr;
    Collider::Impl* b = nullptr;
    Tessel::Vector3G point;
    Tessel::Vector3G normal;  // from b towards a
    Tessel::Vector3G velocityA;
    Tessel::Vector3G velocityB;
};

// A trigger and what is inside it: the other collider's body, or its object when static.
struct TriggerRecord {
    uint32_t triggerId = 0;
    uint64_t entity = 0;
    Collider::Impl* trigger = nullptr;
    Collider::Impl* other = nullptr;  // one collider of the entity that overlaps
};

struct PendingEvent {
    enum Kind : uint8_t { Contact, Enter, Exit };
    Kind kind = Contact;
    // Contact: the two colliders; triggers: a is the trigger, b the other collider.
    Collider* a = nullptr;
    Collider* b = nullptr;
    uint32_t idA = 0;  // their registrations, to notice a collider that left meanwhile
    uint32_t idB = 0;
    Rigidbody* bodyA = nullptr;
    Rigidbody* bodyB = nullptr;
    Tessel::Vector3G point;
    Tessel::Vector3G normal;  // towards a
    Tessel::Vector3G velocityA;
    Tessel::Vector3G velocityB;
};

// Pairs are filtered once, in the broadphase, so narrowphase runs for every pair it keeps
// (static trigger pairs included, which Bullet would skip as both asleep).
class Dispatcher : public btCollisionDispatcher {
  public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject*, const btCollisionObject*) override {
        return true;
    }
};

// Bullet's world, which can set a switched-off body aside from the bodies its step walks (it
// stays in the world, its box in the broadphase) and take it back when the body is switched on.
class DynamicsWorld : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void setAside(btRigidBody& b) { m_nonStaticRigidBodies.remove(&b); }
    void takeBack(btRigidBody& b) {
        if (!b.getBroadphaseHandle()) return;
        if (m_nonStaticRigidBodies.findLinearSearch(&b) == m_nonStaticRigidBodies.size())
            m_nonStaticRigidBodies.push_back(&b);
    }
};

class PairFilter : public btOverlapFilterCallback {
  public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// A trigger crossed by a continuous body's sweep within one step.
struct SweepHit {
    Collider::Impl* swept = nullptr;
    Collider::Impl* other = nullptr;
    float fraction = 0;
};

// One side of a possible pair.
struct Side {
    Rigidbody::Impl* body = nullptr;
    Collider::Impl* collider = nullptr;  // null for a body's compound as a whole
    const GameObject* object = nullptr;
    bool trigger = false;
    uint32_t layers = 0;    // bits of the layers on this side
    uint32_t collides = 0;  // bits of the layers they collide with
};

// False for objects that take part in nothing (a body without solid colliders).
bool sideOf(const btCollisionObject* o, Side& out);
Side sideOf(const Collider::Impl& c);
bool sidesMeet(const Side& a, const Side& b);
// The collider behind a hit on an object; child is the compound child index or -1.
Collider::Impl* colliderAt(const btCollisionObject* o, int child);

// The scaled shape of a collider from its settings and its object's transform.
void buildShape(Collider::Impl& c);

}  // namespace physics

struct PhysicsWorld::Impl {
    Impl(PhysicsWorld& api, Layers& layers);
    ~Impl();

    PhysicsWorld& api;
    Layers& layers;
    std::array<uint32_t, Layers::kCount> matrix{};  // the collision matrix the pairs were built on
    uint32_t layersRevision = 0;                    // of the layers when matrix was taken

    btDefaultCollisionConfiguration config;
    physics::Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    physics::DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    physics::PairFilter filter;
    // The shape of a body without solid colliders: gives it inertia, never collides.
    btSphereShape placeholder{0.5f};

    Tessel::Vector3G gravity{0, -9.81f, 0};
    std::vector<Rigidbody::Impl*> bodies;
    std::vector<Rigidbody::Impl*> parkedBodies;  // switched off, backend objects kept
    std::vector<Rigidbody::Impl*> parking;       // switched off since the last step, not held
    std::vector<Collider::Impl*> colliders;
    std::vector<Collider::Impl*> parked;  // switched off, backend objects kept
    std::vector<std::pair<const GameObject*, Rigidbody::Impl*>> bodyObjects;  // sorted
    uint32_t nextId = 1;
    bool stepping = false;

    std::vector<physics::ContactRecord> contacts;     // touching after the last step
    std::vector<physics::ContactRecord> contactsNow;  // scratch
    std::vector<physics::TriggerRecord> inside;       // one per trigger and entity
    std::vector<physics::TriggerRecord> overlaps;     // every overlapping collider, last step
    std::vector<physics::TriggerRecord> overlapsNow;  // scratch
    std::vector<physics::TriggerRecord> insideNow;    // scratch
    std::vector<physics::PendingEvent> events;
    std::vector<physics::SweepHit> sweepHits;  // scratch
    bool aabbsStale = false;                   // bodies moved since Bullet last boxed them

    // Registration.
    void addBody(Rigidbody::Impl& b);
    void removeBody(Rigidbody::Impl& b);
    // Lets go of a body's backend objects for good.
    void releaseBody(Rigidbody::Impl& b);
    void unpark(Rigidbody::Impl& b);
    void enlist(Rigidbody::Impl& b);
    void rehome(Rigidbody::Impl& b);
    void refit(Rigidbody::Impl& b, bool compound);
    void dropOff(Rigidbody::Impl& b);
    void addCollider(Collider::Impl& c);
    void removeCollider(Collider::Impl& c);
    // Lets go of a collider's backend objects for good.
    void release(Collider::Impl& c);
    void addPairsOf(btCollisionObject& o);
    void attach(Collider::Impl& c);
    void detach(Collider::Impl& c);
    // Out of the body that kept it while both were switched off.
    void leave(Collider::Impl& c);
    void rebuildBody(Rigidbody::Impl& b);
    void applyMassAndFactors(Rigidbody::Impl& b);
    void forget(Collider::Impl& c);
    Rigidbody::Impl* bodyFor(const GameObject& o) const;
    physics::Motion motionOf(const Rigidbody& b) const;

    // Keeping Bullet in step with the scene.
    void sync();
    void syncLayers();
    void place(Collider::Impl& c);
    btTransform poseFromScene(const Collider::Impl& c) const;
    void setPose(Collider::Impl& c, const btTransform& pose);
    // Bullet side only (the scene moved the body), or the scene too (code moved the body).
    void teleport(Rigidbody::Impl& b, const btTransform& t);
    void moveBody(Rigidbody::Impl& b, const btTransform& t);
    void writeTransform(Rigidbody::Impl& b, const btTransform& t);
    // A dynamic body's pending moves: the object shows them now, Bullet at the step.
    void showMove(Rigidbody::Impl& b);
    void applyMove(Rigidbody::Impl& b);
    void followBody(Rigidbody::Impl& b);
    void refreshProxy(btCollisionObject* o);

    // The step.
    void holdParked();
    // Gives a held body's box back to the broadphase's lists before Bullet touches it again.
    void unhold(Rigidbody::Impl& b);
    void beforeStep(float dt);
    void afterStep(float dt);
    void sweep(Rigidbody::Impl& b);
    void collect();
    void addContact(Collider::Impl* a, Collider::Impl* b, const btVector3& point,
                    const btVector3& normalTowardsA);
    void addOverlap(Collider::Impl* x, Collider::Impl* y);
    void deliver();

    bool raycast(const Tessel::Vector3G& origin, const Tessel::Vector3G& direction,
                 float maxDistance, int layerMask, RaycastHit* hit);
};

}  // namespace engine
