#include "game/base/TimeManager.h"

#include <algorithm>

#include "engine/app/RoleRef.h"
#include "engine/events/Events.h"
#include "game/base/GameEvents.h"
#include "game/base/links/RaceLevel.h"

namespace game {

TimeManager::TimeManager(const TimeManager& other)
    : Singleton<TimeManager>(other), manageFocus(other.manageFocus) {}

TimeManager::~TimeManager() {
    // The master may be shared with others; it stops being a master when its manager goes.
    if (masterSource) masterSource->manager_ = nullptr;
}

void TimeManager::awake() {
    appIsPaused = false;
    appIsFocused = true;
    masterSource = std::make_shared<TimeSource>(&engine().time());
    masterSource->manager_ = this;
    sources.clear();
    sources.push_back(masterSource);
    if (!gameObject().parent()) engine().scenes().dontDestroyOnLoad(gameObject());
}

void TimeManager::AddSource(std::shared_ptr<TimeSource> source) {
    if (source) sources.push_back(std::move(source));
}

void TimeManager::RemoveSource(const TimeSource* source) {
    auto it = std::find_if(sources.begin(), sources.end(),
                           [source](const auto& s) { return s.get() == source; });
    if (it != sources.end()) sources.erase(it);
}

void TimeManager::update() {
    for (size_t i = 0; i < sources.size(); ++i)
        sources[i]->Update();
}

void TimeManager::OnGamePaused() {
    if (RaceLevel* root = engine::findRole<RaceLevel>()) {
        engine::broadcast(root->RootObject(), GameEvents::OnPause, engine::Delivery::Silent);
    }
}

void TimeManager::OnGameResumed() {
    if (RaceLevel* root = engine::findRole<RaceLevel>()) {
        engine::broadcast(root->RootObject(), GameEvents::OnResume, engine::Delivery::Silent);
    }
}

void TimeManager::onApplicationPause(bool pause) {
    const bool was = appIsPaused;
    appIsPaused = pause;
    if (!masterSource) return;
    if (!was && pause) masterSource->Pause();
    if (was && !pause && masterSource->IsPaused()) masterSource->Resume();
}

void TimeManager::onApplicationFocus(bool focus) {
    const engine::Application& app = engine().application();
    if (app.runInBackground() || !manageFocus ||
        app.platform() == engine::RuntimePlatform::Android) {
        return;
    }
    const bool was = appIsFocused;
    appIsFocused = focus;
    if (!masterSource) return;
    if (was && !focus) masterSource->Pause();
    if (!was && focus && masterSource->IsPaused()) masterSource->Resume();
}

}  // namespace game
