#pragma once
// Keeps the engine's output open across losses of its device or sound server. When the sink
// reports its device lost, the keeper closes it and opens it again from a thread of its own,
// waiting 0.25, 0.5, 1, 2, 2, ... s before the attempts. When that has not succeeded 10 s
// after the loss, it reports the failure once and goes on trying every 2 s for as long as it
// runs; a success after such a report is reported too. A loss that is over within 10 s is
// not reported at all.
//
// Ownership: the keeper owns the sink from open() until close().
// Threads: open() and close() from the engine's lifecycle calls (serialised there);
// resume(), discard(), latency() and failed() from any thread; the keeper's thread closes and
// reopens the sink and calls the change handler, with no lock of the keeper held.
// Locks: control_ (whether the sink may be used now) is taken before the sink's own locks,
// and so before the mixer's: never call in under the mixer's lock. state_ is a leaf: the
// sink's loss report takes only it, whatever the sink holds.

#include "audio/output/AudioSink.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace kalvena::audio {

struct ReopenTiming {
    std::chrono::milliseconds firstWait{250};
    std::chrono::milliseconds longestWait{2000};
    std::chrono::milliseconds reportAfter{10000};
};

class OutputKeeper {
public:
    enum class Change { Failed, Restored };
    using ChangeFunction = std::function<void(Change)>;

    explicit OutputKeeper(ReopenTiming timing = {});
    ~OutputKeeper();
    OutputKeeper(const OutputKeeper&) = delete;
    OutputKeeper& operator=(const OutputKeeper&) = delete;

    // Opens the sink at once (its error when it cannot) and keeps it open from then on.
    AudioError open(std::unique_ptr<AudioSink> sink, const SinkFormat& format, PullFunction pull,
                    ChangeFunction changed);
    // Stops reopening, closes the sink and lets it go. No change is reported once it returns.
    void close();

    // Passed to the sink while it is open; nothing (0 for latency) while it is being reopened.
    void resume();
    void discard();
    std::chrono::microseconds latency() const;
    std::chrono::milliseconds longestPull() const;
    // True from a Failed report until the output works again.
    bool failed() const { return failed_; }

private:
    void run();
    void onLost();
    // Waits until `until` or close(); false on close().
    bool sleepUntil(std::chrono::steady_clock::time_point until);
    bool reopen();

    const ReopenTiming timing_;
    std::unique_ptr<AudioSink> sink_;
    SinkFormat format_;
    PullFunction pull_;
    ChangeFunction changed_;
    std::thread thread_;
    std::atomic<bool> failed_{false};

    mutable std::mutex control_;
    bool usable_ = false;

    std::mutex state_;
    std::condition_variable wake_;
    bool lost_ = false;
    bool stopping_ = false;
};

} // namespace kalvena::audio
