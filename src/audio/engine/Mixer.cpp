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

bool Mixer::remove(const Stream* stream) {
    std::lock_guard lock(mutex_);
    const auto it = std::find_if(playing_.begin(), playing_.end(),
                                 [&](const auto& s) { return s.get() == stream; });
    if (it == playing_.end())
        return false;
    (*it)->stopPlaying();
    playing_.erase(it);
    return playing_.empty();
}

void Mixer::clear() {
    std::lock_guard lock(mutex_);
    for (const auto& s : playing_)
        s->stopPlaying();
    playing_.clear();
}

Pull Mixer::pull(float* out, std::size_t frames) {
    const std::size_t samples = frames * static_cast<std::size_t>(channels_);
    std::fill(out, out + samples, 0.0f);
    std::lock_guard lock(mutex_);
    if (playing_.empty())
        return Pull::Idle;
    bool sound = false;
    for (auto it = playing_.begin(); it != playing_.end();) {
        const Stream::Render render = (*it)->render(out, frames);
        // A stream's last block may hold the end of its sound.
        sound = sound || render != Stream::Render::Silent;
        if (render == Stream::Render::Ended) {
            ended_(*it);
            it = playing_.erase(it);
        } else {
            ++it;
        }
    }
    for (std::size_t i = 0; i < samples; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    return sound ? Pull::Sound : Pull::Waiting;
}

std::vector<std::shared_ptr<Stream>> Mixer::playing() const {
    std::lock_guard lock(mutex_);
    return playing_;
}

} // namespace kalvena::audio
