#include "audio/engine/CallbackGate.h"

#include <algorithm>

namespace kalvena::audio {

void CallbackGate::leave() {
    std::lock_guard lock(mutex_);
    const auto it = std::find(running_.begin(), running_.end(), std::this_thread::get_id());
    if (it != running_.end())
        running_.erase(it);
    left_.notify_all();
}

bool CallbackGate::othersRunningLocked() const {
    const auto self = std::this_thread::get_id();
    return std::any_of(running_.begin(), running_.end(), [&](auto id) { return id != self; });
}

void CallbackGate::close() {
    std::unique_lock lock(mutex_);
    closed_ = true;
    left_.wait_for(lock, kDrainLimit, [&] { return !othersRunningLocked(); });
}

bool CallbackGate::closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

} // namespace kalvena::audio
