#include "engine/audio/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioWorld.h"
#include "engine/audio/ClipStream.h"
#include "engine/base/Log.h"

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
    std::string name;
    ALCcontext* context = nullptr;
    // The clip is held so that its address is not reused while its buffer lives.
    std::unordered_map<const AudioClip*, std::pair<ClipRef, ALuint>> buffers;
    std::vector<int16_t> upload;
    // A voice playing a long clip: its buffers and their samples, made once per voice.
    struct Stream {
        ClipStream cursor;
        std::array<ALuint, ClipStream::kBuffers> names{};
        std::vector<int16_t> pcm = std::vector<int16_t>(ClipStream::kBufferFrames);
    };
    std::unordered_map<ALuint, std::unique_ptr<Stream>> streams;
    uint32_t errors = 0;

    Stream& streamFor(ALuint voice) {
        std::unique_ptr<Stream>& st = streams[voice];
        if (!st) {
            st = std::make_unique<Stream>();
            alGenBuffers(static_cast<ALsizei>(st->names.size()), st->names.data());
        }
        return *st;
    }

    // Stops the voice and takes every buffer off it, static or queued.
    static void clearVoice(ALuint voice) {
        alSourceStop(voice);
        alSourcei(voice, AL_BUFFER, 0);
    }

    // Queues the next part of the clip into buffer `name`; false at a non-looping clip's end.
    static bool queueNext(ALuint voice, Stream& st, ALuint name, int rate) {
        const size_t n = st.cursor.fill(st.pcm);
        if (n == 0) return false;
        alBufferData(name, AL_FORMAT_MONO16, st.pcm.data(),
                     static_cast<ALsizei>(n * sizeof(int16_t)), rate);
        alSourceQueueBuffers(voice, 1, &name);
        return true;
    }

    // Plays a streamed clip from `seconds`: the queue is refilled from there.
    static void startStream(ALuint voice, Stream& st, const AudioClip& clip, double seconds,
                            bool loop) {
        clearVoice(voice);
        st.cursor.start(&clip, static_cast<size_t>(seconds * clip.sampleRate), loop);
        for (ALuint name : st.names) {
            if (!queueNext(voice, st, name, clip.sampleRate)) break;
        }
        alSourcePlay(voice);
    }

    // The buffers heard since the last frame are filled with what comes next.
    static void refill(ALuint voice, Stream& st, int rate) {
        ALint done = 0;
        alGetSourcei(voice, AL_BUFFERS_PROCESSED, &done);
        for (; done > 0; --done) {
            ALuint name = 0;
            alSourceUnqueueBuffers(voice, 1, &name);
            st.cursor.played();
            queueNext(voice, st, name, rate);
        }
    }

    void dropStream(ALuint voice) {
        auto it = streams.find(voice);
        if (it == streams.end()) return;
        clearVoice(voice);
        alDeleteBuffers(static_cast<ALsizei>(it->second->names.size()), it->second->names.data());
        streams.erase(it);
    }

    void checkErrors() {
        const ALenum e = alGetError();
        if (e == AL_NO_ERROR) return;
        if (errors++ == 0) {
            const ALchar* what = alGetString(e);
            Log::warning("audio: OpenAL error ", what ? what : "(unknown)", " while playing");
        }
    }

    ALuint bufferFor(const ClipRef& clip) {
        auto it = buffers.find(clip.get());
        if (it != buffers.end()) return it->second.second;
        const std::vector<float>& samples = clip->data();
        upload.resize(samples.size());
        for (size_t i = 0; i < upload.size(); ++i)
            upload[i] = static_cast<int16_t>(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f);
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
        while (!streams.empty())
            dropStream(streams.begin()->first);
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

const std::string& OpenAlDevice::name() const {
    return impl_->name;
}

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
    if (const ALCchar* name = alcGetString(d.device, ALC_DEVICE_SPECIFIER)) d.name = name;
    alDistanceModel(AL_NONE);  // our own rolloff sets the gain
    alGenSources(static_cast<ALsizei>(d.shotVoices.size()), d.shotVoices.data());
    for (ALuint v : d.shotVoices)
        alSourcei(v, AL_SOURCE_RELATIVE, AL_TRUE);
    return true;
}

void OpenAlDevice::release(AudioSource& s) {
    if (!impl_->device || s.run_->deviceVoice == 0) return;
    ALuint v = s.run_->deviceVoice;
    impl_->dropStream(v);
    alSourceStop(v);
    alDeleteSources(1, &v);
    s.run_->deviceVoice = 0;
    s.run_->deviceClip = nullptr;
}

void OpenAlDevice::syncVoice(unsigned voice, AudioSource& s, AudioWorld& world) {
    Impl& d = *impl_;
    const ALuint v = voice;
    AudioSource::Runtime& run = *s.run_;
    const bool streamed = s.clip && ClipStream::streams(*s.clip);
    if (s.clip.get() != run.deviceClip) {
        Impl::clearVoice(v);
        if (s.clip && !streamed) alSourcei(v, AL_BUFFER, static_cast<ALint>(d.bufferFor(s.clip)));
        run.deviceClip = s.clip.get();
    }
    Impl::Stream* st = streamed ? &d.streamFor(v) : nullptr;
    alSourcef(v, AL_GAIN, s.mute ? 0.0f : s.volume * world.distanceGain(s));
    alSourcef(v, AL_PITCH, std::clamp(s.pitch, 0.01f, 4.0f));
    placeAt(v, world.pan(s));
    // A streamed clip loops through its cursor; looping the queue would repeat a buffer.
    alSourcei(v, AL_LOOPING, s.loop && !st ? AL_TRUE : AL_FALSE);
    if (st) st->cursor.setLoop(s.loop);
    ALint state = AL_INITIAL;
    alGetSourcei(v, AL_SOURCE_STATE, &state);
    // A new time position while paused is taken up when play resumes, from the state's time.
    const bool seek = std::exchange(run.deviceSeek, false) && state == AL_PLAYING;
    if (s.isPlaying() && (state != AL_PLAYING || seek)) {
        // Also after a stream ran dry (a long stall): it picks up where the state is.
        if (st) {
            Impl::startStream(v, *st, *s.clip, run.time, s.loop);
        } else {
            alSourcef(v, AL_SEC_OFFSET, s.time());
            if (state != AL_PLAYING) alSourcePlay(v);
        }
    } else if (s.isPaused() && state == AL_PLAYING) {
        alSourcePause(v);
    } else if (!s.isPlaying() && !s.isPaused() && (state == AL_PLAYING || state == AL_PAUSED)) {
        alSourceStop(v);
    }
    if (st && s.isPlaying()) Impl::refill(v, *st, s.clip->sampleRate);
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
        syncVoice(v, *s, world);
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
    d.checkErrors();
}

OpenAlDevice::VoiceState OpenAlDevice::voiceState(const AudioSource& s) const {
    const ALuint v = s.run_->deviceVoice;
    if (!impl_->device || v == 0) return {};
    VoiceState out;
    out.exists = true;
    ALint state = AL_INITIAL;
    alGetSourcei(v, AL_SOURCE_STATE, &state);
    out.playing = state == AL_PLAYING;
    out.paused = state == AL_PAUSED;
    auto it = impl_->streams.find(v);
    out.streamed = it != impl_->streams.end() && s.clip && ClipStream::streams(*s.clip);
    if (out.streamed) {
        ALint offset = 0;  // frames into the queue
        alGetSourcei(v, AL_SAMPLE_OFFSET, &offset);
        const size_t frame =
            it->second->cursor.heardFrame(static_cast<size_t>(std::max(offset, 0)));
        out.seconds = static_cast<float>(frame) / static_cast<float>(s.clip->sampleRate);
    } else {
        alGetSourcef(v, AL_SEC_OFFSET, &out.seconds);
    }
    return out;
}

uint32_t OpenAlDevice::errors() const {
    return impl_->errors;
}

}  // namespace engine
