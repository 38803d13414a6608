#include "harness/DrivingScript.h"

namespace harness {

engine::ScriptedInput drivingScript(const DrivingScriptOptions& o) {
    using engine::Key;
    engine::ScriptedInput script;
    script.press(o.start, Key::Up);

    if (o.swingPeriod > 0 && o.tapsPerSwing > 0) {
        // Right and left swings alternate, each side coming round every two swings; equal
        // counts keep the car weaving about the lane it started in.
        const double cycle = 2 * o.swingPeriod;
        for (int side = 0; side < 2; ++side) {
            const Key key = side == 0 ? Key::Right : Key::Left;
            const double swing = o.start + o.swingPeriod * (side + 1);
            for (int i = 0; i < o.tapsPerSwing; ++i)
                script.tap(swing + i * o.tapGap, key, o.tapHold, cycle);
        }
    }

    if (o.firstNitro >= 0) {
        const double every = o.nitroPeriod > 0 ? o.nitroPeriod : 0;
        script.tap(o.start + o.firstNitro, Key::Space, o.tapHold, every);
    }
    return script;
}

}  // namespace harness
