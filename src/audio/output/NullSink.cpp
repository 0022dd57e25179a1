#include "audio/output/NullSink.h"

#include <algorithm>
#include <chrono>

namespace kalvena::audio {

NullSink::NullSink(NullSinkOptions options) : options_(options) {
}

NullSink::~NullSink() {
    close();
}

AudioError NullSink::open(const SinkFormat& format, PullFunction pull, LostFunction lost) {
    if (options_.failOpen || !present_ || thread_.joinable())
        return AudioError::Device;
    format_ = format;
    pull_ = std::move(pull);
    lost_ = std::move(lost);
    {
        std::lock_guard lock(captureMutex_);
        capture_.assign(options_.captureFrames * static_cast<std::size_t>(format.channels), 0.0f);
        captureHead_ = 0;
        captureFull_ = false;
    }
    frames_ = 0;
    stop_ = false;
    ++opens_;
    thread_ = std::thread([this] { run(); });
    return AudioError::Ok;
}

void NullSink::close() {
    {
        std::lock_guard lock(waitMutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void NullSink::setPresent(bool present) {
    {
        std::lock_guard lock(waitMutex_);
        present_ = present;
    }
    wake_.notify_all();
}

void NullSink::run() {
    using Clock = std::chrono::steady_clock;
    const auto channels = static_cast<std::size_t>(format_.channels);
    std::vector<float> block(options_.blockFrames * channels);
    const Clock::time_point start = Clock::now();
    std::uint64_t done = 0;
    while (!stop_) {
        if ((options_.failAfterFrames != 0 && done >= options_.failAfterFrames) || !present_) {
            // Gone: no more pulls, one report, then wait to be closed.
            if (lost_)
                lost_();
            std::unique_lock lock(waitMutex_);
            wake_.wait(lock, [&] { return stop_.load(); });
            break;
        }
        pull_(block.data(), options_.blockFrames);
        done += options_.blockFrames;
        frames_ = done;
        if (!capture_.empty()) {
            std::lock_guard lock(captureMutex_);
            for (float sample : block) {
                capture_[captureHead_] = sample;
                captureHead_ = (captureHead_ + 1) % capture_.size();
                captureFull_ = captureFull_ || captureHead_ == 0;
            }
        }
        // Paced by the total played, not by each block, so that it never drifts.
        const auto due =
            start +
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                static_cast<double>(done) / (format_.rate * std::max(options_.speed, 0.01))));
        std::unique_lock lock(waitMutex_);
        wake_.wait_until(lock, due, [&] { return stop_ || !present_; });
    }
}

std::vector<float> NullSink::captured() const {
    std::lock_guard lock(captureMutex_);
    std::vector<float> out;
    if (captureFull_)
        out.assign(capture_.begin() + static_cast<std::ptrdiff_t>(captureHead_), capture_.end());
    out.insert(out.end(), capture_.begin(),
               capture_.begin() + static_cast<std::ptrdiff_t>(captureHead_));
    return out;
}

} // namespace kalvena::audio
