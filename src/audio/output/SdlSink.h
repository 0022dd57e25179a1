#pragma once
// The default output device through SDL2 (PipeWire, PulseAudio or ALSA, whatever SDL finds):
// the output when no PulseAudio server answers. SDL's audio thread calls pull.
//
// A device SDL loses (SDL_GetAudioDeviceStatus turns to stopped; SDL would post
// SDL_AUDIODEVICEREMOVED to an event loop we do not run) is noticed in the callback, which SDL
// keeps calling at the device's pace: it reports the loss once and pulls no more. SDL's audio
// subsystem is started by open() and quit by close(), so that a reopen finds a sound server
// that has come back.
// Threads: the callback runs under SDL's device lock; close() waits for it.

#include "audio/output/AudioSink.h"

#include <atomic>
#include <cstdint>

namespace kalvena::audio {

struct SdlApi;

class SdlSink final : public AudioSink {
public:
    SdlSink() = default;
    ~SdlSink() override;
    SdlSink(const SdlSink&) = delete;
    SdlSink& operator=(const SdlSink&) = delete;

    AudioError open(const SinkFormat& format, PullFunction pull, LostFunction lost) override;
    void close() override;
    const char* name() const override { return "sdl2"; }
    // SDL's buffer: what it pulls is played once the block before it has been.
    std::chrono::microseconds latency() const override;
    std::chrono::milliseconds longestPull() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(latency());
    }

private:
    static void callback(void* self, std::uint8_t* stream, int length);

    PullFunction pull_;
    LostFunction lost_;
    int channels_ = 2;
    const SdlApi* sdl_ = nullptr; // set by open()
    std::atomic<std::uint32_t> device_{0};
    std::atomic<bool> gone_{false};
    std::atomic<std::int64_t> bufferMicroseconds_{0};
    bool subsystemStarted_ = false;
};

} // namespace kalvena::audio
