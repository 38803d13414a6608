/*
 * Answers each by-name question by asking the engine at the time of the call and keeps no list of
 * its own, so an answer can change as content is registered.
 */
#include "content/Catalogue.h"

#include "engine/app/Engine.h"
#include "engine/audio/AudioWorld.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "game/track/EndlessBlock.h"

namespace content {

bool Catalogue::hasBlock(std::string_view name) const {
    // A template without an EndlessBlock component is refused too.
    const engine::GameObject* t = engine_.findTemplate(name);
    return t && t->getComponent<game::EndlessBlock>();
}

bool Catalogue::hasClip(std::string_view name) const {
    return engine_.audio().clip(name) != nullptr;
}

bool Catalogue::hasMaterial(std::string_view name) const {
    return engine_.render().skyMaterial(name) != nullptr;
}

bool Catalogue::hasTemplate(std::string_view name) const {
    return engine_.findTemplate(name) != nullptr;
}

}  // namespace content
