// Writes 16-bit PCM WAV files from float samples in [-1, 1]; the header's sizes are filled in
// on close, so a file can grow frame by frame.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace engine {

class WavWriter {
  public:
    static constexpr int kSampleRate = 44100;
    WavWriter() = default;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    ~WavWriter() { close(); }

    // False with error() naming the file when it cannot be opened.
    bool open(const std::string& path, int channels, int sampleRate = kSampleRate);
    // Interleaved samples, `frames` per channel; clipped to [-1, 1].
    void write(const float* samples, size_t frames);
    // Finishes the header; false if a write failed.
    bool close();
    bool isOpen() const { return file_ != nullptr; }
    uint32_t framesWritten() const { return frames_; }
    const std::string& error() const { return error_; }

  private:
    std::FILE* file_ = nullptr;
    std::string path_;
    std::string error_;
    int channels_ = 2;
    int sampleRate_ = kSampleRate;
    uint32_t frames_ = 0;
    bool failed_ = false;
};

}  // namespace engine
