// The splash scene (the game's name over a loading bar while the menu scene loads behind it)
// and the loader template that scenes copy when they need to move to another scene.
#pragma once

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace content {

inline constexpr const char* kSplashLoaderName = "SplashLoader";

// Builds the splash into `scene`; its loader loads `mainScene`.
void buildSplashScene(engine::Scene& scene, int mainScene);

// The "SceneLoader" template: a loader with a loading screen of its own. Once per engine.
void registerSceneLoaderTemplate(engine::Engine& engine);

}  // namespace content
