/*
 * Stands in an animated copy for an obstacle that has been hit. start finds the manager through
 * the world's track object, a hit borrows a copy from it, and the pop event returns that copy.
 */
#include "game/track/RunObject.h"

#include "engine/app/Engine.h"
#include "engine/app/RoleRef.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/base/links/RaceWorld.h"
#include "game/track/RunObjectManager.h"

namespace game {

void RunObject::registerEvents(engine::EventTable& t) {
    t.on(GameEvents::OnPopFromTrack, &RunObject::OnPopFromTrack);
}

void RunObject::start() {
    if (RaceWorld* world = engine::findRole<RaceWorld>()) {
        if (engine::GameObject* o = engine().find(world->TrackObjectName()))
            objectManager = o->getComponent<RunObjectManager>();
    }
    // Every run obstacle is of one kind, whatever a block was made with.
    type = ObjectType::Trash;
}

void RunObject::ObstacleHit() {
    engine::Renderer* r = gameObject().getComponent<engine::Renderer>();
    // Hidden before the manager is asked, so the obstacle disappears even when there is no manager
    // or no free copy.
    if (r && r->enabled()) r->setEnabled(false);
    if (RunObjectManager* m = objectManager.get()) m->PlaceAnimatedObstacle(*this);
}

void RunObject::OnPopFromTrack() {
    animationStarted = false;
    engine::GameObject* copy = animatedInstance.get();
    if (!copy) return;
    if (RunObjectManager* m = objectManager.get()) m->FreeAnimatedObstacle(type, *copy);
    // With the reference cleared, a second pop returns early and cannot free a copy that has since
    // been lent to another obstacle.
    animatedInstance.reset();
}

}  // namespace game
