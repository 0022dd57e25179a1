#include "audio/encode/Recorder.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace kalvena::audio {

namespace {
void appendSamples(const float* frames, std::size_t samples, std::vector<std::int16_t>& out) {
    for (std::size_t i = 0; i < samples; ++i)
        out.push_back(
            static_cast<std::int16_t>(std::lrint(std::clamp(frames[i], -1.0f, 1.0f) * 32767.0f)));
}
} // namespace

Recorder::Recorder(std::unique_ptr<Encoder> encoder, PcmFormat format, std::size_t queueFrames,
                   NextEncoder next)
    : format_(format), queueSamples_(queueFrames * static_cast<std::size_t>(format.channels)),
      encoder_(std::move(encoder)), next_(std::move(next)) {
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
    appendSamples(frames, take * channels, queue_);
    if (take > 0)
        changed_.notify_all();
}

void Recorder::songStarts(TagType tag, std::string tags) {
    if (!next_)
        return;
    std::lock_guard lock(mutex_);
    if (closed_)
        return;
    // Of two changes with no sound between them, the later names the song.
    if (!cuts_.empty() && cuts_.back().at == queue_.size())
        cuts_.back() = {queue_.size(), tag, std::move(tags)};
    else
        cuts_.push_back({queue_.size(), tag, std::move(tags)});
    changed_.notify_all();
}

void Recorder::joinAt(const void* source, std::uint64_t byte) {
    std::lock_guard lock(mutex_);
    joinedSource_ = source;
    joinedAt_ = byte;
    changed_.notify_all();
}

void Recorder::close() {
    stopping_ = true;
    std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
}

bool Recorder::writePrelude(AudioError& result) {
    std::uint64_t joinedAt = 0;
    const void* source = nullptr;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return closed_ || joinedAt_.has_value(); });
        if (!joinedAt_)
            return true; // closed before it joined: there is no place to begin from
        joinedAt = *joinedAt_;
        source = joinedSource_;
    }
    const auto channels = static_cast<std::size_t>(format_.channels);
    std::vector<std::int16_t> samples;
    bool ok = true;
    prelude_(
        source, joinedAt,
        [&](const float* frames, std::size_t count) {
            samples.clear();
            appendSamples(frames, count * channels, samples);
            ok = write(samples.data(), samples.size(), result);
            return ok;
        },
        stopping_);
    return ok;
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

bool Recorder::write(const std::int16_t* samples, std::size_t count, AudioError& result) {
    if (count == 0)
        return true;
    const auto channels = static_cast<std::size_t>(format_.channels);
    const bool ok = encoder_ && encoder_->write(samples, count);
    std::lock_guard lock(mutex_);
    if (!ok) {
        dropped_ += count / channels;
        result = AudioError::Encoder;
        return false;
    }
    written_ += count / channels;
    return true;
}

bool Recorder::nextSong(const Cut& cut, AudioError& result) {
    std::unique_ptr<Encoder> next = next_(cut.tag, cut.tags);
    if (!next)
        return true;
    if (const AudioError finished = encoder_->finish(); finished != AudioError::Ok) {
        encoder_.reset();
        result = finished;
        return false;
    }
    encoder_ = std::move(next);
    if (const AudioError started = encoder_->start(format_); started != AudioError::Ok) {
        encoder_.reset();
        result = started;
        return false;
    }
    return true;
}

void Recorder::writerMain() {
    std::vector<std::int16_t> block;
    block.reserve(queueSamples_);
    std::vector<Cut> cuts;
    AudioError result = AudioError::Ok;
    bool failed = prelude_ && !writePrelude(result);
    if (failed) {
        std::lock_guard lock(mutex_);
        closed_ = true;
        queue_.clear();
        cuts_.clear();
    }
    while (!failed) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return closed_ || !queue_.empty() || !cuts_.empty(); });
            if (queue_.empty() && cuts_.empty())
                break;
            block.swap(queue_);
            cuts.swap(cuts_);
        }
        std::size_t from = 0;
        for (const Cut& cut : cuts) {
            failed = !write(block.data() + from, cut.at - from, result) || !nextSong(cut, result);
            from = cut.at;
            if (failed)
                break;
        }
        if (!failed)
            failed = !write(block.data() + from, block.size() - from, result);
        block.clear();
        cuts.clear();
        if (failed) {
            // The encoder is gone: nothing more can reach its file.
            std::lock_guard lock(mutex_);
            closed_ = true;
            queue_.clear();
            cuts_.clear();
            break;
        }
    }
    if (encoder_) {
        const AudioError finished = encoder_->finish();
        if (result == AudioError::Ok)
            result = finished;
        encoder_.reset();
    }
    std::lock_guard lock(mutex_);
    result_ = result;
    done_ = true;
    // The engine keeps finished recorders for their status: not their buffers.
    std::vector<std::int16_t>().swap(queue_);
    changed_.notify_all();
}

} // namespace kalvena::audio
