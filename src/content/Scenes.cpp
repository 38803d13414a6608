#include "content/Scenes.h"

#include <string_view>

#include "content/CameraRig.h"
#include "content/GarageStage.h"
#include "content/Interface.h"
#include "content/RoadObjects.h"
#include "content/RoadWorksModels.h"
#include "content/Sounds.h"
#include "content/SplashScene.h"
#include "content/Templates.h"
#include "content/TrackBlocks.h"
#include "engine/app/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/base/GameSetup.h"
#include "game/base/TimeManager.h"
#include "game/race/DataForUI.h"
#include "game/race/GameCore.h"
#include "game/race/GamePlay.h"
#include "game/track/LevelRoot.h"
#include "game/track/TrackObstaclesManager.h"
#include "game/traffic/ObjectsPool.h"
#include "game/traffic/SpawnManager.h"
#include "game/ui/KeyboardControls.h"
#include "game/ui/UIManager.h"

namespace content {

namespace {

// The scene's roots by name, for the steps that add to what an earlier step made.
engine::GameObject* rootNamed(engine::Scene& scene, std::string_view name) {
    for (engine::GameObject* o : scene.rootObjects())
        if (o->name() == name) return o;
    return nullptr;
}

// The templates everything else copies, and the time manager.
void buildTemplates(engine::Scene& scene) {
    engine::Engine& engine = scene.engine();
    registerTemplates(engine);
    registerSceneLoaderTemplate(engine);
    scene.createObject("TimeManager").addComponent<game::TimeManager>();
}

void buildPools(engine::Scene& scene) {
    // The pools fill on creation, from the list they are given first.
    engine::GameObject& pools = scene.createObject("ObjectsPool");
    pools.setActive(false);
    pools.addComponent<game::ObjectsPool>().poolList = basePoolList();
    pools.setActive(true);
}

void buildGameplay(engine::Scene& scene) {
    engine::Engine& engine = scene.engine();
    const game::GameSetup& setup = game::GameSetup::Instance();
    engine::GameObject& levelRoot = scene.createObject("LevelRoot");
    auto& registry = levelRoot.addComponent<game::LevelRoot>();
    // The level's ground: the road runs along +z from the origin for as long as a run lasts.
    registry.worldBoundsMin = {-500, -50, -1000};
    registry.worldBoundsMax = {500, 200, 1000000};
    // Under the level root, where the game's pauses are announced.
    buildSoundManager(levelRoot);
    engine::GameObject& gameplay = engine.createObject("GamePlay", &levelRoot);
    // The spawner reads its list on creation.
    gameplay.setActive(false);
    auto& spawner = gameplay.addComponent<game::SpawnManager>();
    spawner.checkpointDistance = setup.spawn.checkpointDistance;
    spawner.objectsToSpawn = setup.spawn.objectsToSpawn;
    gameplay.addComponent<game::TrackObstaclesManager>();
    auto& gp = gameplay.addComponent<game::GamePlay>();
    static_cast<game::RaceTuning&>(gp) = setup.race;
    const std::string firstCar =
        setup.GameCars.empty() ? playerCarTemplateName(0) : setup.GameCars.front().car;
    gp.car1 = engine.findTemplate(firstCar);
    gp.defaultTrafficSet = trafficPool(0);
    gp.roadBarrier = roadBarrierPool();
    gameplay.setActive(true);
}

// The UI root: the page manager, its pages, popups, HUD and results.
void buildUi(engine::Scene& scene) {
    engine::GameObject& ui = scene.createObject("UIRoot");
    ui.addComponent<game::UIManager>();
    // Eight slipstreamed vehicles in a chain pay the most.
    ui.addComponent<game::DataForUI>().maxBackwashMultiplier = 8;
    ui.addComponent<game::KeyboardControls>();
    buildInterface(ui);
}

// The chase camera, after the interface as it always was, and the game core last.
void buildCameraAndCore(engine::Scene& scene) {
    engine::Engine& engine = scene.engine();
    // Under the level root, so the car changes broadcast there reach the chase camera.
    if (engine::GameObject* levelRoot = rootNamed(scene, "LevelRoot")) {
        engine::GameObject& camera = engine.createObject("MainCamera", levelRoot);
        camera.setTag("MainCamera");
        buildCameraRig(camera);
        // The garage's stage rides with the camera, which stands still while the garage shows.
        if (engine::GameObject* ui = rootNamed(scene, "UIRoot")) buildGarageStage(camera, *ui);
    }
    engine::GameObject& core = scene.createObject("GameCore");
    auto& gc = core.addComponent<game::GameCore>();
    gc.gameWorldPrefab = engine.findTemplate(kWorldTemplate);
    gc.defaultEndlessBlock = engine.findTemplate(kDefaultBlock);
}

}  // namespace

SceneIndices registerScenes(engine::SceneManager& scenes) {
    SceneIndices indices;
    // The splash comes first and loads the scene right after it.
    const int mainIndex = scenes.sceneCountInBuildSettings() + 1;
    indices.splash = scenes.addScene(
        "Splash", [mainIndex](engine::Scene& scene) { buildSplashScene(scene, mainIndex); });
    // In steps, so that a load in the background shows how far it has got.
    indices.main = scenes.addScene(
        "Main", {buildTemplates, buildPools, buildGameplay, buildUi, buildCameraAndCore});
    return indices;
}

}  // namespace content
