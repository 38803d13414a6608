// Moves between the build's scenes: at once, or in the background behind a loading screen
// whose bar follows the load; on its own when its scene starts, or for a control or the ad
// manager. Scenes 0 (splash) and 1 (menus) are never reached by stepping forward or back.
#pragma once

#include <memory>

#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopy.h"

namespace engine {
class AsyncSceneLoad;
class Image;
class Slider;
}  // namespace engine

namespace game {

enum class EnumSceneLoadingMethods : int {
    None = 0,
    FncLoadScene = 1,
    FncRestartScene = 2,
    FncLoadNextScene = 3,
    FncLoadPrevScene = 4,
};

class SceneLoader : public engine::Component {
  public:
    // The name of the template Instance copies when the scene has no loader.
    static constexpr const char* kTemplateName = "SceneLoader";
    // The first scene stepping can reach.
    static constexpr int kFirstSteppedScene = 2;

    bool AutoLoad = false;
    bool LoadNextScene = false;
    // True: load in the background with the progress display; false: at once.
    bool SyncLoad = false;
    int TargetSceneId = 1;
    float SceneLoadDelay = 0;  // engine seconds
    engine::Ref<engine::GameObject> CnvLoading;
    engine::Ref<engine::Image> ImgBarFg;
    engine::Ref<engine::Slider> SdrProgressBar;
    float progress = 0;

    // The active scene's loader; without one, a copy of the "SceneLoader" template.
    static SceneLoader* Instance();

    void FncLoadScene(int id);
    // syncLoad true: in the background with progress; false: hides the loading canvas and
    // loads at once.
    void FncLoadScene(int id, bool syncLoad);
    // For controls: shows the loading canvas and loads the method's target in the background.
    void UiLoadScene(EnumSceneLoadingMethods loadMethod, int sceneId);
    void FncRestartScene();
    void FncLoadNextScene();
    void FncLoadPrevScene();

    // The background load the display follows, if one was started.
    const std::shared_ptr<engine::AsyncSceneLoad>& currentLoad() const { return *load_; }

    // The wrap rules: c + 1 while in the build, else the first stepped scene; c - 1 down to it.
    static int NextSceneIndex(int current, int sceneCount);
    static int PrevSceneIndex(int current);
    // The scene a method loads, or -1 for None and methods outside the table.
    static int TargetScene(EnumSceneLoadingMethods loadMethod, int sceneId, int current,
                           int sceneCount);
    // What the bar shows for a load's progress: the load stops at 0.9 until it is activated.
    static float DisplayedProgress(float loadProgress);

    void start() override;

  private:
    int currentScene() const;
    void showCanvas(bool shown);
    void loadWithProgress(int id);
    void showProgress(float shown);
    engine::Routine loadAfterDelay();
    engine::Routine followLoad();

    engine::ResetOnCopy<std::shared_ptr<engine::AsyncSceneLoad>> load_;
};

}  // namespace game
