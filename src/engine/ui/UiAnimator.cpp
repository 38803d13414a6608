/*
 * Plays one named state at a time on the widget's RectTransform. Play picks the state and rewinds
 * its clock, update advances the clock, progress turns it into a fraction and apply writes the
 * tweened value. SetBool stores a parameter and may reach Play through a transition. They share
 * run_, whose current is an index into states, so states must not be reordered or shortened while
 * one is current.
 */
#include "engine/ui/UiAnimator.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine {

int UiAnimator::find(std::string_view state) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == state) return static_cast<int>(i);
    }
    return -1;
}

void UiAnimator::Play(std::string_view state) {
    const int i = find(state);
    if (i < 0) return;
    run_->current = i;
    run_->time = 0;
    run_->ended = false;
    apply(progress());  // an instant state shows its end at once
}

bool UiAnimator::GetBool(std::string_view parameter) const {
    for (const auto& [name, value] : run_->parameters) {
        if (name == parameter) return value;
    }
    return false;
}

void UiAnimator::SetBool(std::string_view parameter, bool value) {
    auto& params = run_->parameters;
    auto it = std::find_if(params.begin(), params.end(),
                           [&](const auto& p) { return p.first == parameter; });
    if (it == params.end()) {
        params.emplace_back(std::string(parameter), value);
    } else {
        it->second = value;
    }
    const std::string_view now = currentState();
    // The first match in list order decides and ends the search, even when its target is already
    // the current state, which is then not restarted.
    for (const Transition& t : transitions) {
        if (t.parameter != parameter || t.value != value) continue;
        if (!t.from.empty() && t.from != now) continue;
        if (t.to != now) Play(t.to);
        return;
    }
}

std::string_view UiAnimator::currentState() const {
    const int i = run_->current;
    return i >= 0 ? std::string_view(states[static_cast<size_t>(i)].name) : std::string_view();
}

float UiAnimator::progress() const {
    const int i = run_->current;
    if (i < 0) return 0;
    const float d = states[static_cast<size_t>(i)].duration;
    return d > 0 ? std::min(run_->time / d, 1.0f) : 1.0f;
}

void UiAnimator::apply(float t) {
    const int i = run_->current;
    RectTransform* rt = gameObject().getComponent<RectTransform>();
    if (i < 0 || !rt) return;
    const State& s = states[static_cast<size_t>(i)];
    // Easing out, t = 0.5 gives k = 1 - 0.5 * 0.5 = 0.75: three quarters of the way at half time.
    const float k = s.easeOut ? 1 - (1 - t) * (1 - t) : t;
    const UiVec v = s.from + (s.to - s.from) * k;
    switch (s.tween) {
        case Tween::Fade:
            rt->alpha = v.x;
            break;
        case Tween::Scale:
            rt->scale = v;
            break;
        case Tween::Slide:
            rt->anchoredPosition = v;
            break;
        case Tween::None:
            break;
    }
}

void UiAnimator::start() {
    // A state played before start is kept.
    if (run_->current < 0 && !defaultState.empty()) Play(defaultState);
}

void UiAnimator::update() {
    if (run_->current < 0 || run_->ended) return;
    run_->time += engine().time().unscaledDeltaTime();
    const float t = progress();
    apply(t);
    if (t < 1) return;
    // Set before the listeners run, because one of them may Play the next state, which clears the
    // flag again.
    run_->ended = true;
    const std::string_view name = currentState();
    auto& listeners = run_->endListeners;
    // A listener added during these calls first hears the next end.
    const size_t n = listeners.size();
    for (size_t i = 0; i < n && i < listeners.size(); ++i) {
        if (listeners[i]) listeners[i](name);
    }
}

}  // namespace engine
