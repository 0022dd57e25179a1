#include "audio/buffer/DownloadBuffer.h"

#include <algorithm>
#include <cstring>

namespace kalvena::audio {

DownloadBuffer::DownloadBuffer(std::size_t capacity)
    : ring_(std::max<std::size_t>(capacity, 1)), capacity_(ring_.size()) {
}

void DownloadBuffer::changedLocked() {
    ++generation_;
    changed_.notify_all();
}

bool DownloadBuffer::write(const char* data, std::size_t size) {
    std::unique_lock lock(mutex_);
    while (size > 0) {
        changed_.wait(lock, [&] { return aborted_ || size_ < capacity_; });
        if (aborted_)
            return false;
        const std::size_t tail = (head_ + size_) % ring_.size();
        const std::size_t n = std::min({size, capacity_ - size_, ring_.size() - tail});
        std::memcpy(ring_.data() + tail, data, n);
        size_ += n;
        written_ += n;
        data += n;
        size -= n;
        changedLocked();
    }
    return true;
}

std::size_t DownloadBuffer::read(char* out, std::size_t max) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return aborted_ || finished_ || size_ > 0; });
    if (aborted_ || max == 0)
        return 0;
    std::size_t done = 0;
    while (done < max && size_ > 0) {
        const std::size_t n = std::min({max - done, size_, ring_.size() - head_});
        std::memcpy(out + done, ring_.data() + head_, n);
        head_ = (head_ + n) % ring_.size();
        size_ -= n;
        done += n;
    }
    consumed_ += done;
    if (ring_.size() > capacity_ && size_ <= capacity_)
        resizeLocked(capacity_);
    if (done > 0)
        changedLocked();
    return done;
}

void DownloadBuffer::finish() {
    std::lock_guard lock(mutex_);
    finished_ = true;
    changedLocked();
}

void DownloadBuffer::abort() {
    std::lock_guard lock(mutex_);
    aborted_ = true;
    changedLocked();
}

void DownloadBuffer::setCapacity(std::size_t capacity) {
    std::lock_guard lock(mutex_);
    capacity_ = std::max<std::size_t>(capacity, 1);
    resizeLocked(std::max(capacity_, size_));
    changedLocked();
}

void DownloadBuffer::resizeLocked(std::size_t size) {
    if (size == ring_.size())
        return;
    std::vector<char> ring(size);
    for (std::size_t i = 0; i < size_; ++i)
        ring[i] = ring_[(head_ + i) % ring_.size()];
    ring_.swap(ring);
    head_ = 0;
}

DownloadBuffer::Snapshot DownloadBuffer::snapshot() const {
    std::lock_guard lock(mutex_);
    return {written_, consumed_, std::max(capacity_, size_), finished_, aborted_, generation_};
}

std::uint64_t DownloadBuffer::waitChange(std::uint64_t seen,
                                         std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [&] { return generation_ != seen; });
    return generation_;
}

} // namespace kalvena::audio
