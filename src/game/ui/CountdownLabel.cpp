/*
 * Shows the start countdown from one stored start time. onEnable takes that time, and update
 * derives the step, the pop-in and the end from the time passed, so a slow frame skips ahead
 * instead of delaying the count.
 */
#include "game/ui/CountdownLabel.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

namespace {
constexpr const char* kSteps[] = {"3", "2", "1", "GO!"};
constexpr int kStepCount = 4;
}  // namespace

void CountdownLabel::onEnable() {
    // Real time: the countdown goes on while the race is paused, as the start sequence does.
    startedAt_ = engine().time().realtimeSinceStartup();
    // Matches no step, so show(0) writes "3" even when the label is enabled again.
    shown_ = -1;
    show(0);
}

void CountdownLabel::show(int step) {
    if (step == shown_) return;
    shown_ = step;
    if (engine::Text* t = label.get()) t->text = kSteps[step];
}

void CountdownLabel::update() {
    const float t = static_cast<float>(engine().time().realtimeSinceStartup() - startedAt_);
    const int step = std::min(static_cast<int>(t / kStepSeconds), kStepCount - 1);
    // The last step starts at 3 s and lasts 0.8 s, so the panel goes at 3.8 s.
    if (t >= kStepSeconds * (kStepCount - 1) + kGoSeconds) {
        engine::GameObject* p = panel ? panel.get() : &gameObject();
        p->setActive(false);
        return;
    }
    show(step);
    // Each number pops in large and settles.
    if (engine::Text* l = label.get()) {
        if (auto* rt = l->gameObject().getComponent<engine::RectTransform>()) {
            const float in =
                std::clamp((t - static_cast<float>(step) * kStepSeconds) / 0.25f, 0.0f, 1.0f);
            // Shrinks from 1.6 to 1 in a quarter second: halfway, `in` is 0.5, giving scale 1.3
            // and alpha 0.8.
            const float s = 1.6f - 0.6f * in;
            rt->scale = {s, s};
            rt->alpha = std::min(1.0f, 0.3f + in);
        }
    }
}

}  // namespace game
