#include <algorithm>
#include <cmath>

#include "engine/app/Engine.h"
#include "engine/physics/BulletBackend.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"

namespace engine {

using physics::absolute;
using physics::ContactRecord;
using physics::fromBt;
using physics::Motion;
using physics::PendingEvent;
using physics::Side;
using physics::toBt;
using physics::TriggerRecord;
using Tessel::Vector3G;

namespace {

// A continuous body is pushed this far into what it hit, so that the next step's narrowphase
// finds the contact and the solver stops it.
constexpr float kSweepPenetration = 0.02f;

// Layers of two compound children (or a child and a whole object) that ignore each other.
bool childPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    const auto* a = static_cast<const Collider::Impl*>(s0->getUserPointer());
    const auto* b = static_cast<const Collider::Impl*>(s1->getUserPointer());
    if (!a || !b || !a->world) return true;
    return ((a->world->matrix[a->layer] >> b->layer) & 1u) != 0;
}

// A body, or a static collider's object: what enters a trigger.
uint64_t entityOf(const Collider::Impl& c) {
    if (c.body) return c.body->id;
    const Handle h = c.gameObject().handle();
    return (static_cast<uint64_t>(h.index) << 32) | h.generation;
}

btVector3 linearFactor(uint32_t k) {
    namespace RC = RigidbodyConstraints;
    return {(k & RC::FreezePositionX) ? 0.f : 1.f, (k & RC::FreezePositionY) ? 0.f : 1.f,
            (k & RC::FreezePositionZ) ? 0.f : 1.f};
}

btVector3 angularFactor(uint32_t k) {
    namespace RC = RigidbodyConstraints;
    return {(k & RC::FreezeRotationX) ? 0.f : 1.f, (k & RC::FreezeRotationY) ? 0.f : 1.f,
            (k & RC::FreezeRotationZ) ? 0.f : 1.f};
}

bool nearlySame(const btTransform& a, const btTransform& b) {
    constexpr btScalar eps = 1e-5f;
    if ((a.getOrigin() - b.getOrigin()).length2() > eps * eps) return false;
    for (int i = 0; i < 3; ++i) {
        if ((a.getBasis()[i] - b.getBasis()[i]).length2() > eps * eps) return false;
    }
    return true;
}

bool exactlySame(const btTransform& a, const btTransform& b) {
    return a.getOrigin() == b.getOrigin() && a.getBasis()[0] == b.getBasis()[0] &&
           a.getBasis()[1] == b.getBasis()[1] && a.getBasis()[2] == b.getBasis()[2];
}

// Components of a live, active object; each call re-checks, since callbacks change things.
template <class F>
void deliverTo(GameObject* o, F&& f) {
    if (!o || o->isDestroyed() || !o->activeInHierarchy()) return;
    for (size_t i = 0; i < o->componentCount(); ++i) {
        Component* c = o->component(i);
        if (c && c->isActiveAndEnabled()) f(*c);
    }
}

bool registered(const Collider& c, uint32_t id) {
    return c.impl()->world && c.impl()->id == id;
}

// The collider's object and, when the collider sits on a child, the body's object too.
template <class F>
void deliverSide(Collider* c, Rigidbody* body, F&& f) {
    GameObject* o = &c->gameObject();
    deliverTo(o, f);
    if (body && &body->gameObject() != o) deliverTo(&body->gameObject(), f);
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
            if (b->solids.empty()) return false;
            out = Side{};
            out.body = b;
            out.object = &b->gameObject();
            for (const Collider::Impl* c : b->solids) {
                out.layers |= 1u << c->layer;
                out.collides |= b->world->matrix[c->layer];
            }
            return true;
        }
        case kColliderObject: {
            const auto* c = static_cast<const Collider::Impl*>(o->getUserPointer());
            if (!c->world) return false;  // switched off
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
}

PhysicsWorld::Impl::~Impl() {
    // Components outlive the world only when the engine goes down oddly; let them go quietly.
    for (Rigidbody::Impl* b : bodies) {
        if (b->rb) world.removeRigidBody(b->rb.get());
        b->rb.reset();
        b->compound.reset();
        b->solids.clear();
        b->triggers.clear();
        b->world = nullptr;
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

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine), impl_(std::make_unique<Impl>(*this, layers_)) {}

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
    if (!body.impl()->world) impl_->addBody(*body.impl());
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
    b.world = this;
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
    bodies.push_back(&b);
    const GameObject* key = &b.gameObject();
    auto at = std::lower_bound(
        bodyObjects.begin(), bodyObjects.end(), key,
        [](const auto& e, const GameObject* k) { return std::less<>()(e.first, k); });
    bodyObjects.insert(at, {key, &b});

    // Colliders below the object now move with this body.
    b.holdRebuild = true;
    for (Collider::Impl* c : colliders) {
        if (bodyFor(c->gameObject()) != c->body) {
            detach(*c);
            attach(*c);
        }
    }
    b.holdRebuild = false;
    rebuildBody(b);
}

void PhysicsWorld::Impl::removeBody(Rigidbody::Impl& b) {
    if (b.motion != Motion::Infinite) {
        b.velocity = fromBt(b.rb->getLinearVelocity());
        b.angularVelocity = fromBt(b.rb->getAngularVelocity());
    }
    std::erase_if(bodyObjects, [&b](const auto& e) { return e.second == &b; });
    if (b.rb->getBroadphaseHandle()) world.removeRigidBody(b.rb.get());
    b.holdRebuild = true;
    std::vector<Collider::Impl*> carried = b.solids;
    carried.insert(carried.end(), b.triggers.begin(), b.triggers.end());
    for (Collider::Impl* c : carried) {
        detach(*c);
        attach(*c);
    }
    b.holdRebuild = false;
    std::erase(bodies, &b);
    b.rb.reset();
    b.compound.reset();
    b.solids.clear();
    b.triggers.clear();
    b.hasMovePosition = b.hasMoveRotation = false;
    b.world = nullptr;
}

void PhysicsWorld::Impl::addCollider(Collider::Impl& c) {
    if (c.home == this) std::erase(parked, &c);
    c.world = this;
    c.home = this;
    colliders.push_back(&c);
    attach(c);
}

void PhysicsWorld::Impl::removeCollider(Collider::Impl& c) {
    detach(c);
    std::erase(colliders, &c);
    c.world = nullptr;
    parked.push_back(&c);
}

void PhysicsWorld::Impl::release(Collider::Impl& c) {
    if (c.world) removeCollider(c);
    std::erase(parked, &c);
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
    physics::buildShape(c);
    const btTransform pose = poseFromScene(c);
    c.body = bodyFor(go);
    c.local = c.body ? c.body->rb->getWorldTransform().inverse() * pose : pose;
    if (c.body && !c.trigger) {
        // Part of the body's compound now: an object of its own from before goes.
        if (c.object) {
            world.removeCollisionObject(c.object.get());
            c.object.reset();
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
    if (c.body) c.body->triggers.push_back(&c);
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

void PhysicsWorld::Impl::rebuildBody(Rigidbody::Impl& b) {
    if (b.holdRebuild || !b.rb) return;
    if (b.rb->getBroadphaseHandle()) world.removeRigidBody(b.rb.get());
    while (b.compound->getNumChildShapes() > 0)
        b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    for (size_t i = 0; i < b.solids.size(); ++i) {
        b.solids[i]->childIndex = static_cast<int>(i);
        b.compound->addChildShape(b.solids[i]->local, b.solids[i]->shape.get());
    }
    if (b.solids.empty()) b.compound->addChildShape(btTransform::getIdentity(), &placeholder);
    b.rb->setCollisionShape(b.compound.get());
    applyMassAndFactors(b);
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
}

void PhysicsWorld::Impl::forget(Collider::Impl& c) {
    std::erase_if(contacts, [&c](const ContactRecord& r) { return r.a == &c || r.b == &c; });
    for (size_t i = 0; i < inside.size();) {
        TriggerRecord& r = inside[i];
        bool keep = r.trigger != &c;
        if (keep && r.other == &c) {
            // Still inside through another collider of the same body: the record stays.
            keep = false;
            for (const TriggerRecord& o : overlaps) {
                if (o.triggerId == r.triggerId && o.entity == r.entity && o.other != &c) {
                    r.other = o.other;
                    keep = true;
                    break;
                }
            }
        }
        if (keep) {
            ++i;
        } else {
            inside.erase(inside.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    std::erase_if(overlaps,
                  [&c](const TriggerRecord& r) { return r.trigger == &c || r.other == &c; });
}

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
    for (Rigidbody::Impl* b : bodies) {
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

namespace {

// Everything a collider's shape meets on its way through one step.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    SweepCallback(Collider::Impl& c, const btVector3& m, btScalar depth,
                  std::vector<physics::SweepHit>& out)
        : self(physics::sideOf(c)), swept(c), motion(m), minDepth(depth), hits(out) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        Side other;
        if (!physics::sideOf(static_cast<const btCollisionObject*>(proxy->m_clientObject), other))
            return false;
        return physics::sidesMeet(self, other);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider::Impl* c = physics::colliderAt(r.m_hitCollisionObject, child);
        if (!c || !physics::sidesMeet(self, physics::sideOf(*c))) return m_closestHitFraction;
        if (c->trigger || swept.trigger) {
            hits.push_back({&swept, c, r.m_hitFraction});
            return m_closestHitFraction;
        }
        // Grazing or resting contacts (whose normals, found at the start, are rough) are the
        // discrete step's business; only a deep move into the other can skip it.
        if (r.m_hitNormalLocal.dot(motion) > -minDepth) return m_closestHitFraction;
        if (r.m_hitFraction < m_closestHitFraction) {
            solid = c;
            m_closestHitFraction = r.m_hitFraction;
            point = r.m_hitPointLocal;
            normal = r.m_hitNormalLocal;
        }
        return m_closestHitFraction;
    }

    Side self;
    Collider::Impl& swept;
    btVector3 motion;
    btScalar minDepth;
    std::vector<physics::SweepHit>& hits;
    Collider::Impl* solid = nullptr;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
};

}  // namespace

void PhysicsWorld::Impl::sweep(Rigidbody::Impl& b) {
    btRigidBody& rb = *b.rb;
    const btTransform to = rb.getWorldTransform();
    const btVector3 motion = to.getOrigin() - b.stepStart.getOrigin();
    const btScalar length = motion.length();
    // Moves shorter than half the body's thinnest half extent cannot skip anything.
    float thinnest = 1e30f;
    for (const Collider::Impl* c : b.solids)
        thinnest = std::min(thinnest, c->smallestHalfExtent());
    for (const Collider::Impl* c : b.triggers)
        thinnest = std::min(thinnest, c->smallestHalfExtent());
    if (thinnest > 1e29f || length < 0.5f * thinnest) return;

    const btTransform from(to.getBasis(), b.stepStart.getOrigin());
    sweepHits.clear();
    btScalar first = 1;
    Collider::Impl* self = nullptr;
    Collider::Impl* other = nullptr;
    btVector3 point(0, 0, 0);
    btVector3 normal(0, 0, 0);
    auto cast = [&](Collider::Impl& c) {
        SweepCallback cb(c, motion, 0.5f * thinnest, sweepHits);
        world.convexSweepTest(c.shape.get(), from * c.local, to * c.local, cb);
        if (cb.solid && cb.m_closestHitFraction < first) {
            first = cb.m_closestHitFraction;
            self = &c;
            other = cb.solid;
            point = cb.point;
            normal = cb.normal;
        }
    };
    for (Collider::Impl* c : b.solids)
        cast(*c);
    for (Collider::Impl* c : b.triggers)
        cast(*c);

    const bool stops = self && b.motion == Motion::Dynamic;
    const btScalar reach = stops ? first : 1;
    for (const physics::SweepHit& h : sweepHits) {
        if (h.fraction <= reach) addOverlap(h.swept, h.other);
    }
    if (!stops) return;
    const btScalar f = std::min<btScalar>(1, first + kSweepPenetration / length);
    btTransform clamped(to.getBasis(), b.stepStart.getOrigin() + motion * f);
    rb.setWorldTransform(clamped);
    rb.setInterpolationWorldTransform(clamped);
    world.updateSingleAabb(&rb);
    addContact(self, other, point, normal);
}

// ---- contacts and triggers -------------------------------------------------------------------

void PhysicsWorld::Impl::addContact(Collider::Impl* a, Collider::Impl* b, const btVector3& point,
                                    const btVector3& normalTowardsA) {
    ContactRecord r;
    Vector3G n = fromBt(normalTowardsA);
    if (a->id > b->id) {
        std::swap(a, b);
        n = -n;
    }
    r.idA = a->id;
    r.idB = b->id;
    r.a = a;
    r.b = b;
    r.point = fromBt(point);
    r.normal = n;
    r.velocityA = a->body ? a->body->stepVelocity : Vector3G::zero;
    r.velocityB = b->body ? b->body->stepVelocity : Vector3G::zero;
    contactsNow.push_back(r);
}

void PhysicsWorld::Impl::addOverlap(Collider::Impl* x, Collider::Impl* y) {
    Collider::Impl* t;
    if (x->trigger && y->trigger) {
        // Two triggers: the one that stays put is entered by the body carrying the other.
        if ((x->body != nullptr) != (y->body != nullptr)) {
            t = x->body ? y : x;
        } else {
            t = x->id < y->id ? x : y;
        }
    } else {
        t = x->trigger ? x : y;
    }
    Collider::Impl* o = t == x ? y : x;
    overlapsNow.push_back({t->id, entityOf(*o), t, o});
}

void PhysicsWorld::Impl::collect() {
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        int k = 0;
        while (k < n && m->getContactPoint(k).getDistance() > physics::kContactOffset)
            ++k;
        if (k == n) continue;
        const btManifoldPoint& p = m->getContactPoint(k);
        Collider::Impl* a = physics::colliderAt(m->getBody0(), p.m_index0);
        Collider::Impl* b = physics::colliderAt(m->getBody1(), p.m_index1);
        if (!a || !b || a == b) continue;
        if (!physics::sidesMeet(physics::sideOf(*a), physics::sideOf(*b))) continue;
        if (a->trigger || b->trigger) {
            addOverlap(a, b);
        } else {
            // Bullet's normal points from body 1 towards body 0.
            addContact(a, b, (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f,
                       p.m_normalWorldOnB);
        }
    }

    auto contactKey = [](const ContactRecord& r) { return std::pair(r.idA, r.idB); };
    std::sort(contactsNow.begin(), contactsNow.end(),
              [&](const ContactRecord& x, const ContactRecord& y) {
                  return contactKey(x) < contactKey(y);
              });
    contactsNow.erase(std::unique(contactsNow.begin(), contactsNow.end(),
                                  [&](const ContactRecord& x, const ContactRecord& y) {
                                      return contactKey(x) == contactKey(y);
                                  }),
                      contactsNow.end());
    auto insideKey = [](const TriggerRecord& r) { return std::pair(r.triggerId, r.entity); };
    std::sort(overlapsNow.begin(), overlapsNow.end(),
              [&](const TriggerRecord& x, const TriggerRecord& y) {
                  if (insideKey(x) != insideKey(y)) return insideKey(x) < insideKey(y);
                  return x.other->id < y.other->id;
              });
    overlapsNow.erase(std::unique(overlapsNow.begin(), overlapsNow.end(),
                                  [](const TriggerRecord& x, const TriggerRecord& y) {
                                      return x.trigger == y.trigger && x.other == y.other;
                                  }),
                      overlapsNow.end());
    insideNow.clear();
    for (const TriggerRecord& r : overlapsNow) {
        if (insideNow.empty() || insideKey(insideNow.back()) != insideKey(r))
            insideNow.push_back(r);
    }

    // Both lists are sorted: walk them side by side.
    events.clear();
    {
        size_t j = 0;
        for (const ContactRecord& r : contactsNow) {
            while (j < contacts.size() && contactKey(contacts[j]) < contactKey(r))
                ++j;
            if (j < contacts.size() && contactKey(contacts[j]) == contactKey(r)) continue;
            PendingEvent e;
            e.kind = PendingEvent::Contact;
            e.a = &r.a->owner;
            e.b = &r.b->owner;
            e.idA = r.a->id;
            e.idB = r.b->id;
            e.bodyA = r.a->body ? &r.a->body->owner : nullptr;
            e.bodyB = r.b->body ? &r.b->body->owner : nullptr;
            e.point = r.point;
            e.normal = r.normal;
            e.velocityA = r.velocityA;
            e.velocityB = r.velocityB;
            events.push_back(e);
        }
    }
    auto triggerEvent = [this](PendingEvent::Kind kind, const TriggerRecord& r) {
        PendingEvent e;
        e.kind = kind;
        e.a = &r.trigger->owner;
        e.b = &r.other->owner;
        e.idA = r.trigger->id;
        e.idB = r.other->id;
        e.bodyA = r.trigger->body ? &r.trigger->body->owner : nullptr;
        e.bodyB = r.other->body ? &r.other->body->owner : nullptr;
        events.push_back(e);
    };
    {
        size_t i = 0;
        size_t j = 0;
        while (i < inside.size() || j < insideNow.size()) {
            if (j == insideNow.size() ||
                (i < inside.size() && insideKey(inside[i]) < insideKey(insideNow[j]))) {
                triggerEvent(PendingEvent::Exit, inside[i++]);
            } else if (i == inside.size() || insideKey(insideNow[j]) < insideKey(inside[i])) {
                triggerEvent(PendingEvent::Enter, insideNow[j++]);
            } else {
                ++i;
                ++j;
            }
        }
    }
    contacts.swap(contactsNow);
    inside.swap(insideNow);
    overlaps.swap(overlapsNow);
}

void PhysicsWorld::Impl::deliver() {
    for (size_t i = 0; i < events.size(); ++i) {
        const PendingEvent e = events[i];
        // A collider switched off by an earlier callback takes no part in later events: it
        // will never send the exit that would balance an enter. Both sides of one event are
        // still told, whatever the first side's callbacks do.
        if (!registered(*e.a, e.idA) || !registered(*e.b, e.idB)) continue;
        switch (e.kind) {
            case PendingEvent::Contact: {
                Collision onA;
                onA.collider = e.b;
                onA.rigidbody = e.bodyB;
                onA.gameObject = &e.b->gameObject();
                onA.contact = {e.point, e.normal, e.a, e.b};
                onA.relativeVelocity = e.velocityB - e.velocityA;
                deliverSide(e.a, e.bodyA, [&](Component& c) { c.onCollisionEnter(onA); });
                Collision onB;
                onB.collider = e.a;
                onB.rigidbody = e.bodyA;
                onB.gameObject = &e.a->gameObject();
                onB.contact = {e.point, -e.normal, e.b, e.a};
                onB.relativeVelocity = e.velocityA - e.velocityB;
                deliverSide(e.b, e.bodyB, [&](Component& c) { c.onCollisionEnter(onB); });
                break;
            }
            case PendingEvent::Enter:
                deliverSide(e.a, e.bodyA, [&](Component& c) { c.onTriggerEnter(*e.b); });
                deliverSide(e.b, e.bodyB, [&](Component& c) { c.onTriggerEnter(*e.a); });
                break;
            case PendingEvent::Exit:
                deliverSide(e.a, e.bodyA, [&](Component& c) { c.onTriggerExit(*e.b); });
                deliverSide(e.b, e.bodyB, [&](Component& c) { c.onTriggerExit(*e.a); });
                break;
        }
    }
    events.clear();
}

}  // namespace engine
