// The player car's feedback components (effects, shadow, wheels, raw input), wired to the
// car's named children: called on every player car template once its model is built.
#pragma once

namespace engine {
class GameObject;
}

namespace content {

void addCarFeedback(engine::GameObject& car);

}  // namespace content
