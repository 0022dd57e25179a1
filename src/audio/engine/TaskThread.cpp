#include "audio/engine/TaskThread.h"

namespace kalvena::audio {

TaskThread::~TaskThread() {
    stop();
}

void TaskThread::start() {
    std::lock_guard lock(mutex_);
    if (running_)
        return;
    running_ = true;
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
    id_ = thread_.get_id();
}

bool TaskThread::post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    if (!running_ || stopping_)
        return false;
    tasks_.push_back(std::move(task));
    wake_.notify_one();
    return true;
}

bool TaskThread::postAfter(std::chrono::steady_clock::duration delay, std::function<void()> task) {
    std::lock_guard lock(mutex_);
    if (!running_ || stopping_)
        return false;
    later_.emplace(std::chrono::steady_clock::now() + delay, std::move(task));
    wake_.notify_one();
    return true;
}

void TaskThread::stop() {
    std::thread thread;
    {
        std::lock_guard lock(mutex_);
        if (!running_)
            return;
        stopping_ = true;
        wake_.notify_one();
        thread = std::move(thread_);
    }
    thread.join();
    std::lock_guard lock(mutex_);
    running_ = false;
    id_ = {};
    later_.clear();
}

bool TaskThread::isCurrent() const {
    std::lock_guard lock(mutex_);
    return running_ && id_ == std::this_thread::get_id();
}

void TaskThread::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (later_.empty()) {
            wake_.wait(lock, [&] { return stopping_ || !tasks_.empty() || !later_.empty(); });
        } else {
            // Woken early by anything new, including a task for an earlier time.
            const auto next = later_.begin()->first;
            wake_.wait_until(lock, next, [&] {
                return stopping_ || !tasks_.empty() || later_.begin()->first < next;
            });
        }
        if (!later_.empty() && later_.begin()->first <= std::chrono::steady_clock::now()) {
            tasks_.push_back(std::move(later_.begin()->second));
            later_.erase(later_.begin());
        }
        if (tasks_.empty()) {
            if (stopping_)
                return;
            continue;
        }
        auto task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        task();
        task = nullptr; // whatever it held goes before the lock is taken again
        lock.lock();
    }
}

} // namespace kalvena::audio
