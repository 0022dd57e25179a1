#include "audio/buffer/PcmRing.h"

#include <algorithm>
#include <cstring>

namespace kalvena::audio {

PcmRing::PcmRing(std::size_t capacityFrames, int channels)
    : capacity_(std::max<std::size_t>(capacityFrames, 1)), channels_(channels),
      ring_(capacity_ * static_cast<std::size_t>(channels)) {
}

std::uint64_t PcmRing::written() const {
    std::lock_guard lock(mutex_);
    return written_;
}

bool PcmRing::write(const float* frames, std::size_t count, const std::atomic<bool>* cancel) {
    const auto ch = static_cast<std::size_t>(channels_);
    const auto cancelled = [cancel] {
        return cancel && cancel->load();
    };
    std::unique_lock lock(mutex_);
    while (count > 0) {
        space_.wait(lock, [&] { return aborted_ || cancelled() || size_ < capacity_; });
        if (aborted_ || cancelled())
            return false;
        const std::size_t tail = (head_ + size_) % capacity_;
        const std::size_t n = std::min({count, capacity_ - size_, capacity_ - tail});
        std::memcpy(ring_.data() + tail * ch, frames, n * ch * sizeof(float));
        size_ += n;
        written_ += n;
        frames += n * ch;
        count -= n;
    }
    return true;
}

std::size_t PcmRing::read(float* out, std::size_t max) {
    const auto ch = static_cast<std::size_t>(channels_);
    std::lock_guard lock(mutex_);
    std::size_t done = 0;
    while (done < max && size_ > 0) {
        const std::size_t n = std::min({max - done, size_, capacity_ - head_});
        std::memcpy(out + done * ch, ring_.data() + head_ * ch, n * ch * sizeof(float));
        head_ = (head_ + n) % capacity_;
        size_ -= n;
        done += n;
    }
    if (done > 0)
        space_.notify_all();
    return done;
}

void PcmRing::wakeWriters() {
    std::lock_guard lock(mutex_);
    space_.notify_all();
}

void PcmRing::finish() {
    std::lock_guard lock(mutex_);
    finished_ = true;
}

void PcmRing::abort() {
    std::lock_guard lock(mutex_);
    aborted_ = true;
    space_.notify_all();
}

bool PcmRing::finished() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

bool PcmRing::drained() const {
    std::lock_guard lock(mutex_);
    return finished_ && size_ == 0;
}

std::size_t PcmRing::available() const {
    std::lock_guard lock(mutex_);
    return size_;
}

} // namespace kalvena::audio
