#include "game/ui/TickTock.h"

#include "engine/ui/Text.h"

namespace game {

void TickTock::SetValue(std::string_view value) {
    engine::Text* label = text.get();
    if (!label || label->text == value) return;
    // A digit fits the label's own small buffer: no allocation.
    label->text.assign(value.data(), value.size());
}

}  // namespace game
