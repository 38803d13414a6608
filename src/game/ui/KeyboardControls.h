// Keyboard and gamepad driving: sends the player car the same events the on-screen buttons
// do. Left / right change lanes, up is the throttle, down the brake; the horn, the headlight
// flash and the nitro fire once per press. Escape or the gamepad's B go back as the page
// manager says; P or Start pause the race through the HUD and resume it from the pause panel.
#pragma once

#include <array>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Input;
}  // namespace engine

namespace game {

class KeyboardControls : public engine::Component {
  public:
    // How far a stick or trigger must travel (after the dead zone) to count as a press.
    static constexpr float kStickThreshold = 0.5f;
    static constexpr float kTriggerThreshold = 0.5f;

    void update() override;
    // P or the gamepad's Start: pauses a race being driven (as the HUD's pause button does),
    // resumes one paused from the HUD (as the pause panel's resume does).
    void TogglePause();

  private:
    enum Direction : int { Left = 0, Right, Up, Down, kDirectionCount };

    bool directionHeld(const engine::Input& in, Direction d) const;
    // The object tagged "Player", looked up again once it is gone or inactive. A new car gets
    // the directions that are still held, as if they had just been pressed.
    engine::GameObject* player();

    engine::Ref<engine::GameObject> player_;
    std::array<bool, kDirectionCount> held_{};
};

}  // namespace game
