#include "audio/encode/Recorder.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace kalvena::audio {

Recorder::Recorder(std::unique_ptr<Encoder> encoder, PcmFormat format, std::size_t queueFrames)
    : format_(format), queueSamples_(queueFrames * static_cast<std::size_t>(format.channels)),
      encoder_(std::move(encoder)) {
    queue_.reserve(queueSamples_);
}

AudioError Recorder::start() {
    const AudioError error = encoder_ ? encoder_->start(format_) : AudioError::Param;
    std::lock_guard lock(mutex_);
    if (error != AudioError::Ok) {
        closed_ = done_ = true;
        result_ = error;
        encoder_.reset();
        return error;
    }
    std::thread([self = shared_from_this()] { self->writerMain(); }).detach();
    return AudioError::Ok;
}

void Recorder::push(const float* frames, std::size_t count) {
    const auto channels = static_cast<std::size_t>(format_.channels);
    std::lock_guard lock(mutex_);
    if (closed_)
        return;
    const std::size_t room = (queueSamples_ - queue_.size()) / channels;
    const std::size_t take = std::min(room, count);
    dropped_ += count - take;
    for (std::size_t i = 0; i < take * channels; ++i)
        queue_.push_back(
            static_cast<std::int16_t>(std::lrint(std::clamp(frames[i], -1.0f, 1.0f) * 32767.0f)));
    if (take > 0)
        changed_.notify_all();
}

void Recorder::close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
}

bool Recorder::waitFinished(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return done_; });
}

EncoderStatus Recorder::status() const {
    std::lock_guard lock(mutex_);
    EncoderStatus s;
    s.active = !done_;
    s.framesWritten = written_;
    s.framesDropped = dropped_;
    s.result = done_ ? result_ : AudioError::Ok;
    return s;
}

void Recorder::writerMain() {
    const auto channels = static_cast<std::size_t>(format_.channels);
    std::vector<std::int16_t> block;
    block.reserve(queueSamples_);
    bool failed = false;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return closed_ || !queue_.empty(); });
            if (queue_.empty())
                break;
            block.swap(queue_);
        }
        failed = !encoder_->write(block.data(), block.size());
        std::lock_guard lock(mutex_);
        if (failed) {
            // The encoder is gone: nothing more can reach its file.
            dropped_ += block.size() / channels;
            closed_ = true;
            queue_.clear();
            break;
        }
        written_ += block.size() / channels;
        block.clear();
    }
    AudioError result = encoder_->finish();
    if (failed && result == AudioError::Ok)
        result = AudioError::Encoder;
    encoder_.reset();
    std::lock_guard lock(mutex_);
    result_ = result;
    done_ = true;
    // The engine keeps finished recorders for their status: not their buffers.
    std::vector<std::int16_t>().swap(queue_);
    changed_.notify_all();
}

} // namespace kalvena::audio
