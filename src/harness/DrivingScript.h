// The driver of headless races: throttle down from the start, a gentle slalom across the lanes
// and the nitro now and then, so that a run without a player still exercises steering, traffic
// and boosts.
#pragma once

#include "engine/input/ScriptedInput.h"

namespace harness {

struct DrivingScriptOptions {
    // Timeline seconds at which the throttle goes down; the rest follows from here.
    double start = 0;
    // Seconds between the start of one swing (a burst of lane changes) and the next; swings
    // alternate right and left, so one side comes round every two swings.
    double swingPeriod = 3;
    int tapsPerSwing = 2;
    // Between the taps of one swing: long enough for the car to take them as two changes.
    double tapGap = 0.4;
    double tapHold = 0.1;
    // Nitro after this many seconds, then every nitroPeriod (0: just
    // once); negative: no nitro.
    double firstNitro = 20;
    double nitroPeriod = 30;
};

engine::ScriptedInput drivingScript(const DrivingScriptOptions& options = {});

}  // namespace harness
