// A camera shake request: how long, how strong, how softly it builds up. The argument of
// "StartShakeCamera".
#pragma once

namespace game {

struct ShakeData {
    float duration = 0;
    float noise = 0;
    float smoothTime = 0;
};

}  // namespace game
