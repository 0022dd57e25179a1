#pragma once
// An output that plays nowhere but behaves like an ideal device: it pulls blocks of frames on
// its own thread at the pace of its rate (or a multiple of it), so that timing, buffering
// and end of stream work as with a sound card. It can be told to fail to open, to go away
// after some frames, or to go away and come back at the test's word, as a device or a sound
// server does; going away stops the pulling and reports the loss. It may keep the last frames
// it pulled for inspection.
//
// Threads: the pulling thread is started by open() and joined by close(). frames(),
// captured(), opens() and setPresent() may be called from any thread; they take the sink's
// own mutexes, leaves (the loss is reported with none held).

#include "audio/output/AudioSink.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace kalvena::audio {

struct NullSinkOptions {
    double speed = 1.0;                // multiple of real time (20: ten minutes in thirty seconds)
    std::size_t blockFrames = 1024;    // frames per pull
    bool failOpen = false;             // open() fails with Device
    std::uint64_t failAfterFrames = 0; // 0: never; else go away after this many frames
    std::size_t captureFrames = 0;     // keep the last this many frames pulled
};

class NullSink final : public AudioSink {
public:
    explicit NullSink(NullSinkOptions options = {});
    ~NullSink() override;
    NullSink(const NullSink&) = delete;
    NullSink& operator=(const NullSink&) = delete;

    AudioError open(const SinkFormat& format, PullFunction pull, LostFunction lost) override;
    void close() override;
    const char* name() const override { return "null"; }
    std::chrono::milliseconds longestPull() const override {
        return std::chrono::milliseconds(options_.blockFrames * 1000 /
                                         static_cast<std::size_t>(std::max(format_.rate, 1)));
    }

    // False: the device goes away (pulling stops, the loss is reported) and open() fails
    // with Device until it is set true again.
    void setPresent(bool present);
    // Frames pulled since the last open.
    std::uint64_t frames() const { return frames_; }
    // Successful opens so far.
    int opens() const { return opens_; }
    // The last frames pulled, oldest first, interleaved.
    std::vector<float> captured() const;

private:
    void run();

    const NullSinkOptions options_;
    SinkFormat format_;
    PullFunction pull_;
    LostFunction lost_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> present_{true};
    std::atomic<std::uint64_t> frames_{0};
    std::atomic<int> opens_{0};
    std::mutex waitMutex_;
    std::condition_variable wake_;
    mutable std::mutex captureMutex_;
    std::vector<float> capture_;
    std::size_t captureHead_ = 0;
    bool captureFull_ = false;
};

} // namespace kalvena::audio
