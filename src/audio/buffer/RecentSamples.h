#pragma once
// The last few samples a stream handed to the output, mixed to mono, for the spectrum.
//
// Threads: push() on the output thread, copies from any thread. One mutex, a leaf, held only
// for a copy of at most a block.

#include <cstddef>
#include <mutex>
#include <span>
#include <vector>

namespace kalvena::audio {

class RecentSamples {
public:
    explicit RecentSamples(std::size_t capacity);

    // Interleaved stereo frames, then `silent` frames of silence after them.
    void pushStereo(const float* frames, std::size_t count, std::size_t silent);
    void clear();
    // The newest out.size() samples, oldest first (out.size() <= capacity).
    void latest(std::span<float> out) const;

private:
    void put(float sample);

    mutable std::mutex mutex_;
    std::vector<float> ring_;
    std::size_t head_ = 0; // where the next sample goes
};

} // namespace kalvena::audio
