// A label of a widget: its text, size, colour and where it sits in the widget's rectangle.
#pragma once

#include <string>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {

class Text : public Component {
  public:
    enum class Align { Left, Centre, Right };

    std::string text;
    float fontSize = 28;  // canvas units
    Color color;
    Align align = Align::Centre;
};

}  // namespace engine
