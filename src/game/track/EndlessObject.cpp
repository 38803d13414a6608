/*
 * Answers a block's OnMove by looking up the active layer on the parent object and switching the
 * renderers and colliders of this object and its descendants to match the layer mask.
 */
#include "game/track/EndlessObject.h"

#include "engine/events/Events.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/track/EndlessBlock.h"

namespace game {

namespace {

// Hidden scenery must not be hit either: renderers and colliders go together.
void setVisible(engine::GameObject& o, bool visible) {
    for (size_t i = 0; i < o.componentCount(); ++i) {
        engine::Component* c = o.component(i);
        if (dynamic_cast<engine::Renderer*>(c) || dynamic_cast<engine::Collider*>(c))
            c->setEnabled(visible);
    }
    for (engine::GameObject* c : o.children())
        setVisible(*c, visible);
}

}  // namespace

void EndlessObject::registerEvents(engine::EventTable& t) {
    t.on(GameEvents::OnMove, &EndlessObject::OnMove);
}

void EndlessObject::OnMove() {
    engine::send(&gameObject(), GameEvents::ObjectOnMoveBefore, engine::Delivery::Silent);
    engine::GameObject* parent = gameObject().parent();
    const EndlessBlock* block = parent ? parent->getComponent<EndlessBlock>() : nullptr;
    const int k = block ? block->activeLayer : -1;
    // With layersMask 5 (binary 101) the object shows on layers 0 and 2 and hides on layer 1.
    // Without a parent block, or with activeLayer -1, it hides whatever the mask says. The range
    // test keeps the shift inside the 32 bits of an int.
    ApplyVisibility(k >= 0 && k < 32 && (layersMask >> k) & 1);
    engine::send(&gameObject(), GameEvents::ObjectOnMoveAfter, engine::Delivery::Silent);
}

void EndlessObject::ApplyVisibility(bool visible) {
    setVisible(gameObject(), visible);
}

}  // namespace game
