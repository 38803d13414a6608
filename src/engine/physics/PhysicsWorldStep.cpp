// The step, and keeping Bullet and the scene in step with each other around it.
#include <algorithm>
#include <cmath>

#include "engine/app/Engine.h"
#include "engine/physics/BulletBackend.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"

namespace engine {

using physics::absolute;
using physics::angularFactor;
using physics::fromBt;
using physics::linearFactor;
using physics::Motion;
using physics::nearlySame;
using physics::toBt;
using Tessel::Vector3G;

namespace {

bool exactlySame(const btTransform& a, const btTransform& b) {
    return a.getOrigin() == b.getOrigin() && a.getBasis()[0] == b.getBasis()[0] &&
           a.getBasis()[1] == b.getBasis()[1] && a.getBasis()[2] == b.getBasis()[2];
}

}  // namespace

// ---- keeping up with the scene ---------------------------------------------------------------

void PhysicsWorld::Impl::refreshProxy(btCollisionObject* o) {
    if (o && o->getBroadphaseHandle()) world.refreshBroadphaseProxy(o);
}

void PhysicsWorld::Impl::syncLayers() {
    if (layers.revision() == layersRevision) return;
    layersRevision = layers.revision();
    bool changed = false;
    for (int i = 0; i < Layers::kCount; ++i) {
        const uint32_t m = layers.collisionMask(i);
        if (m != matrix[i]) {
            matrix[i] = m;
            changed = true;
        }
    }
    if (!changed) return;
    for (Rigidbody::Impl* b : bodies)
        refreshProxy(b->rb.get());
    for (Collider::Impl* c : colliders)
        refreshProxy(c->object.get());
}

void PhysicsWorld::Impl::sync() {
    syncLayers();
    for (size_t i = 0; i < bodies.size(); ++i) {
        Rigidbody::Impl* b = bodies[i];
        if (b->keptOff) dropOff(*b);
        const Transform& tr = b->gameObject().transform();
        if (b->seen.matches(tr)) continue;
        b->seen.take(tr);
        // Code placed the object after any move it asked for: the object wins.
        if (b->movePending()) b->hasMovePosition = b->hasMoveRotation = false;
        teleport(*b, btTransform(toBt(tr.rotation()), toBt(tr.position())));
    }
    for (size_t i = 0; i < colliders.size(); ++i) {
        Collider::Impl& c = *colliders[i];
        GameObject& go = c.gameObject();
        if (bodyFor(go) != c.body) {
            detach(c);
            attach(c);
            continue;
        }
        if (go.layer() != c.layer) {
            c.layer = go.layer();
            refreshProxy(c.object ? c.object.get() : c.body->rb.get());
        }
        if (c.body && c.body->collidersSeen && &go == &c.body->gameObject()) continue;
        if (c.seen.matches(go.transform())) continue;
        c.seen.take(go.transform());
        place(c);
    }
}

void PhysicsWorld::Impl::setPose(Collider::Impl& c, const btTransform& pose) {
    c.object->setWorldTransform(pose);
    world.updateSingleAabb(c.object.get());
}

void PhysicsWorld::Impl::place(Collider::Impl& c) {
    const Vector3G s = c.gameObject().transform().lossyScale();
    if (!Vector3G::approximately(absolute(s), absolute(c.scale), 1e-5f)) {
        c.scale = s;
        api.colliderChanged(c.owner);
        return;
    }
    const btTransform pose = poseFromScene(c);
    if (!c.body) {
        c.local = pose;
        setPose(c, pose);
        return;
    }
    const btTransform local = c.body->rb->getWorldTransform().inverse() * pose;
    if (!nearlySame(local, c.local)) {
        c.local = local;
        if (!c.object) c.body->compound->updateChildTransform(c.childIndex, local);
    }
    if (c.object) setPose(c, pose);
}

void PhysicsWorld::Impl::teleport(Rigidbody::Impl& b, const btTransform& t) {
    b.collidersSeen = false;
    b.rb->setWorldTransform(t);
    // A jump, not a move: kinematic bodies get no velocity from it.
    b.rb->setInterpolationWorldTransform(t);
    if (b.rb->getBroadphaseHandle()) world.updateSingleAabb(b.rb.get());
    followBody(b);
}

void PhysicsWorld::Impl::moveBody(Rigidbody::Impl& b, const btTransform& t) {
    teleport(b, t);
    Transform& tr = b.gameObject().transform();
    tr.setPositionAndRotation(fromBt(t.getOrigin()), fromBt(t.getRotation()));
    b.seen.take(tr);
}

void PhysicsWorld::Impl::writeTransform(Rigidbody::Impl& b, const btTransform& t) {
    Transform& tr = b.gameObject().transform();
    tr.setPositionAndRotation(fromBt(t.getOrigin()), fromBt(t.getRotation()));
    b.seen.take(tr);
    // The colliders moved with the body, not against it.
    for (Collider::Impl* c : b.solids)
        c->seen.take(c->gameObject().transform());
    for (Collider::Impl* c : b.triggers)
        c->seen.take(c->gameObject().transform());
    b.collidersSeen = true;
}

void PhysicsWorld::Impl::showMove(Rigidbody::Impl& b) {
    writeTransform(b, b.pose());
}

void PhysicsWorld::Impl::applyMove(Rigidbody::Impl& b) {
    const btTransform t = b.pose();
    b.rb->setWorldTransform(t);
    // A jump, not a move. Bullet boxes the body again at the start of its step.
    b.rb->setInterpolationWorldTransform(t);
    followBody(b);
    b.hasMovePosition = b.hasMoveRotation = false;
}

void PhysicsWorld::Impl::followBody(Rigidbody::Impl& b) {
    const btTransform& t = b.rb->getWorldTransform();
    for (Collider::Impl* c : b.triggers)
        setPose(*c, t * c->local);
}

// ---- the step --------------------------------------------------------------------------------

void PhysicsWorld::step(float dt) {
    Impl& w = *impl_;
    if (!(dt > 0) || w.stepping) return;
    w.stepping = true;
    w.sync();
    w.holdParked();
    w.beforeStep(dt);
    w.world.stepSimulation(dt, 0, dt);
    w.aabbsStale = true;
    w.contactsNow.clear();
    w.overlapsNow.clear();
    w.afterStep(dt);
    w.collect();
    w.deliver();
    w.stepping = false;
}

// Bullet's broadphase moves a box left alone for two steps to its resting set, and moving it
// back when the body is switched on allocates. A switched-off body hands it its box unchanged
// once, as a moving one would, and its box then leaves the lists of moving boxes that the
// broadphase walks to find the resting ones: it stays with the moving boxes, untouched, until
// the body is switched on again (or let go) and unhold puts it back.
void PhysicsWorld::Impl::holdParked() {
    for (Rigidbody::Impl* b : parking) {
        auto* p = static_cast<btDbvtProxy*>(b->rb->getBroadphaseHandle());
        if (!p) continue;
        broadphase.setAabb(p, p->m_aabbMin, p->m_aabbMax, &dispatcher);
        btDbvtProxy*& head = broadphase.m_stageRoots[p->stage];
        if (p->links[0]) {
            p->links[0]->links[1] = p->links[1];
        } else {
            head = p->links[1];
        }
        if (p->links[1]) p->links[1]->links[0] = p->links[0];
        p->links[0] = p->links[1] = nullptr;
        b->boxHeld = true;
    }
    parking.clear();
}

void PhysicsWorld::Impl::unhold(Rigidbody::Impl& b) {
    std::erase(parking, &b);
    if (!b.boxHeld) return;
    b.boxHeld = false;
    auto* p = static_cast<btDbvtProxy*>(b.rb->getBroadphaseHandle());
    btDbvtProxy*& head = broadphase.m_stageRoots[p->stage];
    p->links[0] = nullptr;
    p->links[1] = head;
    if (head) head->links[0] = p;
    head = p;
}

void PhysicsWorld::Impl::beforeStep(float dt) {
    const btVector3 one(1, 1, 1);
    for (Rigidbody::Impl* b : bodies) {
        btRigidBody& rb = *b->rb;
        const Rigidbody& r = b->owner;
        if (b->movePending()) applyMove(*b);
        b->stepStart = rb.getWorldTransform();
        const btVector3 lf = linearFactor(r.constraints());
        const btVector3 af = angularFactor(r.constraints());
        const float linearDrag = 1 / (1 + r.drag() * dt);
        const float angularDrag = 1 / (1 + r.angularDrag() * dt);
        switch (b->motion) {
            case Motion::Dynamic: {
                const float m = r.mass();
                Vector3G dv =
                    b->force * (dt / m) + b->impulse / m + b->velocityChange + b->acceleration * dt;
                if (r.useGravity()) dv += gravity * dt;
                const btVector3 v = rb.getLinearVelocity();
                const btVector3 w = rb.getAngularVelocity();
                // Frozen axes keep their velocity aside, untouched, and do not move.
                b->frozenLinear = v * (one - lf);
                b->frozenAngular = w * (one - af);
                const btVector3 free = (v + toBt(dv)) * lf * linearDrag;
                rb.setLinearVelocity(free);
                rb.setAngularVelocity(w * af * angularDrag);
                b->stepVelocity = fromBt(free + b->frozenLinear);
                break;
            }
            case Motion::Infinite: {
                // Forces need a finite mass; velocity changes, accelerations and gravity do not.
                Vector3G dv = b->velocityChange + b->acceleration * dt;
                if (r.useGravity()) dv += gravity * dt;
                const btVector3 v = toBt(b->velocity);
                const btVector3 w = toBt(b->angularVelocity);
                const btVector3 free = (v + toBt(dv)) * lf * linearDrag;
                const btVector3 freeW = w * af * angularDrag;
                b->velocity = fromBt(free + v * (one - lf));
                b->angularVelocity = fromBt(freeW + w * (one - af));
                btTransform next;
                btTransformUtil::integrateTransform(rb.getWorldTransform(), free, freeW, dt, next);
                rb.setWorldTransform(next);
                b->stepVelocity = b->velocity;
                break;
            }
            case Motion::Kinematic: {
                btTransform next = rb.getWorldTransform();
                if (b->hasMovePosition) next.setOrigin(toBt(b->movePosition));
                if (b->hasMoveRotation) next.setRotation(toBt(b->moveRotation));
                rb.setWorldTransform(next);
                break;
            }
        }
        b->hasMovePosition = b->hasMoveRotation = false;
        b->force = b->impulse = b->velocityChange = b->acceleration = Vector3G::zero;
    }
}

void PhysicsWorld::Impl::afterStep(float /*dt*/) {
    bool sweeping = false;
    bool othersMoved = false;
    for (Rigidbody::Impl* b : bodies) {
        btRigidBody& rb = *b->rb;
        if (b->motion == Motion::Dynamic) {
            const uint32_t k = b->owner.constraints();
            rb.setLinearVelocity(rb.getLinearVelocity() * linearFactor(k) + b->frozenLinear);
            rb.setAngularVelocity(rb.getAngularVelocity() * angularFactor(k) + b->frozenAngular);
        } else if (b->motion == Motion::Kinematic) {
            b->stepVelocity = fromBt(rb.getLinearVelocity());
        }
        if (b->owner.continuousCollision()) {
            sweeping = true;
        } else if (!othersMoved) {
            othersMoved = !exactlySame(rb.getWorldTransform(), b->stepStart);
        }
    }
    if (sweeping) {
        // The sweeps query the broadphase: the swept bodies are boxed where the step left them.
        // Other bodies keep the boxes Bullet gave them for the step, which hold their predicted
        // motion.
        for (Rigidbody::Impl* b : bodies) {
            if (b->owner.continuousCollision()) world.updateSingleAabb(b->rb.get());
        }
        aabbsStale = othersMoved;
        for (Rigidbody::Impl* b : bodies) {
            if (b->owner.continuousCollision()) sweep(*b);
        }
    }
    for (Rigidbody::Impl* b : bodies) {
        if (exactlySame(b->rb->getWorldTransform(), b->stepStart)) continue;
        writeTransform(*b, b->rb->getWorldTransform());
        followBody(*b);
    }
}
}  // namespace engine
