#pragma once
// The newest bytes of a connection's audio as they came, each at its place counted from the
// connection's first audio byte: what a recording of the song heard now decodes again from
// its start. Bounded: the oldest go when the newest come. The memory is taken as it fills.
//
// Threads: append() on the download thread; the rest on any thread. One mutex, a leaf.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace kalvena::audio {

class RecentBytes {
public:
    explicit RecentBytes(std::size_t capacity);

    void append(const char* data, std::size_t size);
    // Keeps at most this many, the newest.
    void setCapacity(std::size_t capacity);
    // The place of the oldest byte held, and of the next to come.
    std::uint64_t begin() const;
    std::uint64_t end() const;
    // The bytes from `from` up to `to` that are still held; `first` tells where they begin.
    std::string copy(std::uint64_t from, std::uint64_t to, std::uint64_t* first = nullptr) const;

private:
    std::uint64_t beginLocked() const { return end_ - held_; }

    mutable std::mutex mutex_;
    std::size_t capacity_;
    std::unique_ptr<char[]> ring_; // made at the first byte; untouched pages cost nothing
    std::size_t held_ = 0;
    std::uint64_t end_ = 0; // the ring's slot of place p is p % capacity_
};

} // namespace kalvena::audio
