// Clips for sound tests: a steady level of the given length, cheap to make.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipSynth.h"

namespace testing_support {

inline engine::ClipRef tone(const std::string& name, float seconds) {
    return engine::synth::makeClip(name,
                                   std::vector<float>(engine::synth::samplesFor(seconds), 0.3f));
}

}  // namespace testing_support
