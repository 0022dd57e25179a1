#include "audio/output/OutputKeeper.h"

#include <algorithm>

namespace kalvena::audio {

OutputKeeper::OutputKeeper(ReopenTiming timing) : timing_(timing) {
}

OutputKeeper::~OutputKeeper() {
    close();
}

AudioError OutputKeeper::open(std::unique_ptr<AudioSink> sink, const SinkFormat& format,
                              PullFunction pull, ChangeFunction changed) {
    if (!sink || sink_)
        return AudioError::Param;
    sink_ = std::move(sink);
    format_ = format;
    pull_ = std::move(pull);
    changed_ = std::move(changed);
    {
        std::lock_guard lock(state_);
        lost_ = false;
        stopping_ = false;
    }
    if (const AudioError error = sink_->open(format_, pull_, [this] { onLost(); });
        error != AudioError::Ok) {
        sink_->close();
        sink_.reset();
        return error;
    }
    {
        std::lock_guard lock(control_);
        usable_ = true;
    }
    failed_ = false;
    thread_ = std::thread([this] { run(); });
    return AudioError::Ok;
}

void OutputKeeper::close() {
    {
        std::lock_guard lock(state_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
    {
        std::lock_guard lock(control_);
        usable_ = false;
    }
    if (sink_) {
        sink_->close();
        sink_.reset();
    }
    failed_ = false;
}

void OutputKeeper::onLost() {
    {
        std::lock_guard lock(state_);
        lost_ = true;
    }
    wake_.notify_all();
}

bool OutputKeeper::sleepUntil(std::chrono::steady_clock::time_point until) {
    std::unique_lock lock(state_);
    return !wake_.wait_until(lock, until, [&] { return stopping_; });
}

void OutputKeeper::run() {
    for (;;) {
        {
            std::unique_lock lock(state_);
            wake_.wait(lock, [&] { return stopping_ || lost_; });
            if (stopping_)
                return;
        }
        {
            std::lock_guard lock(control_);
            usable_ = false;
        }
        sink_->close();
        if (!reopen())
            return;
    }
}

bool OutputKeeper::reopen() {
    using Clock = std::chrono::steady_clock;
    const auto reportAt = Clock::now() + timing_.reportAfter;
    auto wait = timing_.firstWait;
    auto next = Clock::now() + wait;
    bool reported = false;
    for (;;) {
        if (!sleepUntil(reported ? next : std::min(next, reportAt)))
            return false;
        {
            // Whatever the closed sink said before is over.
            std::lock_guard lock(state_);
            lost_ = false;
        }
        if (sink_->open(format_, pull_, [this] { onLost(); }) == AudioError::Ok)
            break;
        sink_->close();
        if (!reported && Clock::now() >= reportAt) {
            reported = true;
            failed_ = true;
            if (changed_)
                changed_(Change::Failed);
        }
        wait = std::min(wait * 2, timing_.longestWait);
        next = Clock::now() + wait;
    }
    {
        std::lock_guard lock(control_);
        usable_ = true;
    }
    if (reported) {
        failed_ = false;
        if (changed_)
            changed_(Change::Restored);
    }
    return true;
}

void OutputKeeper::resume() {
    std::lock_guard lock(control_);
    if (usable_)
        sink_->resume();
}

void OutputKeeper::discard() {
    std::lock_guard lock(control_);
    if (usable_)
        sink_->discard();
}

std::chrono::milliseconds OutputKeeper::longestPull() const {
    std::lock_guard lock(control_);
    return usable_ ? sink_->longestPull() : std::chrono::milliseconds{};
}

std::chrono::microseconds OutputKeeper::latency() const {
    std::lock_guard lock(control_);
    return usable_ ? sink_->latency() : std::chrono::microseconds{};
}

} // namespace kalvena::audio
