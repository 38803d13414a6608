// A small state machine: states by key, each with enter, execute and exit handlers that get the
// machine and the time of a clock (the master time source unless another is given).
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "engine/base/Log.h"
#include "game/base/TimeManager.h"
#include "game/base/TimeSource.h"

namespace game::FSM {

template <class TMachine, class TKey>
class Object {
  public:
    using Handler = std::function<void(TMachine&, float)>;
    struct State {
        TKey key{};
        Handler onEnter;
        Handler onExec;
        Handler onExit;
    };

    // Without a source the machine reads the master source (when a time manager exists).
    explicit Object(std::shared_ptr<TimeSource> source = nullptr)
        : timeSource_(std::move(source)) {}
    virtual ~Object() = default;

    // False (and logged) when the key is already registered.
    bool AddState(const TKey& key, Handler onEnter, Handler onExec, Handler onExit) {
        if (states_.count(key)) {
            engine::Log::error("FSM: state ", key, " is registered twice");
            return false;
        }
        states_[key] = State{key, std::move(onEnter), std::move(onExec), std::move(onExit)};
        return true;
    }

    bool HasState() const { return state_ != nullptr; }
    // Reading without a current state is an error: logged, and the key type's default comes
    // back.
    TKey GetState() const {
        if (!state_) {
            engine::Log::error("FSM: there is no current state");
            return TKey{};
        }
        return state_->key;
    }
    bool HasPrevState() const { return prevState_ != nullptr; }
    TKey GetPrevState() const { return prevState_ ? prevState_->key : TKey{}; }

    // Leaves the current state (even for the same key) and enters the one registered under key;
    // an unknown key leaves the machine without a state.
    void SetState(const TKey& key) {
        prevState_ = state_;
        if (state_ && state_->onExit) state_->onExit(self(), now());
        auto it = states_.find(key);
        state_ = it == states_.end() ? nullptr : &it->second;
        if (state_ && state_->onEnter) state_->onEnter(self(), now());
    }

    // One step of the current state.
    void Update() {
        if (state_ && state_->onExec) state_->onExec(self(), now());
    }

    const std::shared_ptr<TimeSource>& GetTimeSource() const { return timeSource_; }
    void SetTimeSource(std::shared_ptr<TimeSource> source) { timeSource_ = std::move(source); }
    float now() const {
        if (timeSource_) return timeSource_->TotalTime();
        TimeManager* tm = TimeManager::Existing();
        return tm ? tm->MasterSource().TotalTime() : 0.0f;
    }

  private:
    TMachine& self() { return static_cast<TMachine&>(*this); }

    // std::map keeps its nodes in place, so the state pointers stay valid.
    std::map<TKey, State> states_;
    const State* state_ = nullptr;
    const State* prevState_ = nullptr;
    std::shared_ptr<TimeSource> timeSource_;
};

}  // namespace game::FSM
