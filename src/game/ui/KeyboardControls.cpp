#include "game/ui/KeyboardControls.h"

#include <string_view>

#include "engine/ads/AdService.h"
#include "engine/app/Engine.h"
#include "engine/events/Events.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/race/GamePlay.h"
#include "game/ui/InGameUIPage.h"
#include "game/ui/PopupsMan.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {

using engine::GamepadAxis;
using engine::GamepadButton;
using engine::Key;

struct DirectionEvents {
    std::string_view down;
    std::string_view up;
};

constexpr DirectionEvents kEvents[] = {
    {GameEvents::OnLeftInputDown, GameEvents::OnLeftInputUp},
    {GameEvents::OnRightInputDown, GameEvents::OnRightInputUp},
    {GameEvents::OnUpInputDown, GameEvents::OnUpInputUp},
    {GameEvents::OnDownInputDown, GameEvents::OnDownInputUp},
};

}  // namespace

bool KeyboardControls::directionHeld(const engine::Input& in, Direction d) const {
    switch (d) {
        case Left:
            return in.GetKey(Key::Left) || in.GetKey(Key::A) ||
                   in.GetGamepadButton(GamepadButton::DPadLeft) ||
                   in.GetGamepadAxis(GamepadAxis::LeftX) < -kStickThreshold;
        case Right:
            return in.GetKey(Key::Right) || in.GetKey(Key::D) ||
                   in.GetGamepadButton(GamepadButton::DPadRight) ||
                   in.GetGamepadAxis(GamepadAxis::LeftX) > kStickThreshold;
        case Up:
            return in.GetKey(Key::Up) || in.GetKey(Key::W) ||
                   in.GetGamepadAxis(GamepadAxis::TriggerRight) > kTriggerThreshold;
        case Down:
            return in.GetKey(Key::Down) || in.GetKey(Key::S) ||
                   in.GetGamepadAxis(GamepadAxis::TriggerLeft) > kTriggerThreshold;
        case kDirectionCount:
            break;
    }
    return false;
}

engine::GameObject* KeyboardControls::player() {
    // The same car active again (after a reset, say) still knows what it was told.
    engine::GameObject* current = player_.get();
    if (current && current->activeInHierarchy()) return current;
    engine::GameObject* found = engine().findWithTag("Player");
    if (found) {
        player_ = found;
        for (int d = 0; d < kDirectionCount; ++d) {
            if (held_[d]) engine::send(found, kEvents[d].down);
        }
    }
    return found;
}

void KeyboardControls::update() {
    // An advert on screen takes the keys as it takes the pointer (its close has the focus).
    if (engine().ads().showing()) return;
    engine::Input& in = engine().input();
    engine::GameObject* car = player();

    // Held state, not key edges: with Left and A both down, letting go of one keeps steering.
    for (int d = 0; d < kDirectionCount; ++d) {
        const bool now = directionHeld(in, static_cast<Direction>(d));
        if (now == held_[d]) continue;
        held_[d] = now;
        if (car) engine::send(car, now ? kEvents[d].down : kEvents[d].up);
    }

    if (car) {
        if (in.GetKeyDown(Key::H) || in.GetGamepadButtonDown(GamepadButton::X)) {
            engine::send(car, GameEvents::ActivateHorn);
        }
        if (in.GetKeyDown(Key::F) || in.GetGamepadButtonDown(GamepadButton::Y)) {
            engine::send(car, GameEvents::ActivateDipper);
        }
    }
    if (in.GetKeyDown(Key::Space) || in.GetKeyDown(Key::N) ||
        in.GetGamepadButtonDown(GamepadButton::A)) {
        if (GamePlay* race = GamePlay::Instance()) race->ActivateNitroBooster();
    }
    if (in.GetKeyDown(Key::Escape) || in.GetGamepadButtonDown(GamepadButton::B)) {
        if (UIManager* ui = UIManager::Existing()) ui->OnBack();
    }
    if (in.GetKeyDown(Key::P) || in.GetGamepadButtonDown(GamepadButton::Start)) TogglePause();
}

void KeyboardControls::TogglePause() {
    UIManager* ui = UIManager::Existing();
    if (!ui) return;
    // The pause panel of a race is open: its resume.
    PopupsMan* popups = ui->popupsMan.get();
    if (popups && popups->FromGamePlay() && popups->OpenPopup() == PopupsMan::kOptions) {
        popups->OnClickQuitResume(false);
        return;
    }
    // Through the HUD, so that the panel opens and the race is paused once.
    InGameUIPage* hud = ui->inGamePage.get();
    if (hud && ui->RaceOnScreen() && hud->CanPause()) hud->PauseClicked();
}

}  // namespace game
