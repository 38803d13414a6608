// What sliders and scrollbars share: where a pointer on a track puts the value.
#pragma once

#include "engine/ui/UiRect.h"

namespace engine {

// The fraction (0 .. 1) of a left-to-right track that a point lies at, its ends included.
inline float fractionAlong(const UiRect& track, UiVec point) {
    if (!(track.width > 0)) return 0;
    const float f = (point.x - track.x) / track.width;
    return f < 0 ? 0 : (f > 1 ? 1 : f);
}

}  // namespace engine
