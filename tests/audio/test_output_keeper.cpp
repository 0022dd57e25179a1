// The output keeper with a null output the test takes away and gives back, on short times:
// a loss is reopened, reported only when it lasts, its end reported too, and close() ends
// the reopening at once.
#include "AudioTestSupport.h"
#include "audio/output/NullSink.h"
#include "audio/output/OutputKeeper.h"

#include <QTest>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

using namespace kalvena::audio;
using namespace std::chrono_literals;

namespace {
// The keeper's reports and where they ran.
class Changes {
public:
    OutputKeeper::ChangeFunction handler() {
        return [this](OutputKeeper::Change change) {
            std::lock_guard lock(mutex_);
            changes_.push_back(change);
            threads_.push_back(std::this_thread::get_id());
        };
    }
    std::vector<OutputKeeper::Change> list() const {
        std::lock_guard lock(mutex_);
        return changes_;
    }
    bool noneOn(std::thread::id thread) const {
        std::lock_guard lock(mutex_);
        return std::find(threads_.begin(), threads_.end(), thread) == threads_.end();
    }

private:
    mutable std::mutex mutex_;
    std::vector<OutputKeeper::Change> changes_;
    std::vector<std::thread::id> threads_;
};

constexpr ReopenTiming kShort{20ms, 100ms, 600ms};
} // namespace

class TestOutputKeeper : public QObject {
    Q_OBJECT

    std::atomic<std::uint64_t> pulled_{0};

    PullFunction pull() {
        return [this](float*, std::size_t frames) {
            pulled_ += frames;
            return Pull::Idle;
        };
    }
    bool pullsResume() {
        const std::uint64_t before = pulled_;
        return QTest::qWaitFor([&] { return pulled_ > before; }, 5000);
    }

private slots:
    void init() { pulled_ = 0; }

    // Back before the report would be due: reopened, nothing reported.
    void aShortLossIsReopenedUnreported() {
        auto owned = std::make_unique<NullSink>();
        NullSink* sink = owned.get();
        OutputKeeper keeper(kShort);
        Changes changes;
        QCOMPARE(keeper.open(std::move(owned), {}, pull(), changes.handler()), AudioError::Ok);
        QVERIFY(pullsResume());
        sink->setPresent(false);
        QTest::qWait(150);
        QCOMPARE(sink->opens(), 1); // the attempts so far found no device
        sink->setPresent(true);
        QVERIFY(QTest::qWaitFor([&] { return sink->opens() == 2; }, 5000));
        QVERIFY(pullsResume());
        QTest::qWait(kShort.reportAfter.count() + 100);
        QVERIFY(changes.list().empty());
        QVERIFY(!keeper.failed());
        keeper.close();
    }

    // Away past the report time: one Failed, on the keeper's thread; attempts go on, and
    // the device's return brings the pulls back with one Restored.
    void aLongLossIsReportedOnceAndSoIsItsEnd() {
        auto owned = std::make_unique<NullSink>();
        NullSink* sink = owned.get();
        OutputKeeper keeper(kShort);
        Changes changes;
        QCOMPARE(keeper.open(std::move(owned), {}, pull(), changes.handler()), AudioError::Ok);
        QVERIFY(pullsResume());
        sink->setPresent(false);
        QVERIFY(QTest::qWaitFor([&] { return !changes.list().empty(); }, 5000));
        QVERIFY(keeper.failed());
        QTest::qWait(4 * kShort.longestWait.count());
        QCOMPARE(changes.list(), std::vector{OutputKeeper::Change::Failed});
        sink->setPresent(true);
        QVERIFY(QTest::qWaitFor([&] { return changes.list().size() == 2; }, 5000));
        QCOMPARE(changes.list().back(), OutputKeeper::Change::Restored);
        QVERIFY(!keeper.failed());
        QVERIFY(pullsResume());
        QVERIFY(changes.noneOn(std::this_thread::get_id()));
        // A second loss is a new episode: reported again.
        sink->setPresent(false);
        QVERIFY(QTest::qWaitFor([&] { return changes.list().size() == 3; }, 5000));
        QCOMPARE(changes.list().back(), OutputKeeper::Change::Failed);
        keeper.close();
    }

    // close() while the device is away ends the attempts; nothing is reported after it, and
    // calls that reach the sink do nothing meanwhile.
    void closeWhileReopening() {
        auto owned = std::make_unique<NullSink>();
        NullSink* sink = owned.get();
        OutputKeeper keeper(kShort);
        Changes changes;
        QCOMPARE(keeper.open(std::move(owned), {}, pull(), changes.handler()), AudioError::Ok);
        QVERIFY(pullsResume());
        sink->setPresent(false);
        QTest::qWait(100);
        keeper.resume();
        keeper.discard();
        QCOMPARE(keeper.latency(), std::chrono::microseconds{0});
        keeper.close();
        QTest::qWait(kShort.reportAfter.count() + 100);
        QVERIFY(changes.list().empty());
        QVERIFY(!keeper.failed());
    }

    // The first open is the caller's: its failure is returned, and the keeper can be used
    // again with another sink.
    void aFirstOpenThatFailsIsReturned() {
        OutputKeeper keeper(kShort);
        Changes changes;
        NullSinkOptions refuse;
        refuse.failOpen = true;
        QCOMPARE(keeper.open(std::make_unique<NullSink>(refuse), {}, pull(), changes.handler()),
                 AudioError::Device);
        QCOMPARE(keeper.open(std::make_unique<NullSink>(), {}, pull(), changes.handler()),
                 AudioError::Ok);
        QVERIFY(pullsResume());
        keeper.close();
        QVERIFY(changes.list().empty());
    }

    // A device that keeps going away after a while is reopened each time.
    void aFlappingDeviceIsReopenedEachTime() {
        NullSinkOptions options;
        options.speed = 10;
        options.failAfterFrames = 4096;
        auto owned = std::make_unique<NullSink>(options);
        NullSink* sink = owned.get();
        OutputKeeper keeper(kShort);
        Changes changes;
        QCOMPARE(keeper.open(std::move(owned), {}, pull(), changes.handler()), AudioError::Ok);
        QVERIFY(QTest::qWaitFor([&] { return sink->opens() >= 4; }, 10000));
        QVERIFY(pulled_ >= 3 * 4096);
        keeper.close();
        QVERIFY(changes.list().empty());
    }
};

QTEST_GUILESS_MAIN(TestOutputKeeper)
#include "test_output_keeper.moc"
