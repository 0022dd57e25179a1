#include "audio/engine/Mixer.h"

#include <algorithm>

namespace kalvena::audio {

Mixer::Mixer(int channels, EndedHandler ended) : channels_(channels), ended_(std::move(ended)) {
}

bool Mixer::add(const std::shared_ptr<Stream>& stream) {
    std::lock_guard lock(mutex_);
    if (stream->ended())
        return false;
    if (std::find(playing_.begin(), playing_.end(), stream) == playing_.end()) {
        stream->startPlaying();
        playing_.push_back(stream);
    }
    return true;
}

void Mixer::remove(const Stream* stream) {
    std::lock_guard lock(mutex_);
    const auto it = std::find_if(playing_.begin(), playing_.end(),
                                 [&](const auto& s) { return s.get() == stream; });
    if (it != playing_.end()) {
        (*it)->stopPlaying();
        playing_.erase(it);
    }
}

void Mixer::clear() {
    std::lock_guard lock(mutex_);
    for (const auto& s : playing_)
        s->stopPlaying();
    playing_.clear();
}

void Mixer::pull(float* out, std::size_t frames) {
    const std::size_t samples = frames * static_cast<std::size_t>(channels_);
    std::fill(out, out + samples, 0.0f);
    std::lock_guard lock(mutex_);
    for (auto it = playing_.begin(); it != playing_.end();) {
        if ((*it)->render(out, frames) == Stream::Render::Ended) {
            ended_(*it);
            it = playing_.erase(it);
        } else {
            ++it;
        }
    }
    for (std::size_t i = 0; i < samples; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

} // namespace kalvena::audio
