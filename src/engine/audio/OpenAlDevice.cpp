#include "engine/audio/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioWorld.h"

namespace engine {

namespace {

// Our mixer decides the side a sound is on; the voice sits one unit from the listener in that
// direction (OpenAL looks down -z, +x to its right), so the device pans it the same way and,
// with distance attenuation off, the gain stays ours.
void placeAt(ALuint voice, float pan) {
    const float x = std::clamp(pan, -1.0f, 1.0f);
    alSource3f(voice, AL_POSITION, x, 0, -std::sqrt(1 - x * x));
}

}  // namespace

struct OpenAlDevice::Impl {
    // One-shots and clips at a point share these voices; a new one waits for a free voice
    // no longer than a frame, else it is not heard (its state runs on regardless).
    static constexpr size_t kShotVoices = 32;
    std::array<ALuint, kShotVoices> shotVoices{};
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    // The clip is held so that its address is not reused while its buffer lives.
    std::unordered_map<const AudioClip*, std::pair<ClipRef, ALuint>> buffers;
    std::vector<int16_t> upload;

    ALuint bufferFor(const ClipRef& clip) {
        auto it = buffers.find(clip.get());
        if (it != buffers.end()) return it->second.second;
        upload.resize(clip->samples.size());
        for (size_t i = 0; i < upload.size(); ++i)
            upload[i] = static_cast<int16_t>(std::clamp(clip->samples[i], -1.0f, 1.0f) * 32767.0f);
        ALuint b = 0;
        alGenBuffers(1, &b);
        alBufferData(b, AL_FORMAT_MONO16, upload.data(),
                     static_cast<ALsizei>(upload.size() * sizeof(int16_t)), clip->sampleRate);
        buffers.emplace(clip.get(), std::make_pair(clip, b));
        return b;
    }

    // Starts a clip on a free shot voice; its name, or 0 when all are busy.
    ALuint startShot(const ClipRef& clip, float gain, float pitch, float pan) {
        for (ALuint v : shotVoices) {
            ALint state = AL_INITIAL;
            alGetSourcei(v, AL_SOURCE_STATE, &state);
            if (state == AL_PLAYING) continue;
            alSourcei(v, AL_BUFFER, static_cast<ALint>(bufferFor(clip)));
            alSourcef(v, AL_GAIN, gain);
            alSourcef(v, AL_PITCH, std::clamp(pitch, 0.01f, 4.0f));
            placeAt(v, pan);
            alSourcePlay(v);
            return v;
        }
        return 0;
    }

    void close() {
        if (!device) return;
        alDeleteSources(static_cast<ALsizei>(shotVoices.size()), shotVoices.data());
        for (auto& [clip, entry] : buffers)
            alDeleteBuffers(1, &entry.second);
        buffers.clear();
        alcMakeContextCurrent(nullptr);
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        context = nullptr;
        device = nullptr;
    }
};

OpenAlDevice::OpenAlDevice() : impl_(std::make_unique<Impl>()) {}

OpenAlDevice::~OpenAlDevice() {
    impl_->close();
}

bool OpenAlDevice::open(std::string& error) {
    Impl& d = *impl_;
    if (d.device) return true;
    d.device = alcOpenDevice(nullptr);
    if (!d.device) {
        error = "no sound device opens (OpenAL Soft found no default output)";
        return false;
    }
    d.context = alcCreateContext(d.device, nullptr);
    if (!d.context || !alcMakeContextCurrent(d.context)) {
        error = "the sound device opened but gave no context to play on";
        d.close();
        return false;
    }
    alDistanceModel(AL_NONE);  // our own rolloff sets the gain
    alGenSources(static_cast<ALsizei>(d.shotVoices.size()), d.shotVoices.data());
    for (ALuint v : d.shotVoices)
        alSourcei(v, AL_SOURCE_RELATIVE, AL_TRUE);
    return true;
}

void OpenAlDevice::release(AudioSource& s) {
    if (!impl_->device || s.run_->deviceVoice == 0) return;
    ALuint v = s.run_->deviceVoice;
    alSourceStop(v);
    alDeleteSources(1, &v);
    s.run_->deviceVoice = 0;
    s.run_->deviceClip = nullptr;
}

void OpenAlDevice::sync(const std::vector<AudioSource*>& sources, AudioWorld& world) {
    Impl& d = *impl_;
    if (!d.device) return;
    for (AudioSource* s : sources) {
        if (s->run_->deviceVoice == 0) {
            ALuint v = 0;
            alGenSources(1, &v);
            if (alGetError() != AL_NO_ERROR) continue;  // out of voices: this one stays silent
            alSourcei(v, AL_SOURCE_RELATIVE, AL_TRUE);
            s->run_->deviceVoice = v;
        }
        const ALuint v = s->run_->deviceVoice;
        if (s->clip.get() != s->run_->deviceClip) {
            alSourceStop(v);
            alSourcei(v, AL_BUFFER, s->clip ? static_cast<ALint>(d.bufferFor(s->clip)) : 0);
            s->run_->deviceClip = s->clip.get();
        }
        alSourcef(v, AL_GAIN, s->mute ? 0.0f : s->volume * world.distanceGain(*s));
        alSourcef(v, AL_PITCH, std::clamp(s->pitch, 0.01f, 4.0f));
        placeAt(v, world.pan(*s));
        alSourcei(v, AL_LOOPING, s->loop ? AL_TRUE : AL_FALSE);
        ALint state = AL_INITIAL;
        alGetSourcei(v, AL_SOURCE_STATE, &state);
        if (s->isPlaying() && state != AL_PLAYING) {
            alSourcef(v, AL_SEC_OFFSET, s->time());
            alSourcePlay(v);
        } else if (s->isPaused() && state == AL_PLAYING) {
            alSourcePause(v);
        } else if (!s->isPlaying() && !s->isPaused() &&
                   (state == AL_PLAYING || state == AL_PAUSED)) {
            alSourceStop(v);
        }
        for (AudioSource::OneShot& shot : s->run_->shots) {
            if (!shot.clip || shot.deviceVoice != 0) continue;
            const float gain = s->mute ? 0.0f : s->volume * shot.volume * world.distanceGain(*s);
            shot.deviceVoice = d.startShot(shot.clip, gain, s->pitch, world.pan(*s));
            if (shot.deviceVoice == 0) shot.deviceVoice = UINT32_MAX;  // not heard; not retried
        }
    }
    for (AudioWorld::PointVoice& p : world.points_) {
        if (!p.clip || p.deviceVoice != 0) continue;
        p.deviceVoice = d.startShot(p.clip, p.volume * world.pointGain(p.position), 1,
                                    world.pointPan(p.position));
        if (p.deviceVoice == 0) p.deviceVoice = UINT32_MAX;
    }
}

}  // namespace engine
