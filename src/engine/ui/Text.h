// A label of a widget: its text, size, colour and where it sits in the widget's rectangle; an
// outline or a shadow keeps it readable over the road, and best fit shrinks a long one into its
// rectangle.
#pragma once

#include <string>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {

class Text : public Component {
  public:
    enum class Align { Left, Centre, Right };
    enum class Effect { None, Shadow, Outline };

    std::string text;
    float fontSize = 28;  // canvas units
    Color color;
    Align align = Align::Centre;
    // Drawn behind the letters in effectColor (its alpha fades with the label's).
    Effect effect = Effect::None;
    Color effectColor{0, 0, 0, 0.75f};
    // Smaller than fontSize when the text would not fit its rectangle; never larger.
    bool bestFit = false;
};

}  // namespace engine
