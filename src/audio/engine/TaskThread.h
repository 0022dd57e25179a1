#pragma once
// One library thread that runs posted tasks in order: the sync thread that runs callbacks,
// and the reaper that joins the threads of freed streams.
//
// Threads: post() and postAfter() from any thread, tasks run on the task thread with no lock
// held. stop() runs what is queued, drops what waits for a later time, then joins; it must not
// be called from a task. One mutex, a leaf.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace kalvena::audio {

class TaskThread {
public:
    TaskThread() = default;
    ~TaskThread();
    TaskThread(const TaskThread&) = delete;
    TaskThread& operator=(const TaskThread&) = delete;

    void start();
    // False when the thread is not running; the task is then dropped.
    bool post(std::function<void()> task);
    // Runs the task once `delay` has passed, after the tasks due before it.
    bool postAfter(std::chrono::steady_clock::duration delay, std::function<void()> task);
    void stop();
    bool isCurrent() const;

private:
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> later_;
    bool running_ = false;
    bool stopping_ = false;
    std::thread thread_;
    std::thread::id id_;
};

} // namespace kalvena::audio
