#include "audio/buffer/RecentBytes.h"

#include <algorithm>
#include <cstring>

namespace kalvena::audio {

RecentBytes::RecentBytes(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {
}

void RecentBytes::append(const char* data, std::size_t size) {
    std::lock_guard lock(mutex_);
    if (!ring_)
        ring_.reset(new char[capacity_]);
    // Only the newest capacity_ bytes of a large block can stay.
    if (size > capacity_) {
        end_ += size - capacity_;
        data += size - capacity_;
        size = capacity_;
    }
    while (size > 0) {
        const std::size_t slot = static_cast<std::size_t>(end_ % capacity_);
        const std::size_t n = std::min(size, capacity_ - slot);
        std::memcpy(ring_.get() + slot, data, n);
        data += n;
        size -= n;
        end_ += n;
        held_ = std::min(held_ + n, capacity_);
    }
}

void RecentBytes::setCapacity(std::size_t capacity) {
    capacity = std::max<std::size_t>(capacity, 1);
    std::lock_guard lock(mutex_);
    if (capacity == capacity_)
        return;
    const std::size_t keep = std::min(held_, capacity);
    std::unique_ptr<char[]> ring;
    if (ring_) {
        ring.reset(new char[capacity]);
        for (std::uint64_t p = end_ - keep; p < end_; ++p)
            ring[p % capacity] = ring_[p % capacity_];
    }
    ring_ = std::move(ring);
    capacity_ = capacity;
    held_ = keep;
}

std::uint64_t RecentBytes::begin() const {
    std::lock_guard lock(mutex_);
    return beginLocked();
}

std::uint64_t RecentBytes::end() const {
    std::lock_guard lock(mutex_);
    return end_;
}

std::string RecentBytes::copy(std::uint64_t from, std::uint64_t to, std::uint64_t* first) const {
    std::lock_guard lock(mutex_);
    from = std::max(from, beginLocked());
    to = std::min(to, end_);
    if (first)
        *first = from;
    std::string out;
    if (from >= to)
        return out;
    out.resize(static_cast<std::size_t>(to - from));
    for (std::size_t done = 0; done < out.size();) {
        const std::size_t slot = static_cast<std::size_t>((from + done) % capacity_);
        const std::size_t n = std::min(out.size() - done, capacity_ - slot);
        std::memcpy(out.data() + done, ring_.get() + slot, n);
        done += n;
    }
    return out;
}

} // namespace kalvena::audio
