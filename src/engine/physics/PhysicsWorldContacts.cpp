// Contacts and triggers: what the step touched, the enters and exits it makes, and their
// delivery to components.
#include <algorithm>
#include <cmath>

#include "engine/app/Engine.h"
#include "engine/physics/BulletBackend.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"

namespace engine {

using physics::ContactRecord;
using physics::fromBt;
using physics::PendingEvent;
using physics::TriggerRecord;
using Tessel::Vector3G;

namespace {

// A body, or a static collider's object: what enters a trigger.
uint64_t entityOf(const Collider::Impl& c) {
    // The body's id stands for all its colliders, so a body built from several shapes enters a
    // trigger once.
    if (c.body) return c.body->id;
    const Handle h = c.gameObject().handle();
    // The index fills the high 32 bits and the generation the low ones: index 3, generation 2
    // gives 0x300000002.
    return (static_cast<uint64_t>(h.index) << 32) | h.generation;
}

// Components of a live, active object; each call re-checks, since callbacks change things.
template <class F>
void deliverTo(GameObject* o, F&& f) {
    if (!o || o->isDestroyed() || !o->activeInHierarchy()) return;
    // The count is read again on each pass and components are fetched by index, so a callback that
    // adds one leaves no stale iterator behind.
    for (size_t i = 0; i < o->componentCount(); ++i) {
        Component* c = o->component(i);
        if (c && c->isActiveAndEnabled()) f(*c);
    }
}

// True while the collider is in a world under the id the event recorded; a changed id counts as
// gone too.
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

// An event between two colliders, with their registrations and bodies as they are now.
PendingEvent eventBetween(PendingEvent::Kind kind, const Collider::Impl& a,
                          const Collider::Impl& b) {
    PendingEvent e;
    e.kind = kind;
    e.a = &a.owner;
    e.b = &b.owner;
    e.idA = a.id;
    e.idB = b.id;
    // A collider without a body leaves null here, which deliverSide takes as having no second
    // object to tell.
    e.bodyA = a.body ? &a.body->owner : nullptr;
    e.bodyB = b.body ? &b.body->owner : nullptr;
    return e;
}

}  // namespace

// ---- contacts and triggers -------------------------------------------------------------------

void PhysicsWorld::Impl::addContact(Collider::Impl* a, Collider::Impl* b, const btVector3& point,
                                    const btVector3& normalTowardsA) {
    ContactRecord r;
    Vector3G n = fromBt(normalTowardsA);
    // The lower id goes first, so a pair has one key whichever way round it was found. The normal
    // flips with the swap to keep pointing towards A: ids 9 and 4 with normal (0, 1, 0) are stored
    // as 4, 9 and (0, -1, 0).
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
    // For a dynamic body this is the velocity beforeStep gave it, before the solver answered the
    // hit, so callbacks see the speed of approach and not what was left of it.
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
            // With a body on both or on neither, the lower id plays the trigger. The choice must
            // not depend on argument order, or a lasting overlap could change its key between
            // steps and send a false exit and enter.
            t = x->id < y->id ? x : y;
        }
    } else {
        // Callers pass pairs in which at least one collider is a trigger.
        t = x->trigger ? x : y;
    }
    Collider::Impl* o = t == x ? y : x;
    overlapsNow.push_back({t->id, entityOf(*o), t, o});
}

// Runs after afterStep, whose sweeps may already have added contacts and overlaps. The step
// therefore empties those two lists before afterStep, and they must not be cleared here.
void PhysicsWorld::Impl::collect() {
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        int k = 0;
        // A manifold can hold points that are still apart; the first one within the contact offset
        // speaks for the whole manifold.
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
    // Sorting brings repeats of a pair together, such as one from a sweep and one from a manifold,
    // so that unique can drop them.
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
    // Only repeats of the same two colliders go. Other colliders of the same body keep their rows,
    // because forget looks there for a replacement.
    overlapsNow.erase(std::unique(overlapsNow.begin(), overlapsNow.end(),
                                  [](const TriggerRecord& x, const TriggerRecord& y) {
                                      return x.trigger == y.trigger && x.other == y.other;
                                  }),
                      overlapsNow.end());
    // One record per trigger and entity. If colliders 11 and 12 of body 5 are in trigger 3,
    // overlapsNow has two rows and insideNow one, (3, 5) with collider 11. When 11 leaves and 12
    // stays, the key is unchanged and no exit is sent.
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
            // A pair that also touched last step makes no event, and neither does one that has
            // parted: contacts report only their start.
            if (j < contacts.size() && contactKey(contacts[j]) == contactKey(r)) continue;
            PendingEvent e = eventBetween(PendingEvent::Contact, *r.a, *r.b);
            e.point = r.point;
            e.normal = r.normal;
            e.velocityA = r.velocityA;
            e.velocityB = r.velocityB;
            events.push_back(e);
        }
    }
    auto triggerEvent = [this](PendingEvent::Kind kind, const TriggerRecord& r) {
        events.push_back(eventBetween(kind, *r.trigger, *r.other));
    };
    {
        size_t i = 0;
        size_t j = 0;
        while (i < inside.size() || j < insideNow.size()) {
            // With (3, 5), (3, 7) before and (3, 7), (3, 8) now, this sends an exit for 5, passes
            // over 7 and sends an enter for 8. The end checks come first so that neither list is
            // read past its end.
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
    // Swapped only once the events are built, since the merge needs the previous step's records.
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
                // The other side's velocity minus the receiver's own: if A falls at (0, -5, 0)
                // onto a static B, A gets (0, 5, 0) and B gets (0, -5, 0).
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

// Removes the collider's records without queuing any exit. What is left stays sorted, as the merge
// in collect requires.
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
                    // Handing the record to a sibling keeps its key, so the next step sends no
                    // second enter, and a later exit does not name the forgotten collider.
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
    // Comes last, because the loop above still searches these rows for siblings.
    std::erase_if(overlaps,
                  [&c](const TriggerRecord& r) { return r.trigger == &c || r.other == &c; });
}
}  // namespace engine
