#include "content/Templates.h"

#include "content/TrackBlocks.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/EndlessTrack.h"

#include "engine/app/Engine.h"
#include "engine/scene/GameObject.h"

namespace content {

std::string playerCarTemplateName(int index) {
    return "PlayerCar_" + std::to_string(index + 1);
}

namespace {

void makePlayerCar(engine::Engine& engine, int index) {
    engine::GameObject& car = engine.createTemplate(playerCarTemplateName(index));
    car.setTag("Untagged");
    car.addComponent<game::EndlessPlayer>();
    engine::GameObject& body = engine.createObject("Body", &car);
    body.transform().setLocalPosition({0, 0.5f, 0});
}

}  // namespace

void registerTemplates(engine::Engine& engine) {
    if (engine.findTemplate(kWorldTemplate)) return;
    registerTrackBlocks(engine);
    // The world object: the endless road (the stage controller joins it on creation).
    engine.createTemplate(kWorldTemplate).addComponent<game::EndlessTrack>();
    for (int i = 0; i < kPlayerCarCount; ++i)
        makePlayerCar(engine, i);
}

}  // namespace content
