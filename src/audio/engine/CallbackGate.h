#pragma once
// Lets a stream's callbacks run until the stream is freed, and not after.
//
// Threads: run() on any library thread; close() on the thread that frees the stream. close()
// waits for callbacks running on other threads, at most kDrainLimit, so that a callback that
// waits for the freeing thread (a blocking report to the window) cannot deadlock the free; a
// callback running on the closing thread itself (a callback freeing its own stream) is not
// waited for. One mutex, a leaf; callbacks run outside it.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace kalvena::audio {

class CallbackGate {
public:
    static constexpr std::chrono::milliseconds kDrainLimit{500};

    // Runs f unless the gate is closed. True when it ran.
    template <typename F> bool run(F&& f) {
        {
            std::lock_guard lock(mutex_);
            if (closed_)
                return false;
            running_.push_back(std::this_thread::get_id());
        }
        struct Leave {
            CallbackGate& gate;
            ~Leave() { gate.leave(); }
        } leave{*this};
        f();
        return true;
    }

    void close();
    bool closed() const;

private:
    void leave();
    bool othersRunningLocked() const;

    mutable std::mutex mutex_;
    std::condition_variable left_;
    std::vector<std::thread::id> running_;
    bool closed_ = false;
};

} // namespace kalvena::audio
