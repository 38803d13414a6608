/*
 * Compares where moving objects were and are now, in each marker's own frame, and sends an event
 * when the distance has crossed the marker's radius. The level registry supplies the candidates
 * from the box around each marker. An object that entered is remembered in `inside_`, so that it
 * is still tested once it is out of the box.
 */
#include "game/race/MileStoneManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/events/Events.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/race/MileStone.h"
#include "game/track/LevelRoot.h"
#include "game/track/MovingLevelObject.h"

namespace game {

using Tessel::Vector3G;

void MileStoneManager::awake() {
    std::vector<MileStone*> markers;
    gameObject().getComponentsInChildren(markers, true);
    checkpoints.assign(markers.begin(), markers.end());
    found_.reserve(32);
    inside_.reserve(8);
}

void MileStoneManager::update() {
    LevelRoot* registry = LevelRoot::Existing();
    if (!registry) return;
    // Dropped first because the second loop below dereferences the stored object.
    std::erase_if(inside_, [](const Inside& in) { return !in.marker || !in.object; });
    for (const engine::Ref<MileStone>& ref : checkpoints) {
        MileStone* m = ref.get();
        if (!m || !m->enabled()) continue;
        LevelObject* own = m->gameObject().getComponent<LevelObject>();
        if (!own) continue;
        registry->Query(own->Bounds(), "", m->layersMask, found_);
        for (LevelObject* o : found_) {
            auto* moving = dynamic_cast<MovingLevelObject*>(o);
            if (moving && moving != own) check(*m, *moving);
        }
        // Those inside that the query no longer finds. Index loop: check() may remove entries.
        for (size_t i = inside_.size(); i-- > 0;) {
            // Walking down keeps the unvisited entries in place when check() erases one; the size
            // test covers the removal of several.
            if (i >= inside_.size() || inside_[i].marker.get() != m) continue;
            MovingLevelObject* moving = inside_[i].object.get();
            // An object that entered in the loop above is already in `inside_`; testing it again
            // would announce the entry twice.
            if (std::find(found_.begin(), found_.end(), moving) == found_.end()) check(*m, *moving);
        }
    }
}

void MileStoneManager::check(MileStone& m, MovingLevelObject& moving) {
    const Tessel::Matrix4x4G& toMarker = m.transform().worldToLocalMatrix();
    const Vector3G prev = toMarker.multiplyPoint3x4(moving.PrevLocalToWorld().getPosition());
    const Vector3G cur = toMarker.multiplyPoint3x4(moving.LocalToWorld().getPosition());
    const Vector3G up = m.upVector;
    float dPrev = 0, dCur = 0;
    if (m.type == MileStone::Type::Spherical) {
        dPrev = prev.magnitude();
        dCur = cur.magnitude();
    } else {
        // Taking away the part along `up` leaves the distance from the axis, which needs a
        // unit-length `up`. With up (0,1,0), the point (3,7,4) becomes (3,0,4), at distance 5.
        dPrev = (prev - up * Vector3G::dot(up, prev)).magnitude();
        dCur = (cur - up * Vector3G::dot(up, cur)).magnitude();
    }
    engine::GameObject& target = moving.gameObject();
    // The radius itself counts as inside: with radius 10, going from 12 to 10 enters and from 10
    // to 10.5 leaves.
    if (dPrev > m.radius && dCur <= m.radius) {
        inside_.push_back({&m, &moving});
        engine::Log::info(target.name(), " has entered checkpoint ", m.gameObject().name());
        engine::send(&target, GameEvents::OnCheckpointEnter, &m, engine::Delivery::Silent);
    } else if (dPrev <= m.radius && dCur > m.radius) {
        std::erase_if(inside_, [&](const Inside& in) {
            return in.marker.get() == &m && in.object.get() == &moving;
        });
        engine::Log::info(target.name(), " has exited checkpoint ", m.gameObject().name());
        engine::send(&target, GameEvents::OnCheckpointExit, &m, engine::Delivery::Silent);
    }
}

}  // namespace game
