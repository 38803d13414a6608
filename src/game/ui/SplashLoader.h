// The splash screen's loader: loads the menu scene in the background (unless it is handed a
// load) while a frozen animation clip, a bar and a percentage follow the load, keeps the splash
// up for at least a second, and leaves with its object once the menu scene is active.
#pragma once

#include <memory>
#include <string>

#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopy.h"

namespace engine {
class Animation;
class AsyncSceneLoad;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class SplashLoader : public engine::Component {
  public:
    static constexpr float kStartDelay = 0.1f;

    engine::Ref<engine::Animation> loader;
    engine::Ref<engine::Text> percText;
    // Follow the clip's normalised time: the bar's fill and a marker riding along the bar.
    engine::Ref<engine::Image> barFill;
    engine::Ref<engine::RectTransform> barMarker;
    // The scene loaded when no load is handed over, and the shortest time the splash shows,
    // in seconds of the real clock: long enough to be read, short enough that a start takes
    // under a second when the main scene loads quickly.
    int targetScene = 1;
    float minimumSeconds = 0.5f;

    // The load the display follows; empty until one is handed over (before the first frame) or
    // started.
    std::shared_ptr<engine::AsyncSceneLoad>& asyncLoad() { return *asyncLoad_; }
    const std::string& loaderClip() const { return *loaderClip_; }
    // The share of the load shown, 0..1.
    float shown() const { return *shown_; }

    void awake() override;
    void start() override;

  private:
    void show(float progress);
    void holdActivation();
    engine::Routine display();

    engine::ResetOnCopy<std::string> loaderClip_;
    engine::ResetOnCopy<std::shared_ptr<engine::AsyncSceneLoad>> asyncLoad_;
    engine::ResetOnCopy<double> startedAt_;
    engine::ResetOnCopy<float> shown_;
};

}  // namespace game
