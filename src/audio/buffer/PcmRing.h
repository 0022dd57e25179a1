#pragma once
// Decoded sound of one stream, interleaved float frames at the output rate, between the
// decoder thread (the only writer) and the output thread (the only reader).
//
// Threads: write() blocks the decoder while the ring is full; read() never blocks, so the
// output thread is never held up by a slow decoder. abort() (any thread) wakes the writer for
// good; a writer can also be given a flag of its own, and wakeWriters() makes it look again.
// One mutex, a leaf.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace kalvena::audio {

class PcmRing {
public:
    PcmRing(std::size_t capacityFrames, int channels);

    // Blocks until all frames are stored. False when aborted (or `cancel` set) first.
    bool write(const float* frames, std::size_t count, const std::atomic<bool>* cancel = nullptr);
    void wakeWriters();
    // Copies up to max frames; returns how many.
    std::size_t read(float* out, std::size_t max);
    void finish();
    void abort();
    // No more frames will come (what is left may still be read).
    bool finished() const;
    // Finished and nothing left to read.
    bool drained() const;
    std::size_t available() const;
    std::size_t capacity() const { return capacity_; }
    // Frames ever stored, those of a write cut short included.
    std::uint64_t written() const;
    int channels() const { return channels_; }

private:
    mutable std::mutex mutex_;
    std::condition_variable space_;
    const std::size_t capacity_;
    const int channels_;
    std::vector<float> ring_;
    std::size_t head_ = 0;
    std::size_t size_ = 0;
    std::uint64_t written_ = 0;
    bool finished_ = false;
    bool aborted_ = false;
};

} // namespace kalvena::audio
