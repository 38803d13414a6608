// One running game: owns and connects the scene world, time, routines, random numbers, the
// preference store, physics, input, rendering and the application services, and steps them
// in the order of a frame. The engine made last is the current one, which static accessors
// (scene singletons, role lookups) use.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/Application.h"
#include "engine/audio/AudioWorld.h"
#include "engine/base/Random.h"
#include "engine/events/EventArg.h"
#include "engine/routines/RoutineRunner.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RoleRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneWorld.h"
#include "engine/time/Calendar.h"
#include "engine/time/Time.h"

namespace engine {

class AdService;
class PreferenceStore;
class PhysicsWorld;
class Input;
class InputTape;
class RenderWorld;
class TextMetrics;

struct EngineConfig {
    bool headless = true;
    // 0: seed from the clock.
    uint64_t seed = 0;
    // Folder of the preference file; empty: the store keeps everything in memory.
    std::string dataDir;
    // Midnight of the day the run starts on (Calendar ticks); 0: the system's date.
    int64_t startDateTicks = 0;
};

class Engine {
  public:
    explicit Engine(const EngineConfig& config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* current() { return current_; }
    const EngineConfig& config() const { return config_; }
    bool headless() const { return config_.headless; }

    Time& time() { return time_; }
    // Today's date in UTC (the daily bonus counts days by it).
    Calendar& calendar() { return calendar_; }
    SceneManager& scenes() { return world_->scenes(); }
    RoutineRunner& routines() { return routines_; }
    Random& random() { return random_; }
    Application& application() { return application_; }
    PreferenceStore& prefs() { return *prefs_; }
    PhysicsWorld& physics() { return *physics_; }
    Input& input() { return *input_; }
    RenderWorld& render() { return *renderWorld_; }
    AudioWorld& audio() { return *audio_; }
    const AudioWorld& audio() const { return *audio_; }
    // The simulated advert networks and the advert on screen.
    AdService& ads() { return *ads_; }
    const RenderWorld& render() const { return *renderWorld_; }
    // Label sizes, headless as in the window.
    TextMetrics& textMetrics() { return *textMetrics_; }

    SceneWorld& world() { return *world_; }
    const SceneWorld& world() const { return *world_; }
    RoleRegistry& roles() { return world_->roles(); }
    const RoleRegistry& roles() const { return world_->roles(); }

    // The scene world's object calls, for the many callers that hold the engine.
    GameObject& createObject(std::string name, GameObject* parent = nullptr) {
        return world_->createObject(std::move(name), parent);
    }
    GameObject& createTemplate(std::string name) { return world_->createTemplate(std::move(name)); }
    const GameObject* findTemplate(std::string_view name) const {
        return world_->findTemplate(name);
    }
    GameObject* findTemplate(std::string_view name) { return world_->findTemplate(name); }
    GameObject& instantiate(const GameObject& original, GameObject* parent = nullptr) {
        return world_->instantiate(original, parent);
    }
    void destroy(GameObject* object) { world_->destroy(object); }
    void destroy(Component* component) { world_->destroy(component); }
    GameObject* find(std::string_view name) const { return world_->find(name); }
    GameObject* findWithTag(std::string_view tag) const { return world_->findWithTag(tag); }
    void findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
        world_->findAllWithTag(tag, out);
    }
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        return world_->findObjectOfType<T>(includeInactive);
    }
    template <class T>
    void findObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        world_->findObjectsOfType(out, includeInactive);
    }

    // A frame in two halves, so that a driver draws between them: simulate runs input, starts,
    // fixed steps, updates, routines and late updates; finishFrame the end-of-frame routines,
    // deferred destruction and scene loading. frame() is both.
    void simulate();
    void finishFrame();
    void frame() {
        simulate();
        finishFrame();
    }
    void setPhysicsStep(std::function<void(float)> step) { physicsStep_ = std::move(step); }

    // Reported by drivers; handed to every active component.
    void notifyApplicationPause(bool paused);
    void notifyApplicationFocus(bool focused);
    // The same for a change played from a recording, which an input tape lets through.
    void deliverApplicationPause(bool paused);
    void deliverApplicationFocus(bool focused);
    // Records or replays the frames' inputs; null: none. Not owned.
    void setInputTape(InputTape* tape) { tape_ = tape; }
    InputTape* inputTape() const { return tape_; }
    void notifyApplicationQuit();

    // Per-type slots for scene singletons, indexed by a dense per-type key; emptied with the
    // engine.
    struct SingletonSlot {
        Ref<Component> instance;
        bool quitting = false;
        uint64_t missedAt = 0;  // scene revision of the last lookup that found none
    };
    SingletonSlot& singletonSlot(RoleKey type) {
        if (type >= singletons_.size()) singletons_.resize(type + 1);
        return singletons_[type];
    }

    size_t liveObjectCount() const { return world_->liveObjectCount(); }
    size_t pendingDestroyCount() const { return world_->pendingDestroyCount(); }

  private:
    static Engine* current_;
    Engine* previous_;
    EngineConfig config_;
    Time time_;
    Calendar calendar_{time_};
    RoutineRunner routines_;
    Random random_;
    Application application_;
    std::unique_ptr<PreferenceStore> prefs_;
    // Before the scenes: components let go of what they hold down as they leave.
    std::unique_ptr<Input> input_;
    std::unique_ptr<RenderWorld> renderWorld_;
    std::unique_ptr<AudioWorld> audio_ = std::make_unique<AudioWorld>();
    std::unique_ptr<TextMetrics> textMetrics_;
    // Before the scenes: the components leave the world when the scenes go.
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<SceneWorld> world_;
    // After the scenes, so it goes first: the advert widgets it holds are scene objects.
    std::unique_ptr<AdService> ads_;
    std::function<void(float)> physicsStep_;
    std::deque<SingletonSlot> singletons_;  // deque: a slot stays put while others are added
    uint64_t frameCounter_ = 0;
    InputTape* tape_ = nullptr;
};

}  // namespace engine
