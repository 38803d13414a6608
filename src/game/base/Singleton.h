// Scene singleton: Instance() returns the one component of type T, finding it in the scene or
// creating an object "(singleton) T" kept across scene loads. Once an instance has been
// destroyed the type counts as quitting and Instance() returns null from then on.
#pragma once

#include <string>

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

template <class T>
class Singleton : public engine::Component {
  public:
    // While enabled the instance is in the engine's role registry under T, so a lookup is an
    // index into a table; a scene walk only runs while nothing is registered and the scene has
    // changed since the last walk found nothing (a tree still being created).
    using SelfRole = T;

    static T* Instance() {
        engine::Engine* e = engine::Engine::current();
        if (!e) return nullptr;
        auto& slot = e->singletonSlot(engine::roleKey<T>());
        if (slot.quitting) {
            engine::Log::warning("[Singleton] Instance '", engine::typeNameOf<T>(),
                                 "' already destroyed on application quit. Won't create again - "
                                 "returning null.");
            return nullptr;
        }
        if (T* t = lookup(*e, slot)) return t;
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
        auto& slot = e->singletonSlot(engine::roleKey<T>());
        if (slot.quitting) return nullptr;
        return lookup(*e, slot);
    }

    static bool IsQuitting() {
        engine::Engine* e = engine::Engine::current();
        return e && e->singletonSlot(engine::roleKey<T>()).quitting;
    }

    // Classes that override onDestroy call this one too.
    void onDestroy() override {
        if (engine::Engine* e = engine::Engine::current()) {
            e->singletonSlot(engine::roleKey<T>()).quitting = true;
        }
    }

  protected:
    Singleton() = default;
    Singleton(const Singleton&) = default;

  private:
    static T* lookup(engine::Engine& e, engine::Engine::SingletonSlot& slot) {
        if (auto* t = static_cast<T*>(slot.instance.get())) return t;
        if (T* t = e.roles().find<T>()) {
            slot.instance = t;
            return t;
        }
        const uint64_t revision = e.world().revision();
        if (slot.missedAt == revision) return nullptr;
        if (T* t = e.findObjectOfType<T>()) {
            slot.instance = t;
            return t;
        }
        slot.missedAt = revision;
        return nullptr;
    }
};

}  // namespace game
