/*
 * Checks the reader that cuts a clip into 16-bit buffers for a queue of limited length. start()
 * sets the clip, position and looping, fill() copies the next samples and queues a buffer, and
 * played() takes the oldest buffer off again. Clips from numbered() carry their own frame numbers
 * as samples, so readBuffers() can show exactly which frames came out and in what order.
 * heardFrame() maps an offset from the front of the queue back to a clip frame.
 */
#include "engine/audio/ClipStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::AudioClip;
using engine::ClipStream;

// Sample i reads back as the 16-bit value i % 30000, so every sample says where it came from.
std::shared_ptr<AudioClip> numbered(size_t frames) {
    auto c = std::make_shared<AudioClip>();
    c->name = "numbered";
    c->samples.resize(frames);
    // Dividing by 32767 undoes the scale fill() applies, and staying below 30000 keeps clear of
    // clipping. Numbers repeat after that, so in a longer clip frame 30000 reads as 0 again.
    for (size_t i = 0; i < frames; ++i)
        c->samples[i] = static_cast<float>(i % 30000) / 32767.0f;
    return c;
}

// The clip frames a series of buffers held, in order.
std::vector<size_t> readBuffers(ClipStream& st, size_t bufferFrames, size_t buffers,
                                std::vector<size_t>* sizes = nullptr) {
    std::vector<size_t> frames;
    std::vector<int16_t> pcm(bufferFrames);
    for (size_t b = 0; b < buffers; ++b) {
        // A fill that returns samples takes a place in the queue, and nothing here calls played(),
        // so places used add up over successive calls on one stream.
        const size_t n = st.fill(pcm);
        // Appended, not replaced, so a test can gather sizes over several calls.
        if (sizes) sizes->push_back(n);
        // The buffer is reused, so beyond n it may still hold samples of an earlier fill.
        for (size_t i = 0; i < n; ++i)
            frames.push_back(static_cast<size_t>(pcm[i]));
    }
    return frames;
}

TEST(ClipStreamTest, NonLoopingClipIsReadInBuffersToItsEnd) {
    const auto clip = numbered(10000);
    ClipStream st;
    st.start(clip.get(), 0, false);
    std::vector<size_t> sizes;
    const auto frames = readBuffers(st, 4096, 4, &sizes);
    // 4096 + 4096 + 1808 = 10000: the last buffer is short, not padded, and the next read gives 0.
    EXPECT_EQ(sizes, (std::vector<size_t>{4096, 4096, 1808, 0}));
    ASSERT_EQ(frames.size(), 10000u);
    for (size_t i = 0; i < frames.size(); ++i)
        ASSERT_EQ(frames[i], i) << i;
    EXPECT_TRUE(st.exhausted());
    EXPECT_EQ(st.queued(), 3u);  // the empty read queued nothing
}

struct LoopCase {
    const char* name;
    size_t clipFrames;
    size_t startFrame;
    size_t bufferFrames;
};

class ClipStreamLoopTest : public ::testing::TestWithParam<LoopCase> {};

TEST_P(ClipStreamLoopTest, LoopRunsOnFromItsStartWithoutAGap) {
    const LoopCase& c = GetParam();
    const auto clip = numbered(c.clipFrames);
    ClipStream st;
    st.start(clip.get(), c.startFrame, true);
    std::vector<size_t> sizes;
    // Fills no more than the queue holds; one more would return 0 and fail the size check below.
    const auto frames = readBuffers(st, c.bufferFrames, ClipStream::kBuffers, &sizes);
    for (size_t n : sizes)
        EXPECT_EQ(n, c.bufferFrames);  // a loop never runs short
    // A start at the clip's length wraps to frame 0, as in the 10000 of 10000 case.
    const size_t first = c.startFrame % c.clipFrames;
    for (size_t i = 0; i < frames.size(); ++i)
        ASSERT_EQ(frames[i], (first + i) % c.clipFrames) << i;
    EXPECT_FALSE(st.exhausted());
}

// The first case wraps 1000 samples into its first buffer. In the second, 8192 is two whole
// buffers, so the wrap falls between them. In the third, one buffer runs from 300 to 4396 in
// unwrapped frames and passes the end four times, so a single wrap per fill would not do.
INSTANTIATE_TEST_SUITE_P(Wraps, ClipStreamLoopTest,
                         ::testing::Values(LoopCase{"EndFallsInsideABuffer", 10000, 9000, 4096},
                                           LoopCase{"EndOnABufferEdge", 8192, 0, 4096},
                                           LoopCase{"ClipShorterThanABuffer", 1000, 300, 4096},
                                           LoopCase{"StartAtTheVeryEnd", 10000, 10000, 4096}),
                         [](const ::testing::TestParamInfo<LoopCase>& i) {
                             // gtest puts this into the test's name, so it must be unique and hold
                             // no spaces or punctuation.
                             return std::string(i.param.name);
                         });

TEST(ClipStreamTest, OnlySoManyBuffersAreQueuedUntilOneIsPlayed) {
    const auto clip = numbered(100000);
    ClipStream st;
    st.start(clip.get(), 0, false);
    std::vector<size_t> sizes;
    readBuffers(st, 1000, ClipStream::kBuffers + 1, &sizes);
    // The clip has plenty left, so 0 from fill() can mean a full queue as well as the end.
    EXPECT_EQ(sizes.back(), 0u);
    EXPECT_EQ(st.queued(), ClipStream::kBuffers);
    st.played();
    const auto next = readBuffers(st, 1000, 1);
    ASSERT_EQ(next.size(), 1000u);
    EXPECT_EQ(next.front(), 1000 * ClipStream::kBuffers);  // reading went on where it was
}

TEST(ClipStreamTest, HeardFrameFollowsTheQueueAcrossTheLoop) {
    const auto clip = numbered(10000);
    ClipStream st;
    st.start(clip.get(), 9000, true);
    readBuffers(st, 4096, ClipStream::kBuffers);
    // Offsets count from the start of the oldest queued buffer. From 9000, offset 999 is the
    // clip's last frame, 1000 is frame 0, and 4096 gives 13096 - 10000 = 3096.
    EXPECT_EQ(st.heardFrame(0), 9000u);
    EXPECT_EQ(st.heardFrame(999), 9999u);
    EXPECT_EQ(st.heardFrame(1000), 0u);
    EXPECT_EQ(st.heardFrame(4096), 3096u);  // into the second buffer
    st.played();
    // With the first buffer gone, offset 0 means the start of the second.
    EXPECT_EQ(st.heardFrame(0), 3096u);
    st.played();
    st.played();
    st.played();
    EXPECT_EQ(st.queued(), 0u);
    // Four buffers of 4096 from 9000 reach 25384, which wraps to 5384.
    EXPECT_EQ(st.heardFrame(0), (9000u + 4 * 4096u) % 10000u);  // where reading goes on
}

TEST(ClipStreamTest, LoopTurnedOffEndsAtTheClipsEnd) {
    const auto clip = numbered(10000);
    ClipStream st;
    st.start(clip.get(), 0, true);
    std::vector<size_t> sizes;
    readBuffers(st, 4096, 1, &sizes);
    // What was queued stays and reading goes on at 4096; the stream now stops at 10000 instead of
    // wrapping.
    st.setLoop(false);
    readBuffers(st, 4096, 3, &sizes);
    EXPECT_EQ(sizes, (std::vector<size_t>{4096, 4096, 1808, 0}));
}

TEST(ClipStreamTest, RestartForgetsTheQueue) {
    const auto clip = numbered(10000);
    ClipStream st;
    st.start(clip.get(), 0, false);
    readBuffers(st, 4096, 2);
    // Started again with two buffers still queued: both are dropped, and position and queue count
    // afresh from 5000.
    st.start(clip.get(), 5000, false);
    EXPECT_EQ(st.queued(), 0u);
    EXPECT_EQ(st.heardFrame(0), 5000u);
    const auto frames = readBuffers(st, 4096, 1);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front(), 5000u);
}

TEST(ClipStreamTest, NothingToReadGivesNothing) {
    const auto clip = numbered(100);
    const auto empty = numbered(0);
    ClipStream st;
    std::vector<int16_t> pcm(64);
    EXPECT_EQ(st.fill(pcm), 0u);       // never started
    st.start(clip.get(), 500, false);  // past the end
    EXPECT_EQ(st.fill(pcm), 0u);
    st.start(empty.get(), 0, true);  // a looping empty clip must not spin
    EXPECT_EQ(st.fill(pcm), 0u);
    st.start(nullptr, 0, true);
    EXPECT_EQ(st.fill(pcm), 0u);
    // With no clip there is no length to wrap the offset by, so the answer is 0.
    EXPECT_EQ(st.heardFrame(10), 0u);
}

TEST(ClipStreamTest, SamplesAreClippedToSixteenBits) {
    auto clip = std::make_shared<AudioClip>();
    clip->samples = {2.0f, -3.0f, 1.0f, -1.0f, 0.5f};
    ClipStream st;
    st.start(clip.get(), 0, false);
    std::vector<int16_t> pcm(5);
    ASSERT_EQ(st.fill(pcm), 5u);
    // Values are limited to -1 to 1 first, then scaled by 32767 and rounded: 0.5 becomes 16383.5
    // and so 16384. The lowest result is -32767, not -32768, which keeps both signs alike.
    EXPECT_EQ(pcm, (std::vector<int16_t>{32767, -32767, 32767, -32767, 16384}));
}

// Three seconds is held whole and twenty is streamed. The limit lies somewhere between and is not
// pinned down here.
TEST(ClipStreamTest, OnlyLongClipsAreStreamed) {
    AudioClip c;
    c.sampleRate = 44100;
    c.samples.resize(44100 * 3);
    EXPECT_FALSE(ClipStream::streams(c));
    c.samples.resize(44100 * 20);
    EXPECT_TRUE(ClipStream::streams(c));
}

}  // namespace
