// Continuous collision: a fast body's shapes swept along its step.
#include <algorithm>
#include <cmath>

#include "engine/app/Engine.h"
#include "engine/physics/BulletBackend.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"

namespace engine {

using physics::Motion;
using physics::Side;

namespace {

// A continuous body is pushed this far into what it hit, so that the next step's narrowphase
// finds the contact and the solver stops it.
constexpr float kSweepPenetration = 0.02f;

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
}  // namespace engine
