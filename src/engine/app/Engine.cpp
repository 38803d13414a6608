/*
 * Builds the parts of a game, runs them through each frame in a fixed order and takes them down
 * again. A driver calls simulate, then finishFrame; pause and focus changes pass the input tape,
 * if one is set, before they reach the components.
 */
#include "engine/app/Engine.h"

#include <algorithm>
#include <utility>

#include "engine/ads/AdService.h"
#include "engine/app/InputTape.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/RenderWorld.h"
#include "engine/ui/TextMetrics.h"

namespace engine {

Engine* Engine::current_ = nullptr;

Engine::Engine(const EngineConfig& config)
    : previous_(current_),
      config_(config),
      routines_(time_),
      random_(config.seed != 0 ? config.seed : Random::clockSeed()),
      prefs_(std::make_unique<PreferenceStore>(config.dataDir)),
      input_(std::make_unique<Input>()),
      renderWorld_(std::make_unique<RenderWorld>()),
      textMetrics_(std::make_unique<TextMetrics>()),
      physics_(std::make_unique<PhysicsWorld>()),
      world_(std::make_unique<SceneWorld>(*this, routines_, time_)) {
    // Set before the advert service is built, so code that looks up the current engine already
    // finds this one.
    current_ = this;
    ads_ = std::make_unique<AdService>(*this);
    calendar_.setStartTicks(config.startDateTicks);
    Log::setFrameCounter(&frameCounter_);
    Log::prepareHistory();
}

Engine::~Engine() {
    // Routines stop first, while the objects they may refer to still exist. The engine stays
    // current until the scenes are gone, so departing components can still reach it.
    routines_.stopEverything();
    world_->shutdown();
    world_.reset();
    if (current_ == this) current_ = previous_;
    Log::setFrameCounter(nullptr);
}

// ---- frame ---------------------------------------------------------------------------------

void Engine::simulate() {
    if (tape_) tape_->beginFrame();
    input_->beginFrame(time_.realtimeSinceStartup());
    const int steps = time_.beginFrame();
    // Copied before any component runs, so log lines carry the new frame's number.
    frameCounter_ = time_.frameCount();
    world_->runStarts();
    for (int i = 0; i < steps; ++i) {
        time_.beginFixedStep();
        // FixedUpdate runs ahead of the physics step, so what it changes counts in that same step.
        world_->runPhase(Phase::FixedUpdate);
        physics_->step(time_.fixedDeltaTime());
        if (physicsStep_) physicsStep_(time_.fixedDeltaTime());
        time_.endFixedStep();
        // Objects made during this step get their start before the next step or Update.
        world_->runStarts();
    }
    // Advert notifications come on the main loop, before the frame's updates.
    ads_->update();
    world_->runPhase(Phase::Update);
    routines_.resumeFrameWaits();
    world_->runPhase(Phase::LateUpdate);
    // Sounds run on unscaled time: a paused game still hears its pause music.
    audio_->update(time_.unscaledDeltaTime());
}

void Engine::finishFrame() {
    // Routines go first, so objects they destroy leave in this frame, before scenes are processed.
    routines_.resumeEndOfFrameWaits();
    world_->flushDestroyed();
    world_->scenes().processEndOfFrame();
}

void Engine::notifyApplicationPause(bool paused) {
    // A tape can refuse a live change; a replayed one enters through deliverApplicationPause
    // instead.
    if (tape_ && !tape_->admitLive({.kind = InputEvent::Kind::Pause, .on = paused})) return;
    deliverApplicationPause(paused);
}

void Engine::deliverApplicationPause(bool paused) {
    application_.paused_ = paused;
    world_->notifyApplicationPause(paused);
}

void Engine::notifyApplicationFocus(bool focused) {
    if (tape_ && !tape_->admitLive({.kind = InputEvent::Kind::Focus, .on = focused})) return;
    deliverApplicationFocus(focused);
}

void Engine::deliverApplicationFocus(bool focused) {
    // Stored before the components are told, so isFocused already gives them the new value.
    application_.focused_ = focused;
    world_->notifyApplicationFocus(focused);
}

void Engine::notifyApplicationQuit() {
    world_->notifyApplicationQuit();
}

}  // namespace engine
