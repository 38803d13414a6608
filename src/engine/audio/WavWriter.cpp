/*
 * Streams float samples to disk as 16-bit WAV. open writes a header with a frame count of zero,
 * each write converts and appends samples while counting frames, and close goes back to the start
 * to write the header again with the real count. A failed disk write does not stop the stream: it
 * is remembered in a flag and reported by close, which the destructor also calls.
 */
#include "engine/audio/WavWriter.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Writes the low byte first whatever the machine's own byte order, and moves the caller's pointer
// on, so fields are laid out by calling in sequence.
void put16(uint8_t*& p, uint16_t v) {
    *p++ = static_cast<uint8_t>(v & 0xff);
    *p++ = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t*& p, uint32_t v) {
    put16(p, static_cast<uint16_t>(v & 0xffff));
    put16(p, static_cast<uint16_t>(v >> 16));
}

std::array<uint8_t, 44> header(int channels, int sampleRate, uint32_t frames) {
    std::array<uint8_t, 44> h{};
    uint8_t* p = h.data();
    const uint32_t blockAlign = static_cast<uint32_t>(channels) * 2;
    const uint32_t dataBytes = frames * blockAlign;
    std::memcpy(p, "RIFF", 4);
    p += 4;
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
    put32(p, 36 + dataBytes);
    std::memcpy(p, "WAVEfmt ", 8);
    p += 8;
    put32(p, 16);
    put16(p, 1);  // PCM
    put16(p, static_cast<uint16_t>(channels));
    put32(p, static_cast<uint32_t>(sampleRate));
    put32(p, static_cast<uint32_t>(sampleRate) * blockAlign);
    put16(p, static_cast<uint16_t>(blockAlign));
    put16(p, 16);
    std::memcpy(p, "data", 4);
    p += 4;
    put32(p, dataBytes);
    return h;
}

}  // namespace

bool WavWriter::open(const std::string& path, int channels, int sampleRate) {
    // Must come before the fields change, because finishing a previous file needs its own
    // channels, rate and frame count.
    close();
    error_.clear();
    path_ = path;
    channels_ = std::clamp(channels, 1, 2);
    sampleRate_ = sampleRate > 0 ? sampleRate : kSampleRate;
    frames_ = 0;
    failed_ = false;
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error_ = "cannot write audio file \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    const auto h = header(channels_, sampleRate_, 0);
    // A failed header write still lets open succeed; close returns the failure.
    failed_ = std::fwrite(h.data(), 1, h.size(), file_) != h.size();
    return true;
}

void WavWriter::write(const float* samples, size_t frames) {
    if (!file_ || frames == 0) return;
    // In chunks on the stack: no allocation however long the frame.
    std::array<uint8_t, 2048> bytes;
    const size_t count = frames * static_cast<size_t>(channels_);
    for (size_t done = 0; done < count;) {
        // Counted in samples, at most 1024 a round: 1500 stereo frames are 3000 samples, written
        // as 1024, 1024 and 952.
        const size_t n = std::min(count - done, bytes.size() / 2);
        uint8_t* p = bytes.data();
        for (size_t i = 0; i < n; ++i) {
            const float s = std::clamp(samples[done + i], -1.0f, 1.0f);
            // Scaling by 32767 keeps both ends symmetric: -1 becomes -32767, stored as 0x8001.
            put16(p, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767.0f))));
        }
        failed_ |= std::fwrite(bytes.data(), 1, n * 2, file_) != n * 2;
        done += n;
    }
    frames_ += static_cast<uint32_t>(frames);
}

bool WavWriter::close() {
    // Without an open file there is nothing to finish, so a repeated call just returns the earlier
    // result.
    if (!file_) return !failed_;
    const auto h = header(channels_, sampleRate_, frames_);
    if (std::fseek(file_, 0, SEEK_SET) != 0 ||
        std::fwrite(h.data(), 1, h.size(), file_) != h.size())
        failed_ = true;
    // fclose flushes what is still buffered, so a full disk may show up only here.
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    if (failed_ && error_.empty()) error_ = "writing audio file \"" + path_ + "\" failed";
    return !failed_;
}

}  // namespace engine
