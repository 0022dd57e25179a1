#pragma once
// The output through a PulseAudio server (PipeWire desktops answer through pipewire-pulse),
// on libpulse's threaded main loop.
//
// Made to cost the sound server little: the server holds a large buffer for us and asks for
// large blocks, which we write into its shared memory; while nothing plays the stream is
// corked and nobody wakes. A stream's first sound is not queued behind silence: while the
// streams in the mix have no sound yet, nothing is written and the mix is asked again every
// few milliseconds. When the last stream leaves, what was queued is flushed, so that Stop is
// heard at once.
//
// Threads: the loop's thread runs every libpulse callback, pull included, holding the loop's
// lock. open() and close() come from the engine's thread; resume(), discard() and latency()
// from any thread, under the loop's lock (discard waits for the server's answer). Lock order:
// the loop's lock, then the mixer's (pull runs under the first). lost is called on the loop's
// thread with its lock held: it must only post.

#include "audio/output/AudioSink.h"

#include <chrono>
#include <cstddef>
#include <cstdint>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;
struct pa_time_event;
struct pa_mainloop_api;
struct timeval;

namespace kalvena::audio {

// The server lets its device run ahead by buffer - 2 * request: the larger that is, the less
// often the device wakes (at 0 it wakes all the time: 40 times the server's work measured). A
// frame handed out is heard after at most buffer + that, 0.6 s with these; a request every
// 0.1 s. Against 0.5 s and 0.125 s, or 0.25 s and 0.06 s, the server's CPU measured the same
// (bench/library), as low as for mpv.
struct PulseSinkOptions {
    // What the server holds for us (the stream's target length).
    std::chrono::milliseconds buffer{400};
    // The smallest block it asks for; it also sets how often it wakes us.
    std::chrono::milliseconds request{100};
    // Connecting and creating the stream, each.
    std::chrono::milliseconds timeout{3000};
};

class PulseSink final : public AudioSink {
public:
    explicit PulseSink(PulseSinkOptions options = {});
    ~PulseSink() override;
    PulseSink(const PulseSink&) = delete;
    PulseSink& operator=(const PulseSink&) = delete;

    AudioError open(const SinkFormat& format, PullFunction pull, LostFunction lost) override;
    void close() override;
    const char* name() const override { return "pulse"; }
    void resume() override;
    void discard() override;
    // pa_stream_get_latency: the server's queue plus its device's.
    std::chrono::microseconds latency() const override;
    // The buffer: what the server asks for when a stream starts.
    std::chrono::milliseconds longestPull() const override { return longestPull_; }

private:
    static void onContextState(pa_context* context, void* self);
    static void onStreamState(pa_stream* stream, void* self);
    static void onWritable(pa_stream* stream, std::size_t bytes, void* self);
    static void onUncorked(pa_stream* stream, int success, void* self);
    static void onDone(pa_stream* stream, int success, void* self);
    static void onRetry(pa_mainloop_api* api, pa_time_event* event, const timeval* when,
                        void* self);
    static void onTimeout(pa_mainloop_api* api, pa_time_event* event, const timeval* when,
                          void* self);

    // On the loop's thread, or under its lock.
    bool waitUntilReady();
    void fill(std::size_t bytes);
    void cork();
    void scheduleRetry(std::uint64_t afterMicroseconds);
    void dropTimers();
    void reportLost();

    const PulseSinkOptions options_;
    PullFunction pull_;
    LostFunction lost_;
    std::size_t frameBytes_ = 8;
    std::size_t bufferFrames_ = 0;
    std::size_t probeFrames_ = 0;
    std::chrono::milliseconds longestPull_{0};

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    // Under the loop's lock:
    pa_time_event* retry_ = nullptr;
    pa_time_event* timeout_ = nullptr;
    bool timedOut_ = false;
    bool ready_ = false;        // opened; a failure from now on is a loss
    bool gone_ = false;         // the server went away
    bool corked_ = false;       // by us, after Idle
    bool primed_ = false;       // sound may be queued at the server
    std::size_t silentRun_ = 0; // frames of silence written since the last sound
};

} // namespace kalvena::audio
