#include "audio/output/SdlSink.h"

#include "audio/output/SdlLibrary.h"

#include <algorithm>

namespace kalvena::audio {

SdlSink::~SdlSink() {
    close();
}

void SdlSink::callback(void* self, std::uint8_t* stream, int length) {
    auto* sink = static_cast<SdlSink*>(self);
    const auto frames = static_cast<std::size_t>(length) /
                        (sizeof(float) * static_cast<std::size_t>(sink->channels_));
    auto* out = reinterpret_cast<float*>(stream);
    if (!sink->gone_ && sink->sdl_->SDL_GetAudioDeviceStatus(sink->device_) == SDL_AUDIO_STOPPED) {
        sink->gone_ = true;
        if (sink->lost_)
            sink->lost_();
    }
    if (sink->gone_) {
        std::fill(out, out + frames * static_cast<std::size_t>(sink->channels_), 0.0f);
        return;
    }
    sink->pull_(out, frames);
}

AudioError SdlSink::open(const SinkFormat& format, PullFunction pull, LostFunction lost) {
    sdl_ = SdlLibrary::api();
    if (!sdl_ || sdl_->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return AudioError::Device;
    subsystemStarted_ = true;
    pull_ = std::move(pull);
    lost_ = std::move(lost);
    gone_ = false;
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
    // No changes allowed: SDL converts to whatever the device takes. The device starts
    // paused, so the callback sees device_ set.
    const SDL_AudioDeviceID device = sdl_->SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        close();
        return AudioError::Device;
    }
    device_ = device;
    bufferMicroseconds_ = std::int64_t{have.samples} * 1000000 / std::max(have.freq, 1);
    sdl_->SDL_PauseAudioDevice(device, 0);
    return AudioError::Ok;
}

void SdlSink::close() {
    // Cleared only once the callback can no longer run: it reads the number.
    if (const std::uint32_t device = device_.load(); device != 0) {
        sdl_->SDL_CloseAudioDevice(device);
        device_ = 0;
    }
    if (subsystemStarted_) {
        sdl_->SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
    }
}

std::chrono::microseconds SdlSink::latency() const {
    return std::chrono::microseconds(bufferMicroseconds_.load());
}

} // namespace kalvena::audio
