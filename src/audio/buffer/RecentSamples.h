#pragma once
// The last few samples a stream handed to the output, mixed to mono, for the spectrum. With
// some history kept, a reader can look behind the newest ones by what the output holds
// queued, and see what is heard now rather than what was last handed out.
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
    // capacity: the most a reader asks for; history: how far behind the newest it may look.
    explicit RecentSamples(std::size_t capacity, std::size_t history = 0);

    // Interleaved stereo frames, then `silent` frames of silence after them.
    void pushStereo(const float* frames, std::size_t count, std::size_t silent);
    void clear();
    // The out.size() samples (out.size() <= capacity) that end `behind` samples before the
    // newest (at most history), oldest first.
    void latest(std::span<float> out, std::size_t behind = 0) const;

private:
    void put(float sample);

    mutable std::mutex mutex_;
    std::vector<float> ring_;
    std::size_t history_ = 0;
    std::size_t head_ = 0; // where the next sample goes
};

} // namespace kalvena::audio
