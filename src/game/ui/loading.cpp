#include "game/ui/loading.h"

#include <algorithm>
#include <cstdio>

#include "engine/app/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

void loading::update() {
    if (!isstart) return;
    // Real frame time: the bar fills while the game is paused too.
    const float dt = engine().time().unscaledDeltaTime();
    engine::Image* bar = _Fillamount.get();
    const float before = bar ? bar->fillAmount() : fill_;
    fill_ = std::clamp(before + _fillvalue * dt, 0.0f, 1.0f);
    if (bar) bar->setFillAmount(fill_);
    if (amt > 94) {
        amt = 100;
    } else {
        amt += static_cast<int>(fill_ * 200 * dt);
        if (amt >= 94) amt = 100;
    }
    if (fill_ > 0.99f) {
        isstart = false;
        // Whole steps of a fast bar can round to nothing: a full bar reads 100.
        amt = 100;
    }
    if (engine::Text* t = _filltext.get()) {
        char text[16];
        std::snprintf(text, sizeof text, "%d %%", amt);
        t->text.assign(text);
    }
}

}  // namespace game
