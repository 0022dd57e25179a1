#include "audio/output/SdlSink.h"

#include <SDL.h>

namespace kalvena::audio {

SdlSink::~SdlSink() {
    close();
}

void SdlSink::callback(void* self, std::uint8_t* stream, int length) {
    auto* sink = static_cast<SdlSink*>(self);
    const auto frames = static_cast<std::size_t>(length) /
                        (sizeof(float) * static_cast<std::size_t>(sink->channels_));
    sink->pull_(reinterpret_cast<float*>(stream), frames);
}

AudioError SdlSink::open(const SinkFormat& format, PullFunction pull) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return AudioError::Device;
    subsystemStarted_ = true;
    pull_ = std::move(pull);
    channels_ = format.channels;
    SDL_AudioSpec want{};
    want.freq = format.rate;
    want.format = AUDIO_F32SYS;
    want.channels = static_cast<Uint8>(format.channels);
    // ~46 ms at 44.1 kHz: volume changes still feel instant, and the sound server wakes half
    // as often as with 1024 (bench/library: its CPU 1.9 -> 1.1 s a minute, ours 0.67 -> 0.45).
    want.samples = 2048;
    want.callback = &SdlSink::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        close();
        return AudioError::Device;
    }
    SDL_PauseAudioDevice(device_, 0);
    return AudioError::Ok;
}

void SdlSink::close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (subsystemStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
    }
}

} // namespace kalvena::audio
