#pragma once
// The network buffer of one stream: a bounded ring of audio bytes between the download thread
// (the only writer) and the decoder thread (the only reader).
//
// Threads: write() blocks the download thread while the ring is full; read() blocks the decoder
// while it is empty. abort() (any thread) wakes both for good. Anyone may snapshot() or wait
// for the next change. One mutex, a leaf: nothing else is locked while it is held.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace kalvena::audio {

class DownloadBuffer {
public:
    explicit DownloadBuffer(std::size_t capacity);

    // Blocks until all of data is stored. False when aborted first.
    bool write(const char* data, std::size_t size);
    // Blocks until at least one byte, the end or abort. Returns 0 at the end or on abort.
    std::size_t read(char* out, std::size_t max);
    // The writer is done (the connection closed); readers get what is left, then 0.
    void finish();
    void abort();
    // Grows or shrinks the buffer. Bytes beyond a smaller size stay until they are read;
    // until then the buffer reports the size it really holds.
    void setCapacity(std::size_t capacity);

    struct Snapshot {
        std::uint64_t written = 0;  // bytes ever written
        std::uint64_t consumed = 0; // bytes ever read
        std::size_t capacity = 0;   // never less than written - consumed
        bool finished = false;
        bool aborted = false;
        std::uint64_t generation = 0; // grows on every change
    };
    Snapshot snapshot() const;
    // Returns the generation once it differs from seen, or the current one after the time-out.
    std::uint64_t waitChange(std::uint64_t seen, std::chrono::milliseconds timeout) const;

private:
    void changedLocked();
    void resizeLocked(std::size_t size);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<char> ring_; // may be larger than capacity_ after a shrink
    std::size_t capacity_ = 0;
    std::size_t head_ = 0; // index of the oldest byte
    std::size_t size_ = 0;
    std::uint64_t written_ = 0;
    std::uint64_t consumed_ = 0;
    std::uint64_t generation_ = 1;
    bool finished_ = false;
    bool aborted_ = false;
};

} // namespace kalvena::audio
