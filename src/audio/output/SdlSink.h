#pragma once
// The default output device through SDL2 (PipeWire, PulseAudio or ALSA, whatever SDL finds).
// SDL's audio thread calls pull.

#include "audio/output/AudioSink.h"

#include <cstdint>

namespace kalvena::audio {

class SdlSink final : public AudioSink {
public:
    SdlSink() = default;
    ~SdlSink() override;
    SdlSink(const SdlSink&) = delete;
    SdlSink& operator=(const SdlSink&) = delete;

    AudioError open(const SinkFormat& format, PullFunction pull) override;
    void close() override;
    const char* name() const override { return "sdl2"; }

private:
    static void callback(void* self, std::uint8_t* stream, int length);

    PullFunction pull_;
    int channels_ = 2;
    std::uint32_t device_ = 0;
    bool subsystemStarted_ = false;
};

} // namespace kalvena::audio
