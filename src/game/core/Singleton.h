// Scene singleton: Instance() returns the one component of type T, finding it in the scene or
// creating an object "(singleton) T" kept across scene loads. Once an instance has been
// destroyed the type counts as quitting and Instance() returns null from then on.
#pragma once

#include <mutex>
#include <string>

#include "engine/app/Engine.h"
#include "engine/app/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

template <class T>
class Singleton : public engine::Component {
  public:
    static T* Instance() {
        engine::Engine* e = engine::Engine::current();
        if (!e) return nullptr;
        std::lock_guard<std::recursive_mutex> lock(mutex());
        auto& slot = e->singletonSlot(engine::typeKey<T>());
        if (slot.quitting) {
            engine::Log::warning("[Singleton] Instance '", engine::typeNameOf<T>(),
                                 "' already destroyed on application quit. Won't create again - "
                                 "returning null.");
            return nullptr;
        }
        if (T* t = cached(slot)) return t;
        if (T* t = e->findObjectOfType<T>()) {
            slot.instance = t;
            return t;
        }
        engine::GameObject& o =
            e->createObject("(singleton) " + std::string(engine::typeNameOf<T>()));
        T& t = o.addComponent<T>();
        e->scenes().dontDestroyOnLoad(o);
        slot.instance = &t;
        return &t;
    }

    // The instance if there is one, without creating it (and without the quitting warning).
    static T* Existing() {
        engine::Engine* e = engine::Engine::current();
        if (!e) return nullptr;
        std::lock_guard<std::recursive_mutex> lock(mutex());
        auto& slot = e->singletonSlot(engine::typeKey<T>());
        if (slot.quitting) return nullptr;
        if (T* t = cached(slot)) return t;
        if (T* t = e->findObjectOfType<T>()) {
            slot.instance = t;
            return t;
        }
        return nullptr;
    }

    static bool IsQuitting() {
        engine::Engine* e = engine::Engine::current();
        return e && e->singletonSlot(engine::typeKey<T>()).quitting;
    }

    // Classes that override onDestroy call this one too.
    void onDestroy() override {
        if (engine::Engine* e = engine::Engine::current()) {
            e->singletonSlot(engine::typeKey<T>()).quitting = true;
        }
    }

  protected:
    Singleton() = default;
    Singleton(const Singleton&) = default;

  private:
    static T* cached(engine::Engine::SingletonSlot& slot) {
        return static_cast<T*>(slot.instance.get());
    }
    static std::recursive_mutex& mutex() {
        static std::recursive_mutex m;
        return m;
    }
};

}  // namespace game
