// Raycasts: Bullet's broadphase finds the candidates, the shapes are intersected exactly here
// (boxes, spheres and capsules have closed forms), which also tells whether the ray starts
// inside a collider.
#include <algorithm>
#include <cmath>

#include "engine/physics/BulletBackend.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"

namespace engine {

using physics::fromBt;
using physics::ShapeKind;
using physics::toBt;

namespace {

// Longer rays gain nothing and would overflow the broadphase arithmetic.
constexpr float kLongestRay = 1e6f;

// Ray against a sphere the origin is outside of; t of the entry point.
bool raySphere(const btVector3& o, const btVector3& d, const btVector3& center, btScalar r,
               btScalar& t) {
    // With d of length 1, points on the sphere satisfy t * t + 2 * b * t + c = 0, and b is
    // negative while the centre lies ahead. From (0, 0, -5) along +Z at a unit sphere around the
    // origin, b = -5, c = 24, disc = 1 and t = 4.
    const btVector3 oc = o - center;
    const btScalar b = oc.dot(d);
    const btScalar c = oc.length2() - r * r;
    if (b > 0 && c > 0) return false;
    const btScalar disc = b * b - c;
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    return t >= 0;
}

// o and d in the shape's frame; false when there is no hit or the origin is inside.
bool intersect(const Collider::Impl& c, const btVector3& o, const btVector3& d, btScalar& t,
               btVector3& n) {
    switch (c.kind) {
        case ShapeKind::Box: {
            // Slab test: near is the latest entry and far the earliest exit over the axes, and the
            // ray is in the box only between the two. With half extents of 1, a start at x = -3
            // and direction +X, the X slab gives 2 and 4, so t = 2 with normal -X.
            btScalar near = -BT_LARGE_FLOAT;
            btScalar far = BT_LARGE_FLOAT;
            int axis = -1;
            btScalar sign = 0;
            for (int i = 0; i < 3; ++i) {
                const btScalar h = c.half[i];
                // Treated as parallel to this pair of faces, which avoids dividing by almost zero:
                // a start outside the slab misses, otherwise the axis sets no limit.
                if (std::fabs(d[i]) < 1e-12f) {
                    if (o[i] < -h || o[i] > h) return false;
                    continue;
                }
                btScalar t1 = (-h - o[i]) / d[i];
                btScalar t2 = (h - o[i]) / d[i];
                // The ray enters through the face at -h, whose normal is negative, unless d[i] is
                // negative; then t1 and t2 come out swapped and the entry is the face at +h.
                btScalar s = -1;
                if (t1 > t2) {
                    std::swap(t1, t2);
                    s = 1;
                }
                if (t1 > near) {
                    near = t1;
                    axis = i;
                    sign = s;
                }
                far = std::min(far, t2);
                if (near > far) return false;
            }
            if (axis < 0 || near < 0) return false;  // inside, or behind
            t = near;
            n.setZero();
            n[axis] = sign;
            return true;
        }
        case ShapeKind::Sphere: {
            // A start inside is no hit, as for the box.
            if (o.length2() < c.radius * c.radius) return false;
            if (!raySphere(o, d, btVector3(0, 0, 0), c.radius, t)) return false;
            n = (o + d * t) / c.radius;
            return true;
        }
        case ShapeKind::Capsule: {
            const int a = c.axis;
            const btScalar s = c.segmentHalf;
            const btScalar r = c.radius;
            btVector3 onAxis(0, 0, 0);
            // The point of the core segment nearest to the origin; closer to it than r means the
            // ray starts inside the capsule.
            onAxis[a] = std::clamp<btScalar>(o[a], -s, s);
            if ((o - onAxis).length2() < r * r) return false;
            bool found = false;
            btScalar best = BT_LARGE_FLOAT;
            // The side, a cylinder cut at the cap centres.
            btVector3 op = o;
            btVector3 dp = d;
            // Without the axis component the side becomes a circle in a plane. dp is then no
            // longer of length 1, so the quadratic keeps its factor qa, but ts still counts along
            // the full ray.
            op[a] = 0;
            dp[a] = 0;
            const btScalar qa = dp.length2();
            // A ray along the axis cannot cross the side and can only hit a cap.
            if (qa > 1e-12f) {
                const btScalar qb = op.dot(dp);
                const btScalar qc = op.length2() - r * r;
                const btScalar disc = qb * qb - qa * qc;
                if (disc >= 0) {
                    const btScalar ts = (-qb - std::sqrt(disc)) / qa;
                    const btScalar along = o[a] + ts * d[a];
                    if (ts >= 0 && along >= -s && along <= s) {
                        best = ts;
                        found = true;
                        n = (op + dp * ts) / r;
                    }
                }
            }
            // Whole spheres are tested. Their inner halves need no exclusion: a ray from outside
            // reaches them only after crossing the side or the other cap, which gives a smaller t.
            for (btScalar end : {-s, s}) {
                btVector3 cap(0, 0, 0);
                cap[a] = end;
                btScalar tc;
                if (raySphere(o, d, cap, r, tc) && tc < best) {
                    best = tc;
                    found = true;
                    n = (o + d * tc - cap) / r;
                }
            }
            t = best;
            return found;
        }
    }
    return false;
}

// Receives the broadphase candidates and keeps the nearest exact hit in best, hit and normal.
// Candidates are not assumed to come in order of distance, so every one is tested.
struct RayQuery : btBroadphaseRayCallback {
    RayQuery(const btVector3& o, const btVector3& d, btScalar length, uint32_t layerMask)
        : origin(o), direction(d), best(length), mask(layerMask) {
        // Bullet's tree traversal reads these inherited fields, so they must be filled before
        // rayTest. A zero component gets a huge inverse instead of a division by zero.
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = d[i] == 0 ? BT_LARGE_FLOAT : 1 / d[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = length;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // The user index tells what type the user pointer has, so it must be checked before the
        // cast. A body brings all its solid colliders, the other kind just one.
        switch (o->getUserIndex()) {
            case physics::kBodyObject: {
                const auto* b = static_cast<const Rigidbody::Impl*>(o->getUserPointer());
                if (!b->world) break;  // switched off
                for (const Collider::Impl* c : b->solids)
                    test(*c);
                break;
            }
            case physics::kColliderObject:
                test(*static_cast<const Collider::Impl*>(o->getUserPointer()));
                break;
            default:
                break;
        }
        return true;
    }

    void test(const Collider::Impl& c) {
        // Bit n of the mask admits layer n: a mask of 5 lets layers 0 and 2 through.
        if (!c.world || ((mask >> c.layer) & 1u) == 0) return;
        const btTransform pose = c.worldPose();
        const btMatrix3x3& basis = pose.getBasis();
        // The ray moves into the collider's frame, where the transpose of a rotation is its
        // inverse. Nothing is scaled, so t stays a world distance and can be compared between
        // colliders.
        const btVector3 o = pose.invXform(origin);
        const btVector3 d = basis.transpose() * direction;
        btScalar t;
        btVector3 n;
        // best starts as the ray's reach, so this also drops hits beyond the maximum distance.
        if (!intersect(c, o, d, t, n) || t > best) return;
        best = t;
        hit = &c;
        normal = basis * n;
    }

    btVector3 origin;
    btVector3 direction;
    btScalar best;
    uint32_t mask;
    const Collider::Impl* hit = nullptr;
    btVector3 normal{0, 0, 0};
};

}  // namespace

bool PhysicsWorld::Impl::raycast(const Tessel::Vector3G& origin, const Tessel::Vector3G& direction,
                                 float maxDistance, int layerMask, RaycastHit* out) {
    const float length = direction.magnitude();
    // Written as negations so that NaN is refused too; a zero direction could not be normalised.
    if (!(length > 0) || !(maxDistance > 0)) return false;
    sync();
    // The broadphase picks candidates by these boxes, and an outdated one could hide a collider
    // from the ray. Clearing the flag spares the following raycasts the work.
    if (aabbsStale) {
        world.updateAabbs();
        aabbsStale = false;
    }
    const btVector3 from = toBt(origin);
    // At length 1, t is a distance: direction (0, 0, 10) with maxDistance 5 reaches 5 units, not
    // 50.
    const btVector3 d = toBt(direction / length);
    const btScalar reach = std::min(maxDistance, kLongestRay);
    RayQuery q(from, d, reach, static_cast<uint32_t>(layerMask));
    broadphase.rayTest(from, from + d * reach, q);
    if (!q.hit) return false;
    if (out) {
        out->point = fromBt(from + d * q.best);
        out->normal = fromBt(q.normal.normalized());
        out->distance = q.best;
        out->collider = &q.hit->owner;
    }
    return true;
}

// hit is written only when the result is true; after a miss it keeps its old contents.
bool PhysicsWorld::Raycast(const Tessel::Vector3G& origin, const Tessel::Vector3G& direction,
                           RaycastHit& hit, float maxDistance, int layerMask) const {
    return impl_->raycast(origin, direction, maxDistance, layerMask, &hit);
}

bool PhysicsWorld::Raycast(const Tessel::Vector3G& origin, const Tessel::Vector3G& direction,
                           float maxDistance, int layerMask) const {
    return impl_->raycast(origin, direction, maxDistance, layerMask, nullptr);
}

}  // namespace engine
