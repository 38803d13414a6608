// Simple motion for widgets: named states, each a tween of the widget's own RectTransform
// (fade, scale or slide) over some seconds of real time, so menus move while a race is
// paused; bool parameters switch states through transitions, and a listener hears each state
// that comes to its end.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ResetOnCopy.h"
#include "engine/ui/UiRect.h"

namespace engine {

class UiAnimator : public Component {
  public:
    enum class Tween { None, Fade, Scale, Slide };

    struct State {
        std::string name;
        Tween tween = Tween::None;
        UiVec from{};  // Fade: from.x is the alpha; Scale: both axes; Slide: the position
        UiVec to{};
        float duration = 0;   // seconds; 0: at once
        bool easeOut = true;  // slow towards the end, as menus move
    };
    // When the parameter takes the value while in `from` (empty: any state), go to `to`.
    struct Transition {
        std::string from;
        std::string parameter;
        bool value = true;
        std::string to;
    };

    std::vector<State> states;
    std::vector<Transition> transitions;
    std::string defaultState;  // entered when the widget starts

    // Enters the state from its start; an unknown name is ignored.
    void Play(std::string_view state);
    void SetBool(std::string_view parameter, bool value);
    bool GetBool(std::string_view parameter) const;
    std::string_view currentState() const;
    // The part of the current state played, 0 .. 1.
    float progress() const;

    // Hears the name of each state that ended (a page waits for its closing slide).
    void onStateEnd(std::function<void(std::string_view)> listener) {
        run_->endListeners.push_back(std::move(listener));
    }

    void start() override;
    void update() override;

  private:
    void apply(float t);
    int find(std::string_view state) const;

    struct Runtime {
        int current = -1;
        float time = 0;
        bool ended = false;
        std::vector<std::pair<std::string, bool>> parameters;
        std::vector<std::function<void(std::string_view)>> endListeners;
    };
    ResetOnCopy<Runtime> run_;
};

}  // namespace engine
