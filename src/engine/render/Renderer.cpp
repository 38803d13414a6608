/*
 * Enabling a renderer lists it in the engine's RenderWorld; disabling takes it out.
 */
#include "engine/render/Renderer.h"

#include "engine/app/Engine.h"
#include "engine/render/RenderWorld.h"

namespace engine {

void Renderer::onEnable() {
    engine().render().attach(*this);
}

void Renderer::onDisable() {
    engine().render().detach(*this);
}

}  // namespace engine
