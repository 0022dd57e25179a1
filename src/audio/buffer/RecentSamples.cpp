#include "audio/buffer/RecentSamples.h"

#include <algorithm>

namespace kalvena::audio {

RecentSamples::RecentSamples(std::size_t capacity, std::size_t history)
    : ring_(std::max<std::size_t>(capacity + history, 1)), history_(history) {
}

void RecentSamples::put(float sample) {
    ring_[head_] = sample;
    head_ = (head_ + 1) % ring_.size();
}

void RecentSamples::pushStereo(const float* frames, std::size_t count, std::size_t silent) {
    std::lock_guard lock(mutex_);
    // Only the newest samples can ever be asked for.
    const std::size_t keep = ring_.size();
    if (silent >= keep) {
        std::fill(ring_.begin(), ring_.end(), 0.0f);
        head_ = 0;
        return;
    }
    const std::size_t skip = count + silent > keep ? count + silent - keep : 0;
    for (std::size_t i = skip; i < count; ++i)
        put(0.5f * (frames[2 * i] + frames[2 * i + 1]));
    for (std::size_t i = 0; i < silent; ++i)
        put(0.0f);
}

void RecentSamples::clear() {
    std::lock_guard lock(mutex_);
    std::fill(ring_.begin(), ring_.end(), 0.0f);
    head_ = 0;
}

void RecentSamples::latest(std::span<float> out, std::size_t behind) const {
    std::lock_guard lock(mutex_);
    const std::size_t n = std::min(out.size(), ring_.size());
    behind = std::min({behind, history_, ring_.size() - n});
    std::size_t from = (head_ + 2 * ring_.size() - n - behind) % ring_.size();
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = ring_[from];
        from = (from + 1) % ring_.size();
    }
}

} // namespace kalvena::audio
