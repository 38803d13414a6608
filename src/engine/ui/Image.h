// A filled rectangle of a widget: a colour, an optional sprite (by name, drawn by our own code)
// and how much of it shows (a bar filling left to right, bottom to top, or round like a clock).
#pragma once

#include <string>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {

class Image : public Component {
  public:
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    Color color;
    std::string sprite;  // empty: a plain rectangle
    FillMethod fillMethod = FillMethod::Horizontal;
    float cornerRadius = 0;  // canvas units

    float fillAmount() const { return fill_; }
    // Kept within 0 .. 1; anything else (NaN included) reads as the nearest bound.
    void setFillAmount(float amount);

  private:
    float fill_ = 1;
};

}  // namespace engine
