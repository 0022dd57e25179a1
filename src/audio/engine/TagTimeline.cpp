#include "audio/engine/TagTimeline.h"

#include <algorithm>

namespace kalvena::audio {

namespace {
std::uint64_t heardUpTo(std::uint64_t outputFrames, std::uint64_t unheard) {
    return outputFrames > unheard ? outputFrames - unheard : 0;
}
} // namespace

void TagTimeline::place(std::uint64_t frame, Change change) {
    std::lock_guard lock(mutex_);
    if (!waiting_.empty() && (waiting_.back().frame == frame || waiting_.size() >= kMaxWaiting)) {
        waiting_.back().change = std::move(change);
        return;
    }
    waiting_.push_back({frame, std::move(change)});
}

bool TagTimeline::handOut(std::uint64_t firstFrame, std::size_t count, std::uint64_t outputFrame) {
    std::lock_guard lock(mutex_);
    bool any = false;
    while (!waiting_.empty() && waiting_.front().frame < firstFrame + count) {
        Placed placed = std::move(waiting_.front());
        waiting_.pop_front();
        placed.frame = outputFrame + (std::max(placed.frame, firstFrame) - firstFrame);
        handedOut_.push_back(std::move(placed));
        any = true;
    }
    return any;
}

std::vector<TagTimeline::Change> TagTimeline::heard(std::uint64_t outputFrames,
                                                    std::uint64_t unheard) {
    const std::uint64_t played = heardUpTo(outputFrames, unheard);
    std::vector<Change> changes;
    std::lock_guard lock(mutex_);
    while (!handedOut_.empty() && handedOut_.front().frame <= played) {
        changes.push_back(std::move(handedOut_.front().change));
        handedOut_.pop_front();
    }
    return changes;
}

std::optional<std::uint64_t> TagTimeline::framesToNext(std::uint64_t outputFrames,
                                                       std::uint64_t unheard) const {
    const std::uint64_t played = heardUpTo(outputFrames, unheard);
    std::lock_guard lock(mutex_);
    if (handedOut_.empty())
        return std::nullopt;
    const std::uint64_t at = handedOut_.front().frame;
    return at > played ? at - played : 0;
}

void TagTimeline::requeue(std::uint64_t nextFrame) {
    std::lock_guard lock(mutex_);
    while (!handedOut_.empty()) {
        Placed placed = std::move(handedOut_.back());
        handedOut_.pop_back();
        placed.frame = nextFrame;
        waiting_.push_front(std::move(placed));
    }
}

} // namespace kalvena::audio
