// The physics world: pair filtering, the world's own set-up, and what components call.
#include <algorithm>
#include <cmath>

#include "engine/app/Engine.h"
#include "engine/physics/BulletBackend.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"

namespace engine {

using physics::absolute;
using physics::fromBt;
using physics::Motion;
using physics::Side;
using physics::toBt;

namespace {

// Layers of two compound children (or a child and a whole object) that ignore each other.
bool childPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    const auto* a = static_cast<const Collider::Impl*>(s0->getUserPointer());
    const auto* b = static_cast<const Collider::Impl*>(s1->getUserPointer());
    if (!a || !b || !a->world) return true;
    return ((a->world->matrix[a->layer] >> b->layer) & 1u) != 0;
}

}  // namespace

// ---- filtering -------------------------------------------------------------------------------

namespace physics {

Side sideOf(const Collider::Impl& c) {
    Side s;
    s.body = c.body;
    s.collider = const_cast<Collider::Impl*>(&c);
    s.object = &c.gameObject();
    s.trigger = c.trigger;
    s.layers = 1u << c.layer;
    s.collides = c.world ? c.world->matrix[c.layer] : ~0u;
    return s;
}

bool sideOf(const btCollisionObject* o, Side& out) {
    switch (o->getUserIndex()) {
        case kBodyObject: {
            auto* b = static_cast<Rigidbody::Impl*>(o->getUserPointer());
            if (!b->world || b->solids.empty()) return false;  // switched off, or shapeless
            out = Side{};
            out.body = b;
            out.object = &b->gameObject();
            for (const Collider::Impl* c : b->solids) {
                if (!c->world) continue;  // kept while off, gone at the next sync
                out.layers |= 1u << c->layer;
                out.collides |= b->world->matrix[c->layer];
            }
            return true;
        }
        case kColliderObject: {
            const auto* c = static_cast<const Collider::Impl*>(o->getUserPointer());
            // Switched off, or carried by a body that is (it leaves that body at the next sync).
            if (!c->world || (c->body && !c->body->world)) return false;
            out = sideOf(*c);
            return true;
        }
        default:
            return false;
    }
}

bool sidesMeet(const Side& a, const Side& b) {
    if (a.object == b.object) return false;
    if (a.body && a.body == b.body) return false;
    // Static colliders meet nothing static, except two triggers.
    if (!a.body && !b.body && !(a.trigger && b.trigger)) return false;
    return (a.layers & b.collides) != 0 && (b.layers & a.collides) != 0;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    Side a, b;
    if (!sideOf(static_cast<const btCollisionObject*>(p0->m_clientObject), a)) return false;
    if (!sideOf(static_cast<const btCollisionObject*>(p1->m_clientObject), b)) return false;
    return sidesMeet(a, b);
}

Collider::Impl* colliderAt(const btCollisionObject* o, int child) {
    switch (o->getUserIndex()) {
        case kBodyObject: {
            auto* b = static_cast<Rigidbody::Impl*>(o->getUserPointer());
            if (child >= 0 && child < static_cast<int>(b->solids.size())) return b->solids[child];
            return b->solids.size() == 1 ? b->solids[0] : nullptr;
        }
        case kColliderObject:
            return static_cast<Collider::Impl*>(o->getUserPointer());
        default:
            return nullptr;
    }
}

}  // namespace physics

// ---- the world -------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(PhysicsWorld& a, Layers& l) : api(a), layers(l) {
    for (int i = 0; i < Layers::kCount; ++i)
        matrix[i] = layers.collisionMask(i);
    layersRevision = layers.revision();
    // Gravity, drag and forces are applied here, before Bullet's step, by our own formulas.
    world.setGravity(btVector3(0, 0, 0));
    // Penetration is undone by moving bodies apart, never by speeding them up: a body pushed
    // out of a wall must not keep drifting away from it.
    world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
    // Static colliders sleep; whoever moves one updates its box.
    world.setForceUpdateAllAabbs(false);
    world.getPairCache()->setOverlapFilterCallback(&filter);
    gCompoundChildShapePairCallback = childPairAllowed;
    gCompoundCompoundChildShapePairCallback = childPairAllowed;
    // Room for a busy road's contacts and overlaps, so that a step does not allocate when the
    // traffic gets thicker than it has been so far.
    constexpr size_t kTypicalPairs = 256;
    for (auto* list : {&contacts, &contactsNow})
        list->reserve(kTypicalPairs);
    for (auto* list : {&inside, &overlaps, &overlapsNow, &insideNow})
        list->reserve(kTypicalPairs);
    events.reserve(kTypicalPairs);
    parking.reserve(kTypicalPairs);
}

PhysicsWorld::Impl::~Impl() {
    // Components outlive the world only when the engine goes down oddly; let them go quietly.
    for (Rigidbody::Impl* b : parkedBodies)
        unhold(*b);
    bodies.insert(bodies.end(), parkedBodies.begin(), parkedBodies.end());
    for (Rigidbody::Impl* b : bodies) {
        if (b->rb) world.removeRigidBody(b->rb.get());
        b->rb.reset();
        b->compound.reset();
        b->solids.clear();
        b->triggers.clear();
        b->world = nullptr;
        b->home = nullptr;
    }
    colliders.insert(colliders.end(), parked.begin(), parked.end());
    for (Collider::Impl* c : colliders) {
        if (c->object && c->object->getBroadphaseHandle())
            world.removeCollisionObject(c->object.get());
        c->object.reset();
        c->shape.reset();
        c->body = nullptr;
        c->world = nullptr;
        c->home = nullptr;
    }
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this, layers_)) {}

PhysicsWorld::~PhysicsWorld() = default;

Tessel::Vector3G PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::setGravity(const Tessel::Vector3G& g) {
    impl_->gravity = g;
}

size_t PhysicsWorld::bodyCount() const {
    return impl_->bodies.size();
}

size_t PhysicsWorld::colliderCount() const {
    return impl_->colliders.size();
}

void PhysicsWorld::add(Rigidbody& body) {
    Rigidbody::Impl& b = *body.impl();
    if (b.world) return;
    if (b.home && b.home != impl_.get()) b.home->releaseBody(b);
    impl_->addBody(b);
}

void PhysicsWorld::remove(Rigidbody& body) {
    if (body.impl()->world == impl_.get()) impl_->removeBody(*body.impl());
}

void PhysicsWorld::add(Collider& collider) {
    Collider::Impl& c = *collider.impl();
    if (c.world) return;
    if (c.home && c.home != impl_.get()) c.home->release(c);
    impl_->addCollider(c);
}

void PhysicsWorld::remove(Collider& collider) {
    if (collider.impl()->world == impl_.get()) impl_->removeCollider(*collider.impl());
}

void PhysicsWorld::bodyChanged(Rigidbody& body) {
    Rigidbody::Impl& b = *body.impl();
    if (b.world != impl_.get()) return;
    const Motion m = impl_->motionOf(body);
    if (m == b.motion) {
        impl_->applyMassAndFactors(b);
        return;
    }
    // The velocity changes hands between Bullet and the body's own integration.
    if (b.motion == Motion::Infinite) {
        b.rb->setLinearVelocity(toBt(b.velocity));
        b.rb->setAngularVelocity(toBt(b.angularVelocity));
    } else if (m == Motion::Infinite) {
        b.velocity = fromBt(b.rb->getLinearVelocity());
        b.angularVelocity = fromBt(b.rb->getAngularVelocity());
    }
    // Bullet derives a moved body's velocity from its last place; the switch is not a move.
    b.rb->setInterpolationWorldTransform(b.rb->getWorldTransform());
    b.motion = m;
    impl_->rebuildBody(b);
}

void PhysicsWorld::colliderChanged(Collider& collider) {
    Collider::Impl& c = *collider.impl();
    Impl& w = *impl_;
    if (c.world != &w) return;
    if (c.trigger != collider.isTrigger()) {
        // A different kind of collider now: its pairs start over.
        w.detach(c);
        w.attach(c);
        return;
    }
    auto old = std::move(c.shape);
    physics::buildShape(c);
    const btTransform pose = w.poseFromScene(c);
    c.local = c.body ? c.body->rb->getWorldTransform().inverse() * pose : pose;
    if (c.body && !c.object) {
        w.rebuildBody(*c.body);
    } else {
        c.object->setCollisionShape(c.shape.get());
        w.setPose(c, pose);
        w.refreshProxy(c.object.get());
    }
}

}  // namespace engine
