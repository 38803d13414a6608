/*
 * Turns the device's sleep timeout off on start; nothing here restores it.
 */
#include "game/ui/ScreenNeverSleep.h"

#include "engine/app/Application.h"
#include "engine/app/Engine.h"

namespace game {

void ScreenNeverSleep::start() {
    engine().application().setSleepTimeout(engine::SleepTimeout::NeverSleep);
}

}  // namespace game
