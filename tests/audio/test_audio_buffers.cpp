// The bounded buffers between the library's threads, and the null output's pacing and
// failure modes.
#include "audio/buffer/DownloadBuffer.h"
#include "audio/buffer/PcmRing.h"
#include "audio/buffer/RecentBytes.h"
#include "audio/buffer/RecentSamples.h"
#include "audio/output/NullSink.h"

#include <QTest>
#include <atomic>
#include <future>
#include <numeric>

using namespace kalvena::audio;
using namespace std::chrono_literals;

class TestAudioBuffers : public QObject {
    Q_OBJECT
private slots:
    // What goes in comes out in order, however reads and writes are cut; the writer waits
    // while the buffer is full, and the counters always say how much is inside.
    void downloadBufferKeepsOrderAndBound() {
        DownloadBuffer buffer(1000);
        std::string data(50000, '\0');
        std::iota(data.begin(), data.end(), '\0');
        auto writer = std::async(std::launch::async, [&] {
            for (std::size_t at = 0; at < data.size(); at += 777)
                if (!buffer.write(data.data() + at, std::min<std::size_t>(777, data.size() - at)))
                    return false;
            buffer.finish();
            return true;
        });
        std::string out;
        char chunk[333];
        for (;;) {
            const auto s = buffer.snapshot();
            QVERIFY(s.written - s.consumed <= s.capacity);
            const std::size_t n = buffer.read(chunk, sizeof chunk);
            if (n == 0)
                break;
            out.append(chunk, n);
        }
        QVERIFY(writer.get());
        QVERIFY(out == data);
        QCOMPARE(buffer.snapshot().consumed, std::uint64_t{50000});
    }

    void abortWakesBothSides() {
        DownloadBuffer full(10);
        QVERIFY(full.write("0123456789", 10));
        auto writer = std::async(std::launch::async, [&] { return full.write("x", 1); });
        DownloadBuffer empty(10);
        auto reader = std::async(std::launch::async, [&] {
            char c;
            return empty.read(&c, 1);
        });
        QVERIFY(writer.wait_for(100ms) == std::future_status::timeout); // really waiting
        full.abort();
        empty.abort();
        QVERIFY(writer.wait_for(2s) == std::future_status::ready);
        QVERIFY(!writer.get());
        QVERIFY(reader.wait_for(2s) == std::future_status::ready);
        QCOMPARE(reader.get(), std::size_t{0});
    }

    // Shrinking below what is held keeps the bytes; the size reported never falls below
    // the fill, and settles on the new size once the reader has caught up.
    void shrinkKeepsWhatItHolds() {
        DownloadBuffer buffer(100);
        std::string data(80, 'a');
        std::iota(data.begin(), data.end(), 'A');
        QVERIFY(buffer.write(data.data(), data.size()));
        buffer.setCapacity(30);
        QCOMPARE(buffer.snapshot().capacity, std::size_t{80});
        char out[60];
        QCOMPARE(buffer.read(out, 60), std::size_t{60});
        QVERIFY(std::string(out, 60) == data.substr(0, 60));
        QCOMPARE(buffer.snapshot().capacity, std::size_t{30});
        QVERIFY(buffer.write("xyz", 3));
        QCOMPARE(buffer.read(out, 60), std::size_t{23});
        QVERIFY(std::string(out, 23) == data.substr(60) + "xyz");
    }

    void waitChangeWakesOnWriteAndTimesOut() {
        DownloadBuffer buffer(100);
        const auto seen = buffer.snapshot().generation;
        QCOMPARE(buffer.waitChange(seen, 50ms), seen); // nothing happened
        auto waiter = std::async(std::launch::async, [&] { return buffer.waitChange(seen, 10s); });
        QVERIFY(buffer.write("a", 1));
        QVERIFY(waiter.wait_for(2s) == std::future_status::ready);
        QVERIFY(waiter.get() != seen);
    }

    void pcmRingNeverBlocksTheReader() {
        PcmRing ring(4, 2);
        const float frames[] = {1, 2, 3, 4, 5, 6, 7, 8};
        QVERIFY(ring.write(frames, 4));
        auto writer = std::async(std::launch::async, [&] { return ring.write(frames, 2); });
        float out[12] = {};
        QCOMPARE(ring.read(out, 6), std::size_t{4});
        QCOMPARE(out[7], 8.0f);
        QVERIFY(writer.wait_for(2s) == std::future_status::ready);
        QVERIFY(writer.get());
        ring.finish();
        QVERIFY(!ring.drained());
        QCOMPARE(ring.read(out, 6), std::size_t{2});
        QVERIFY(ring.drained());
        QCOMPARE(ring.read(out, 6), std::size_t{0});
    }

    void nullSinkFailures() {
        NullSinkOptions refuse;
        refuse.failOpen = true;
        NullSink refusing(refuse);
        QCOMPARE(refusing.open({}, [](float*, std::size_t) { return Pull::Idle; }, {}),
                 AudioError::Device);

        NullSinkOptions gone;
        gone.speed = 50;
        gone.failAfterFrames = 4096;
        NullSink going(gone);
        std::atomic<std::uint64_t> pulled{0};
        std::atomic<int> losses{0};
        const auto pull = [&](float* out, std::size_t n) {
            std::fill(out, out + 2 * n, 0.5f);
            pulled += n;
            return Pull::Sound;
        };
        QCOMPARE(going.open({}, pull, [&] { ++losses; }), AudioError::Ok);
        QVERIFY(QTest::qWaitFor([&] { return pulled >= 4096; }, 5000));
        QTest::qWait(200);
        QCOMPARE(pulled.load(), std::uint64_t{4096}); // the device went away: no more pulls
        QCOMPARE(going.frames(), std::uint64_t{4096});
        QCOMPARE(losses.load(), 1); // and said so, once
        going.close();
        // Opened again, it plays until it goes away again.
        QCOMPARE(going.open({}, pull, [&] { ++losses; }), AudioError::Ok);
        QVERIFY(QTest::qWaitFor([&] { return losses == 2; }, 5000));
        QCOMPARE(pulled.load(), std::uint64_t{8192});
        QCOMPARE(going.opens(), 2);
        going.close();
    }

    // A device the test takes away and gives back: pulling stops with one report, and open()
    // fails until it is back.
    void nullSinkPresence() {
        NullSinkOptions options;
        options.speed = 20;
        NullSink sink(options);
        std::atomic<std::uint64_t> pulled{0};
        std::atomic<int> losses{0};
        const auto pull = [&](float*, std::size_t n) {
            pulled += n;
            return Pull::Idle;
        };
        QCOMPARE(sink.open({}, pull, [&] { ++losses; }), AudioError::Ok);
        QVERIFY(QTest::qWaitFor([&] { return pulled > 0; }, 5000));
        sink.setPresent(false);
        QVERIFY(QTest::qWaitFor([&] { return losses == 1; }, 5000));
        const std::uint64_t before = pulled;
        QTest::qWait(200);
        QCOMPARE(pulled.load(), before);
        sink.close();
        QCOMPARE(sink.open({}, pull, {}), AudioError::Device);
        sink.setPresent(true);
        QCOMPARE(sink.open({}, pull, {}), AudioError::Ok);
        QVERIFY(QTest::qWaitFor([&] { return pulled > before; }, 5000));
        sink.close();
        QCOMPARE(losses.load(), 1);
    }

    void nullSinkKeepsTheLastFrames() {
        NullSinkOptions options;
        options.speed = 50;
        options.captureFrames = 3000;
        NullSink sink(options);
        std::atomic<int> block{0};
        QCOMPARE(sink.open({},
                           [&](float* out, std::size_t n) {
                               const float v = static_cast<float>(block++);
                               std::fill(out, out + 2 * n, v);
                               return Pull::Sound;
                           },
                           {}),
                 AudioError::Ok);
        QVERIFY(QTest::qWaitFor([&] { return sink.frames() >= 10 * 1024; }, 5000));
        sink.close();
        const auto captured = sink.captured();
        QCOMPARE(captured.size(), std::size_t{6000});
        QCOMPARE(captured.back(), static_cast<float>(block - 1)); // the newest block last
        QVERIFY(captured.front() < captured.back());
    }

    // The spectrum reads what is heard now: as far behind the newest samples as the output
    // holds queued, no further than the history kept.
    void recentSamplesLookBehind_data() {
        QTest::addColumn<int>("behind");
        QTest::addColumn<float>("first");
        QTest::newRow("the newest") << 0 << 16.0f;
        QTest::newRow("3 behind") << 3 << 13.0f;
        QTest::newRow("all the history") << 10 << 6.0f;
        QTest::newRow("more than kept") << 50 << 6.0f;
    }
    void recentSamplesLookBehind() {
        QFETCH(int, behind);
        QFETCH(float, first);
        RecentSamples recent(4, 10);
        std::vector<float> frames;
        for (int i = 0; i < 20; ++i)
            frames.insert(frames.end(), {float(i) - 1.0f, float(i) + 1.0f}); // mono: i
        recent.pushStereo(frames.data(), 20, 0);
        std::array<float, 4> out{};
        recent.latest(out, std::size_t(behind));
        QCOMPARE(out, (std::array<float, 4>{first, first + 1, first + 2, first + 3}));
        // Silence handed out counts as sound does: the same window is now 2 further behind.
        recent.pushStereo(nullptr, 0, 2);
        if (behind + 2 <= 10) {
            recent.latest(out, std::size_t(behind) + 2);
            QCOMPARE(out, (std::array<float, 4>{first, first + 1, first + 2, first + 3}));
        }
    }

    // The bytes a song is decoded again from: each at its place since the connection's first,
    // the newest kept across the ring's seam, a copy cut to what is still held, and a smaller
    // bound keeping the newest.
    void recentBytesKeepTheNewestAtTheirPlaces_data() {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("shrinkTo"); // 0: not shrunk
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("first");
        QTest::newRow("all held") << 100 << 0 << 10 << 40 << 10;
        QTest::newRow("across the seam") << 16 << 0 << 30 << 47 << 34;
        QTest::newRow("older than held") << 16 << 0 << 0 << 40 << 34;
        QTest::newRow("beyond the newest") << 16 << 0 << 45 << 99 << 45;
        QTest::newRow("shrunk") << 16 << 5 << 0 << 50 << 45;
    }
    void recentBytesKeepTheNewestAtTheirPlaces() {
        QFETCH(int, capacity);
        QFETCH(int, shrinkTo);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, first);
        RecentBytes recent{std::size_t(capacity)};
        std::string all;
        for (int i = 0; i < 50; ++i)
            all += char('a' + i % 26);
        // Blocks of uneven sizes, one larger than the ring.
        for (std::size_t at = 0, n = 7; at < all.size(); at += n, n = n == 7 ? 20 : 7)
            recent.append(all.data() + at, std::min(n, all.size() - at));
        if (shrinkTo)
            recent.setCapacity(std::size_t(shrinkTo));
        QCOMPARE(recent.end(), std::uint64_t(50));
        QCOMPARE(recent.begin(), std::uint64_t(50 - std::min(50, shrinkTo ? shrinkTo : capacity)));
        std::uint64_t begins = 0;
        const std::string bytes = recent.copy(std::uint64_t(from), std::uint64_t(to), &begins);
        QCOMPARE(begins, std::uint64_t(first));
        const int end = std::min(to, 50);
        QCOMPARE(bytes, all.substr(std::size_t(first), std::size_t(std::max(end - first, 0))));
    }
};

QTEST_GUILESS_MAIN(TestAudioBuffers)
#include "test_audio_buffers.moc"
