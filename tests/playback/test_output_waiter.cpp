// Waiting for an audio output that is missing at the start: the real engine and the null
// output, told to refuse opening until the test lets it, as a sound server that comes late.
#include "audio/AudioEngine.h"
#include "audio/output/NullSink.h"
#include "playback/OutputWaiter.h"

#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <memory>
#include <thread>

using namespace kalvena;
using namespace kalvena::audio;
using namespace std::chrono_literals;

namespace {

// The output's side: whether it opens, and how many times it was asked.
struct LateOutput {
    std::atomic<bool> present{false};
    std::atomic<int> asked{0};
    std::atomic<int> presentFromAttempt{0}; // 0: only when the test says so
    std::chrono::milliseconds openTakes{0};

    AudioEngineSetup::Options options() {
        AudioEngineSetup::Options o;
        o.makeSink = [this] {
            const int attempt = ++asked;
            if (presentFromAttempt > 0 && attempt >= presentFromAttempt)
                present = true;
            std::this_thread::sleep_for(openTakes);
            NullSinkOptions sink;
            sink.failOpen = !present;
            return std::make_unique<NullSink>(sink);
        };
        return o;
    }
};

} // namespace

class TestOutputWaiter : public QObject {
    Q_OBJECT
private slots:
    // The output opens at some retry within the time: ready once, never gave up.
    void anOutputThatComesInTimeIsReady_data() {
        QTest::addColumn<int>("presentFromAttempt");
        QTest::newRow("the first retry") << 1;
        QTest::newRow("the third retry") << 3;
    }
    void anOutputThatComesInTimeIsReady() {
        QFETCH(int, presentFromAttempt);
        AudioEngine engine;
        LateOutput output;
        output.presentFromAttempt = presentFromAttempt;
        OutputWaiter waiter(engine, output.options(), 30s);
        QSignalSpy ready(&waiter, &OutputWaiter::ready);
        QSignalSpy gaveUp(&waiter, &OutputWaiter::gaveUp);
        waiter.wait(int(AudioError::Device));
        QCOMPARE(waiter.state(), OutputWaiter::State::Waiting);
        QVERIFY(!engine.isStarted());
        QVERIFY(ready.wait(20000));
        QCOMPARE(waiter.state(), OutputWaiter::State::Ready);
        QCOMPARE(output.asked.load(), presentFromAttempt);
        QVERIFY(engine.isStarted());
        // Configured as a start that found the output at once.
        QCOMPARE(engine.config(ConfigOption::NetTimeout), 20000);
        QVERIFY(gaveUp.isEmpty());
        QTest::qWait(int(OutputWaiter::kRetryInterval.count()) * 2);
        QCOMPARE(output.asked.load(), presentFromAttempt); // no attempt after success
        QCOMPARE(ready.size(), 1);
    }

    // No output within the time: one gaveUp with the library's number, then quiet.
    void anOutputThatNeverComesIsGivenUpWithItsError() {
        AudioEngine engine;
        LateOutput output;
        OutputWaiter waiter(engine, output.options(), 2500ms);
        QSignalSpy ready(&waiter, &OutputWaiter::ready);
        QSignalSpy gaveUp(&waiter, &OutputWaiter::gaveUp);
        waiter.wait(int(AudioError::Device));
        QVERIFY(gaveUp.wait(20000));
        QCOMPARE(gaveUp.first().first().toInt(), int(AudioError::Device));
        QCOMPARE(waiter.lastError(), int(AudioError::Device));
        QCOMPARE(waiter.state(), OutputWaiter::State::Missing);
        QVERIFY(output.asked >= 2); // it kept trying, not one look and done
        const int asked = output.asked;
        QTest::qWait(int(OutputWaiter::kRetryInterval.count()) * 2);
        QCOMPARE(output.asked.load(), asked);
        QCOMPARE(gaveUp.size(), 1);
        QVERIFY(ready.isEmpty());
        QVERIFY(!engine.isStarted());
    }

    // After giving up, each tryAgain is exactly one attempt, answered either way.
    void tryAgainAfterGivingUpMakesOneAttempt_data() {
        QTest::addColumn<bool>("presentNow");
        QTest::newRow("still missing") << false;
        QTest::newRow("come meanwhile") << true;
    }
    void tryAgainAfterGivingUpMakesOneAttempt() {
        QFETCH(bool, presentNow);
        AudioEngine engine;
        LateOutput output;
        OutputWaiter waiter(engine, output.options(), 0ms);
        QSignalSpy ready(&waiter, &OutputWaiter::ready);
        QSignalSpy gaveUp(&waiter, &OutputWaiter::gaveUp);
        waiter.wait(int(AudioError::Device));
        QVERIFY(gaveUp.wait(20000));
        const int asked = output.asked;
        output.present = presentNow;
        waiter.tryAgain();
        QCOMPARE(waiter.state(), OutputWaiter::State::Waiting);
        if (presentNow) {
            QVERIFY(ready.wait(20000));
            QCOMPARE(waiter.state(), OutputWaiter::State::Ready);
            QVERIFY(engine.isStarted());
        } else {
            QVERIFY(gaveUp.wait(20000));
            QCOMPARE(waiter.state(), OutputWaiter::State::Missing);
        }
        QCOMPARE(output.asked.load(), asked + 1);
    }

    // Only a waiter that gave up tries again on request: one that waits or is ready ignores
    // it, so a Play pressed twice does not start a second attempt.
    void tryAgainIsIgnoredUnlessGivenUp() {
        AudioEngine engine;
        LateOutput output;
        OutputWaiter waiter(engine, output.options(), 30s);
        waiter.tryAgain(); // never asked to wait: ready
        QCOMPARE(waiter.state(), OutputWaiter::State::Ready);
        QCOMPARE(output.asked.load(), 0);
        waiter.wait(int(AudioError::Device));
        waiter.tryAgain();
        QCOMPARE(waiter.state(), OutputWaiter::State::Waiting);
        QCOMPARE(output.asked.load(), 0); // the first retry waits for its interval
    }

    // Going away while an attempt is under way joins it; its late result goes nowhere.
    void aWaiterDestroyedDuringAnAttemptJoinsIt() {
        AudioEngine engine;
        LateOutput output;
        output.openTakes = 800ms;
        output.presentFromAttempt = 1;
        {
            OutputWaiter waiter(engine, output.options(), 30s);
            waiter.wait(int(AudioError::Device));
            QTRY_COMPARE_WITH_TIMEOUT(output.asked.load(), 1, 10000);
        }
        // The attempt finished before the destructor returned, and nothing is left to run.
        QVERIFY(engine.isStarted());
        QCoreApplication::processEvents();
        QVERIFY(engine.free());
    }
};

QTEST_MAIN(TestOutputWaiter)
#include "test_output_waiter.moc"
