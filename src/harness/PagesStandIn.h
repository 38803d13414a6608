// A run without menus: its director plays the page manager's part for the race controller
// (the ready routine, the HUD flag, the end of the run), while the page manager keeps the
// controls' part (input mode, checkpoints).
#pragma once

#include "game/ui/UIManager.h"

namespace harness {

// On a director's creation, when it already plays the pages' role behind the page manager:
// the page manager steps back and comes back behind it, so the race controller finds the
// director.
inline void putPageManagerBehind() {
    game::UIManager* ui = game::UIManager::Existing();
    if (!ui || !ui->enabled()) return;
    ui->setEnabled(false);
    ui->setEnabled(true);
}

}  // namespace harness
