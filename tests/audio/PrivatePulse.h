#pragma once
// A PulseAudio server of a test's own, with the null sink of the shared fixture's make
// (tests/fixtures/fixturectl.py in a private state folder), which the test may kill and start
// again without disturbing the tests that play into the shared one meanwhile. It answers at
// the same address each time it starts.
//
// Threads: the test's thread only. Tools run through posix_spawn (see runTool).

#include <QString>
#include <QTemporaryDir>

namespace kalvena::test {

class PrivatePulse {
public:
    PrivatePulse();
    ~PrivatePulse(); // stops the server if it runs
    PrivatePulse(const PrivatePulse&) = delete;
    PrivatePulse& operator=(const PrivatePulse&) = delete;

    // Starts the server and waits until it answers; false with error() when it did not.
    bool start();
    // Kills the server as a crash would (SIGKILL), and waits until it is gone.
    bool kill();
    void stop();
    // PULSE_SERVER, PULSE_CLIENTCONFIG and SDL_AUDIODRIVER of this process point here from now.
    void exportToEnvironment() const;
    QString sink() const { return QStringLiteral("kalvena_null"); }
    QString error() const { return error_; }

private:
    bool fixturectl(const char* action);

    QTemporaryDir state_;
    bool running_ = false;
    QString error_;
};

} // namespace kalvena::test
