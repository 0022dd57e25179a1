#pragma once
// Waits for the audio output when the program starts before the sound server does (the
// desktop session starts both at once): after a first attempt that found no output, it
// tries again every kRetryInterval until the output opens or the given time has passed, and
// says which happened. Play after that may ask for one more attempt.
//
// Design note.
// Ownership: the waiter owns at most one attempt thread at a time; the engine outlives it.
// Who waits for whom: an attempt thread never waits for the main thread: it hands its result
// over with a queued call. The main thread joins an attempt thread once its result has
// arrived; the destructor joins one still running, which the output's own connect time-out
// bounds (PulseAudio: 3 s).
// Locks: none. An attempt thread touches only the engine, whose calls may come from any
// thread, and the sink factory of the options; its result travels by value. Everything else
// is the main thread's.

#include "playback/AudioEngineSetup.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <thread>

namespace kalvena {

class OutputWaiter : public QObject {
    Q_OBJECT
public:
    enum class State {
        Ready,   // the output is open (or was, before the waiter was asked anything)
        Waiting, // attempts are under way
        Missing, // the time passed with no output; tryAgain() makes one more attempt
    };

    static constexpr std::chrono::milliseconds kDefaultLimit{30000};
    static constexpr std::chrono::milliseconds kRetryInterval{1000};

    OutputWaiter(audio::AudioEngine& engine, AudioEngineSetup::Options options,
                 std::chrono::milliseconds limit, QObject* parent = nullptr);
    ~OutputWaiter() override;

    // The first attempt found no output: from now on wait for one, for the time given.
    void wait(int firstError);
    // After giving up: one attempt now, answered by ready() or gaveUp().
    void tryAgain();

    State state() const { return state_; }
    std::chrono::milliseconds limit() const { return limit_; }
    // The library's error number of the last attempt that failed.
    int lastError() const { return lastError_; }

signals:
    void ready();
    void gaveUp(int errorCode);

private:
    void attempt();
    void attemptFinished(bool opened, int error);
    void joinAttempt();

    audio::AudioEngine& engine_;
    const AudioEngineSetup::Options options_;
    const std::chrono::milliseconds limit_;
    State state_ = State::Ready;
    int lastError_ = 0;
    bool lastChance_ = false; // the attempt under way is the last one of this wait
    std::chrono::steady_clock::time_point deadline_;
    QTimer retry_;
    std::thread attempt_;
};

} // namespace kalvena
