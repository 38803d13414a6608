#include "game/ui/SplashLoader.h"

#include <cstdio>

#include "engine/app/Engine.h"
#include "engine/render/Animation.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/SceneLoader.h"

namespace game {

void SplashLoader::awake() {
    // The splash stays on screen over the scene it loads until that scene is running.
    engine().scenes().dontDestroyOnLoad(gameObject());
    if (const engine::Animation* a = loader.get(); a && !a->clips.empty())
        *loaderClip_ = a->clips.front().name;
    *startedAt_ = engine().time().realtimeSinceStartup();
}

void SplashLoader::start() {
    // A load handed over is held back from now on; one of our own is started after the delay.
    if (*asyncLoad_) holdActivation();
    if (engine::Animation* a = loader.get(); a && a->Play(*loaderClip_)) {
        a->clip(*loaderClip_)->speed = 0;
        a->setNormalizedTime(0);
    }
    show(0);
    startRoutine(display());
}

// Until the splash has had its time.
void SplashLoader::holdActivation() {
    if (!(*asyncLoad_)->isDone()) (*asyncLoad_)->allowSceneActivation = false;
}

void SplashLoader::show(float progress) {
    *shown_ = progress;
    float along = progress;
    if (engine::Animation* a = loader.get();
        a && !loaderClip_->empty() && a->IsPlaying(*loaderClip_)) {
        a->setNormalizedTime(progress);
        along = a->normalizedTime();
    }
    if (engine::Image* fill = barFill.get()) fill->setFillAmount(along);
    if (engine::RectTransform* m = barMarker.get()) m->anchorMin.x = m->anchorMax.x = along;
    if (engine::Text* t = percText.get()) {
        char text[16];
        std::snprintf(text, sizeof text, "%.1f%%", static_cast<double>(progress) * 100.0);
        t->text.assign(text);
    }
}

engine::Routine SplashLoader::display() {
    // The splash is drawn before the load's first step takes the frame. Real seconds: the
    // splash never waits on the game's time scale.
    co_await engine::WaitForSecondsRealtime{kStartDelay};
    if (!*asyncLoad_) {
        *asyncLoad_ = engine().scenes().loadSceneAsync(targetScene);
        holdActivation();
    }
    const std::shared_ptr<engine::AsyncSceneLoad> load = *asyncLoad_;
    while (!load->isDone()) {
        show(SceneLoader::DisplayedProgress(load->progress()));
        const double elapsed = engine().time().realtimeSinceStartup() - *startedAt_;
        if (load->progress() >= 0.9f && elapsed >= minimumSeconds)
            load->allowSceneActivation = true;
        co_await engine::EndOfFrame{};
    }
    show(1);
    engine().destroy(&gameObject());
}

}  // namespace game
