// Bodies and colliders joining and leaving the physics world, and their Bullet objects.
#include <algorithm>
#include <cmath>

#include "engine/app/Engine.h"
#include "engine/physics/BulletBackend.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"

namespace engine {

using physics::angularFactor;
using physics::ContactRecord;
using physics::fromBt;
using physics::linearFactor;
using physics::Motion;
using physics::toBt;
using physics::TriggerRecord;

namespace {

// A switched-off body is static to Bullet, whose step then passes it by (no damping, no
// predicted motion, no island); switching it on gives it back its own flags.
void holdStill(btRigidBody& rb) {
    rb.setCollisionFlags((rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT) |
                         btCollisionObject::CF_STATIC_OBJECT);
}

}  // namespace

// ---- registration ----------------------------------------------------------------------------

Motion PhysicsWorld::Impl::motionOf(const Rigidbody& b) const {
    if (b.isKinematic()) return Motion::Kinematic;
    if (std::isinf(b.mass())) return Motion::Infinite;
    return Motion::Dynamic;
}

Rigidbody::Impl* PhysicsWorld::Impl::bodyFor(const GameObject& o) const {
    for (const GameObject* g = &o; g; g = g->parent()) {
        auto it = std::lower_bound(
            bodyObjects.begin(), bodyObjects.end(), g,
            [](const auto& e, const GameObject* k) { return std::less<>()(e.first, k); });
        if (it != bodyObjects.end() && it->first == g) return it->second;
    }
    return nullptr;
}

void PhysicsWorld::Impl::addBody(Rigidbody::Impl& b) {
    if (b.home == this) {
        unpark(b);
        return;
    }
    b.world = this;
    b.home = this;
    b.id = nextId++;
    b.motion = motionOf(b.owner);
    b.solids.clear();
    b.triggers.clear();
    const Transform& tr = b.gameObject().transform();
    const btTransform start(toBt(tr.rotation()), toBt(tr.position()));
    b.compound = std::make_unique<btCompoundShape>(false, 1);
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b.compound.get());
    info.m_startWorldTransform = start;
    info.m_linearDamping = 0;
    info.m_angularDamping = 0;
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserIndex(physics::kBodyObject);
    b.rb->setUserPointer(&b);
    // No world gravity, no gyroscopic term: gravity and drag are applied before each step.
    b.rb->setFlags(BT_DISABLE_WORLD_GRAVITY);
    b.rb->setGravity(btVector3(0, 0, 0));
    if (b.motion != Motion::Infinite) {
        b.rb->setLinearVelocity(toBt(b.velocity));
        b.rb->setAngularVelocity(toBt(b.angularVelocity));
    }
    b.seen.take(tr);
    enlist(b);
    rehome(b);
    rebuildBody(b);
}

void PhysicsWorld::Impl::enlist(Rigidbody::Impl& b) {
    bodies.push_back(&b);
    const GameObject* key = &b.gameObject();
    auto at = std::lower_bound(
        bodyObjects.begin(), bodyObjects.end(), key,
        [](const auto& e, const GameObject* k) { return std::less<>()(e.first, k); });
    bodyObjects.insert(at, {key, &b});
}

// Colliders below the object now move with this body; the compound is rebuilt once, after.
void PhysicsWorld::Impl::rehome(Rigidbody::Impl& b) {
    b.holdRebuild = true;
    b.rebuildHeld = false;
    for (Collider::Impl* c : colliders) {
        if (bodyFor(c->gameObject()) != c->body) {
            detach(*c);
            attach(*c);
        }
    }
    b.holdRebuild = false;
}

// A body switched on again starts where its object is now, with the compound it kept.
void PhysicsWorld::Impl::unpark(Rigidbody::Impl& b) {
    std::erase(parkedBodies, &b);
    unhold(b);
    world.takeBack(*b.rb);
    b.world = this;
    b.id = nextId++;
    b.motion = motionOf(b.owner);
    const Transform& tr = b.gameObject().transform();
    const btTransform start(toBt(tr.rotation()), toBt(tr.position()));
    btRigidBody& rb = *b.rb;
    // A jump, not a move: a kinematic body gets no velocity from it.
    rb.setWorldTransform(start);
    rb.setInterpolationWorldTransform(start);
    rb.forceActivationState(DISABLE_DEACTIVATION);
    const bool own = b.motion != Motion::Infinite;
    rb.setLinearVelocity(own ? toBt(b.velocity) : btVector3(0, 0, 0));
    rb.setAngularVelocity(own ? toBt(b.angularVelocity) : btVector3(0, 0, 0));
    b.seen.take(tr);
    b.collidersSeen = false;
    enlist(b);
    rehome(b);
    // Its colliders may have moved against it while it was off.
    refit(b, !b.rebuildHeld);
    b.keptOff = false;
    for (const Collider::Impl* c : b.solids)
        b.keptOff = b.keptOff || !c->world;
    for (const Collider::Impl* c : b.triggers)
        b.keptOff = b.keptOff || !c->world;
    if (b.rebuildHeld) {
        rebuildBody(b);
    } else {
        applyMassAndFactors(b);
        world.updateSingleAabb(&rb);
        addPairsOf(rb);
    }
    followBody(b);
}

void PhysicsWorld::Impl::refit(Rigidbody::Impl& b, bool compound) {
    const btTransform inverse = b.rb->getWorldTransform().inverse();
    bool moved = false;
    for (Collider::Impl* c : b.solids) {
        const btTransform local = inverse * poseFromScene(*c);
        if (physics::nearlySame(local, c->local)) continue;
        c->local = local;
        if (compound) b.compound->updateChildTransform(c->childIndex, local, false);
        moved = true;
    }
    if (moved && compound) b.compound->recalculateLocalAabb();
    for (Collider::Impl* c : b.triggers)
        c->local = inverse * poseFromScene(*c);
}

// Colliders a body kept while both were off, still off after the body came back.
void PhysicsWorld::Impl::dropOff(Rigidbody::Impl& b) {
    b.keptOff = false;
    auto off = [](Collider::Impl* c) {
        if (c->world) return false;
        c->body = nullptr;
        c->childIndex = -1;
        return true;
    };
    std::erase_if(b.triggers, off);
    if (std::erase_if(b.solids, off) > 0) rebuildBody(b);
}

// The body takes part in nothing until added again, and keeps its Bullet objects: its own
// stays in Bullet's world, not simulated, where the filters see it as switched off. Colliders
// still switched on below it move to their new body (or none) at the next sync.
void PhysicsWorld::Impl::removeBody(Rigidbody::Impl& b) {
    if (b.motion != Motion::Infinite) {
        b.velocity = fromBt(b.rb->getLinearVelocity());
        b.angularVelocity = fromBt(b.rb->getAngularVelocity());
    }
    std::erase_if(bodyObjects, [&b](const auto& e) { return e.second == &b; });
    std::erase(bodies, &b);
    parkedBodies.push_back(&b);
    parking.push_back(&b);
    b.world = nullptr;
    btOverlappingPairCache& pairs = *broadphase.getOverlappingPairCache();
    pairs.removeOverlappingPairsContainingProxy(b.rb->getBroadphaseHandle(), &dispatcher);
    b.rb->forceActivationState(DISABLE_SIMULATION);
    holdStill(*b.rb);
    world.setAside(*b.rb);
    auto quiet = [&](Collider::Impl& c) {
        if (!c.world) return;
        // Events already queued for it are not delivered, as for a collider switched off.
        forget(c);
        c.id = nextId++;
        if (c.object)
            pairs.removeOverlappingPairsContainingProxy(c.object->getBroadphaseHandle(),
                                                        &dispatcher);
    };
    for (Collider::Impl* c : b.solids)
        quiet(*c);
    for (Collider::Impl* c : b.triggers)
        quiet(*c);
    b.hasMovePosition = b.hasMoveRotation = false;
}

void PhysicsWorld::Impl::releaseBody(Rigidbody::Impl& b) {
    if (b.world) removeBody(b);
    std::erase(parkedBodies, &b);
    unhold(b);
    b.holdRebuild = true;
    std::vector<Collider::Impl*> carried = b.solids;
    carried.insert(carried.end(), b.triggers.begin(), b.triggers.end());
    for (Collider::Impl* c : carried) {
        if (c->world) {
            detach(*c);
            attach(*c);
        } else {
            c->body = nullptr;
            c->childIndex = -1;
        }
    }
    b.holdRebuild = false;
    if (b.rb->getBroadphaseHandle()) world.removeRigidBody(b.rb.get());
    b.rb.reset();
    b.compound.reset();
    b.solids.clear();
    b.triggers.clear();
    b.home = nullptr;
}

void PhysicsWorld::Impl::addCollider(Collider::Impl& c) {
    if (c.home == this) std::erase(parked, &c);
    c.world = this;
    c.home = this;
    colliders.push_back(&c);
    attach(c);
}

void PhysicsWorld::Impl::removeCollider(Collider::Impl& c) {
    if (c.body && !c.body->world) {
        // Off with its body: it stays the body's, so both come back as they were.
        forget(c);
        if (c.object)
            broadphase.getOverlappingPairCache()->removeOverlappingPairsContainingProxy(
                c.object->getBroadphaseHandle(), &dispatcher);
    } else {
        detach(c);
    }
    std::erase(colliders, &c);
    c.world = nullptr;
    parked.push_back(&c);
}

void PhysicsWorld::Impl::release(Collider::Impl& c) {
    if (c.world) removeCollider(c);
    std::erase(parked, &c);
    if (c.body) leave(c);  // out of the compound before its shape goes
    if (c.object && c.object->getBroadphaseHandle()) world.removeCollisionObject(c.object.get());
    c.object.reset();
    c.shape.reset();
    c.home = nullptr;
}

namespace {

// Every object whose box overlaps one proxy's: the pairs a collider switched on again is in.
struct PairFinder : btBroadphaseAabbCallback {
    PairFinder(btBroadphaseProxy* p, btOverlappingPairCache& c) : self(p), cache(c) {}
    bool process(const btBroadphaseProxy* other) override {
        if (other != self) cache.addOverlappingPair(self, const_cast<btBroadphaseProxy*>(other));
        return true;
    }
    btBroadphaseProxy* self;
    btOverlappingPairCache& cache;
};

}  // namespace

void PhysicsWorld::Impl::addPairsOf(btCollisionObject& o) {
    btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    // The broadphase only looks for pairs when a box moves: one that stayed put is asked here.
    PairFinder finder(proxy, *broadphase.getOverlappingPairCache());
    broadphase.aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, finder);
}

btTransform PhysicsWorld::Impl::poseFromScene(const Collider::Impl& c) const {
    const Transform& tr = c.gameObject().transform();
    return btTransform(toBt(tr.rotation()),
                       toBt(tr.localToWorldMatrix().multiplyPoint3x4(c.center)));
}

void PhysicsWorld::Impl::attach(Collider::Impl& c) {
    GameObject& go = c.gameObject();
    c.id = nextId++;
    c.layer = go.layer();
    c.trigger = c.owner.isTrigger();
    c.seen.take(go.transform());
    c.scale = go.transform().lossyScale();
    const btCollisionShape* oldShape = c.shape.get();
    physics::buildShape(c);
    const btTransform pose = poseFromScene(c);
    Rigidbody::Impl* target = bodyFor(go);
    // A body that kept it while both were off: it waits for one still off (the next sync moves
    // it on if the body stays off), and goes back into its compound unless its shape changed.
    Rigidbody::Impl* kept = c.body;
    if (kept && !kept->world) target = kept;
    if (kept) {
        const bool solid =
            std::find(kept->solids.begin(), kept->solids.end(), &c) != kept->solids.end();
        const bool same = solid ? !c.trigger && c.shape.get() == oldShape : c.trigger;
        if (target != kept || !same) {
            leave(c);
            kept = nullptr;
        }
    }
    c.body = target;
    c.local = c.body ? c.body->rb->getWorldTransform().inverse() * pose : pose;
    if (c.body && !c.trigger) {
        // Part of the body's compound now: an object of its own from before goes.
        if (c.object) {
            world.removeCollisionObject(c.object.get());
            c.object.reset();
        }
        if (kept) {
            kept->compound->updateChildTransform(c.childIndex, c.local);
            if (kept->world) {
                // The body looked for its pairs without this collider's layer.
                world.updateSingleAabb(kept->rb.get());
                addPairsOf(*kept->rb);
            }
            return;
        }
        c.body->solids.push_back(&c);
        rebuildBody(*c.body);
        return;
    }
    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setUserIndex(physics::kColliderObject);
        c.object->setUserPointer(&c);
    }
    c.object->setCollisionShape(c.shape.get());
    c.object->setWorldTransform(pose);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object->setCollisionFlags(flags);
    c.object->forceActivationState(ISLAND_SLEEPING);
    if (btBroadphaseProxy* proxy = c.object->getBroadphaseHandle()) {
        // Bullet moves a static box it is handed into its moving set, even an unchanged one.
        btVector3 lo, hi;
        c.shape->getAabb(pose, lo, hi);
        const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold,
                               gContactBreakingThreshold);
        if (lo - margin != proxy->m_aabbMin || hi + margin != proxy->m_aabbMax)
            world.updateSingleAabb(c.object.get());
        addPairsOf(*c.object);
    } else {
        world.addCollisionObject(c.object.get());
    }
    if (c.body && !kept) c.body->triggers.push_back(&c);
}

// The collider takes part in nothing until attached again, and keeps its Bullet objects.
void PhysicsWorld::Impl::detach(Collider::Impl& c) {
    forget(c);
    if (c.object) {
        // It stays in Bullet's world, where the filters see it as switched off; its pairs go.
        broadphase.getOverlappingPairCache()->removeOverlappingPairsContainingProxy(
            c.object->getBroadphaseHandle(), &dispatcher);
        if (c.body) std::erase(c.body->triggers, &c);
    } else if (c.body) {
        std::erase(c.body->solids, &c);
        c.childIndex = -1;
        rebuildBody(*c.body);
    }
    c.body = nullptr;
}

void PhysicsWorld::Impl::leave(Collider::Impl& c) {
    Rigidbody::Impl& b = *c.body;
    c.body = nullptr;
    if (std::erase(b.triggers, &c) > 0) return;
    std::erase(b.solids, &c);
    c.childIndex = -1;
    rebuildBody(b);
}

void PhysicsWorld::Impl::rebuildBody(Rigidbody::Impl& b) {
    if (!b.rb) return;
    if (b.holdRebuild) {
        b.rebuildHeld = true;
        return;
    }
    b.rebuildHeld = false;
    // Switched off, the body stays in Bullet's world, meeting nothing: its compound changes in
    // place, and switching it on boxes it again.
    const bool off = !b.world;
    if (!off && b.rb->getBroadphaseHandle()) world.removeRigidBody(b.rb.get());
    while (b.compound->getNumChildShapes() > 0)
        b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    for (size_t i = 0; i < b.solids.size(); ++i) {
        b.solids[i]->childIndex = static_cast<int>(i);
        b.compound->addChildShape(b.solids[i]->local, b.solids[i]->shape.get());
    }
    if (b.solids.empty()) b.compound->addChildShape(btTransform::getIdentity(), &placeholder);
    b.rb->setCollisionShape(b.compound.get());
    applyMassAndFactors(b);
    if (off) return;
    world.addRigidBody(b.rb.get());
    b.rb->forceActivationState(DISABLE_DEACTIVATION);
}

void PhysicsWorld::Impl::applyMassAndFactors(Rigidbody::Impl& b) {
    const int flags = b.rb->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT |
                                                    btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.motion == Motion::Dynamic) {
        const float mass = b.owner.mass();
        btVector3 inertia(0, 0, 0);
        b.compound->calculateLocalInertia(mass, inertia);
        b.rb->setMassProps(mass, inertia);
        b.rb->setCollisionFlags(flags);
    } else {
        // Nothing pushes it; Bullet moves it as a kinematic body along the path we give it.
        b.rb->setMassProps(0, btVector3(0, 0, 0));
        b.rb->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    b.rb->setLinearFactor(linearFactor(b.owner.constraints()));
    b.rb->setAngularFactor(angularFactor(b.owner.constraints()));
    b.rb->updateInertiaTensor();
    if (!b.world) holdStill(*b.rb);
}
}  // namespace engine
