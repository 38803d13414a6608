#include "content/CarPreviews.h"

#include "content/CarModels.h"
#include "content/Templates.h"
#include "engine/app/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/ui/CarPreview.h"

namespace content {

std::string playerCarPreviewName(int index) {
    return "PlayerCarPreview_" + std::to_string(index + 1);
}

namespace {

// The model's effect and light children: a car standing in the garage shows none of them.
void switchOffEffects(engine::GameObject& preview) {
    const char* effects[] = {carpart::kHeadlights,     carpart::kBrakeLights,
                             carpart::kNitroFlames[0], carpart::kNitroFlames[1],
                             carpart::kNitroBurst,     carpart::kDrafts[0],
                             carpart::kDrafts[1],      carpart::kShield,
                             carpart::kBrokenShield,   carpart::kMagnetAura};
    for (const char* name : effects) {
        if (engine::GameObject* o = preview.findChild(name)) o->setActive(false);
    }
}

}  // namespace

void registerCarPreviews(engine::Engine& engine) {
    for (int i = 0; i < kPlayerCarCount; ++i) {
        const std::string name = playerCarPreviewName(i);
        if (engine.findTemplate(name)) continue;
        engine::GameObject& preview = engine.createTemplate(name);
        buildPlayerCarModel(engine, preview, i);
        switchOffEffects(preview);
        preview.addComponent<game::CarPreview>();
        // Copies start hidden: the garage shows the selected one.
        preview.setActive(false);
    }
}

}  // namespace content
