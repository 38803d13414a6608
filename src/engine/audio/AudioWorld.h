// The engine's audio service: the clips by name, the sources and the listener of the live
// scenes, clips played once at a point, our own mixer and a WAV capture of its output.
// Headless the state advances the same and nothing is heard.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavWriter.h"
#include "math/Vector3G.h"

namespace engine {

class AudioSource;
class AudioListener;
class OpenAlDevice;

class AudioWorld {
  public:
    // Room for a full race's sources, so that showing pooled objects never allocates.
    static constexpr size_t kReservedSources = 1024;
    static constexpr size_t kPointVoices = 32;
    static constexpr int kCaptureChannels = 2;
    AudioWorld();
    ~AudioWorld();
    AudioWorld(const AudioWorld&) = delete;
    AudioWorld& operator=(const AudioWorld&) = delete;

    // A clip under its name; a second one of the same name replaces the first.
    void defineClip(ClipRef clip);
    // Null for an unknown name.
    ClipRef clip(std::string_view name) const;
    size_t clipCount() const;
    // What makes the clips, run the first time one is asked for: a run that never looks one
    // up (a headless test) never pays for making them.
    void setClipLibrary(std::function<void(AudioWorld&)> fill);

    // The enabled sources and listeners of live scenes; components list themselves.
    void attach(AudioSource& s);
    void detach(AudioSource& s);
    void attach(AudioListener& l);
    void detach(AudioListener& l);
    const std::vector<AudioSource*>& sources() const { return sources_; }
    const std::vector<AudioListener*>& listeners() const { return listeners_; }
    // The one on the "MainCamera" object, else the first listed; null without any.
    const AudioListener* activeListener() const;

    // Plays a clip once, heard from a point in the world (full 3D, logarithmic rolloff).
    void playClipAtPoint(ClipRef clip, const Tessel::Vector3G& position, float volume = 1);
    uint32_t clipsPlayedAtPoint() const { return pointPlays_; }
    const ClipRef& lastClipAtPoint() const { return lastPointClip_; }
    size_t playingPointClips() const;

    // Called by the engine each frame with the unscaled frame time: captures the frame's mix
    // when a capture runs, then moves every source on.
    void update(float unscaledSeconds);
    uint64_t updates() const { return updates_; }

    // Adds the live sources, one-shots and point clips from their current positions over
    // `frames` output frames into `out` (interleaved, 1 or 2 channels).
    void mix(float* out, size_t frames, int channels, int sampleRate) const;
    // The gain a spatial source has for the current listener; 1 for a non-spatial one.
    float distanceGain(const AudioSource& s) const;
    // The gain of a clip played at a point (logarithmic rolloff, 1 to 500 units).
    float pointGain(const Tessel::Vector3G& position) const;
    // Stereo position, -1 (left) to 1 (right): the side of the listener the source is on, by
    // its right vector, scaled by the spatial blend; 0 for a non-spatial source.
    float pan(const AudioSource& s) const;
    // The same for a clip played at a point (fully spatial).
    float pointPan(const Tessel::Vector3G& position) const;
    // Equal-power channel gains for a pan: both 1 in the centre, so a centred sound keeps
    // the level it has in mono; sqrt(2) on the side it is fully on.
    struct StereoGains {
        float left = 1;
        float right = 1;
    };
    static StereoGains panGains(float pan);

    // In a window: the default sound device plays the sources from then on. Without one, a
    // line in the log and silence; the state runs on either way. Headless never calls it.
    bool openDevice();
    bool deviceOpen() const { return device_ != nullptr; }
    // Null while no device is open.
    const OpenAlDevice* device() const { return device_.get(); }

    // Each frame's mix is appended to a stereo 44.1 kHz WAV file until stopCapture(); false
    // and captureError() set when the file cannot be written.
    bool startCapture(const std::string& path);
    bool stopCapture();
    bool capturing() const { return capture_.isOpen(); }
    const std::string& captureError() const { return capture_.error(); }
    uint32_t capturedFrames() const { return capture_.framesWritten(); }

  private:
    friend class OpenAlDevice;
    struct PointVoice {
        ClipRef clip;
        Tessel::Vector3G position;
        float volume = 0;
        double time = 0;
        uint32_t deviceVoice = 0;  // 0: not started on the device yet
    };
    // Writes the frame's mix; returns the seconds the sources were already moved on by.
    float captureFrame(float unscaledSeconds);
    void advanceAll(float seconds);

    void fillClips() const;
    mutable std::unordered_map<std::string, ClipRef> clips_;
    mutable std::function<void(AudioWorld&)> library_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
    std::array<PointVoice, kPointVoices> points_{};
    uint32_t pointPlays_ = 0;
    ClipRef lastPointClip_;
    uint64_t updates_ = 0;
    std::unique_ptr<OpenAlDevice> device_;
    WavWriter capture_;
    std::vector<float> captureBuffer_;
    double captureOwed_ = 0;  // output frames due but not yet written (the fraction)
};

}  // namespace engine
