#include "game/track/EndlessObject.h"

#include "engine/events/Events.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameEvents.h"
#include "game/track/EndlessBlock.h"

namespace game {

namespace {

void setRenderers(engine::GameObject& o, bool visible) {
    for (size_t i = 0; i < o.componentCount(); ++i) {
        if (auto* r = dynamic_cast<engine::Renderer*>(o.component(i))) r->setEnabled(visible);
    }
    for (engine::GameObject* c : o.children())
        setRenderers(*c, visible);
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
    ApplyVisibility(k >= 0 && k < 32 && (layersMask >> k) & 1);
    engine::send(&gameObject(), GameEvents::ObjectOnMoveAfter, engine::Delivery::Silent);
}

void EndlessObject::ApplyVisibility(bool visible) {
    setRenderers(gameObject(), visible);
}

}  // namespace game
