/*
 * Swaps the bright and the dim lamp whenever a countdown runs out, writing colours only then and
 * on enabling.
 */
#include "game/police/PoliceLights.h"

#include "engine/app/Engine.h"
#include "engine/render/Billboard.h"

namespace game {

namespace {
engine::Color scaled(const engine::Color& c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
}  // namespace

void PoliceLights::onEnable() {
    timer = flashTime;
    redBright = true;
    apply();
}

void PoliceLights::update() {
    timer -= engine().time().deltaTime();
    if (timer >= 0) return;
    // Adding keeps the overshoot, so the rhythm does not drift: with flashTime 0.25, a timer of
    // -0.02 restarts at 0.23.
    timer += flashTime;
    if (timer < 0) timer = flashTime;  // after a long pause, not a burst of flips
    redBright = !redBright;
    apply();
}

void PoliceLights::apply() {
    if (engine::Billboard* r = redLamp.get()) r->color = scaled(red, redBright ? 1 : dimLevel);
    if (engine::Billboard* b = blueLamp.get()) b->color = scaled(blue, redBright ? dimLevel : 1);
}

}  // namespace game
