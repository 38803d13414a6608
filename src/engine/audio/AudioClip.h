// A sound: mono samples in [-1, 1] at a sample rate, made by our own synthesis code. A clip can
// be made the first time its samples are read, its length known up front, so that a run which
// never plays it aloud (headless, with no capture) never pays for making it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    // Read them through data(): a clip made on first use has none before.
    mutable std::vector<float> samples;
    // A clip made on first use: the frames it will have, and what makes them. Clips are read on
    // the main thread only.
    size_t plannedFrames = 0;
    mutable std::function<std::vector<float>()> make;

    // Runs the maker the first time; it is held to the planned length, so the clip's length
    // never changes once something has played it.
    const std::vector<float>& data() const {
        if (make) {
            samples = make();
            samples.resize(plannedFrames, 0.0f);
            make = nullptr;
        }
        return samples;
    }
    size_t frames() const { return make ? plannedFrames : samples.size(); }
    bool made() const { return !make; }
    // Seconds.
    float length() const {
        return sampleRate > 0 ? static_cast<float>(frames()) / static_cast<float>(sampleRate)
                              : 0.0f;
    }
};

using ClipRef = std::shared_ptr<const AudioClip>;

}  // namespace engine
