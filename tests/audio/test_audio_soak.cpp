// Ten minutes of playback, in stream time: a fast endless ICY stream into a null sink running
// at twenty times real time. Memory must not grow with the time played, and the network
// buffer never holds more than its size.
#include "AudioTestSupport.h"
#include "FixtureInfo.h"

#include <QFile>
#include <QTest>
#include <unistd.h>

using namespace kalvena::audio;
using kalvena::test::FixtureInfo;
using kalvena::test::NullEngine;

namespace {
long residentKiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const auto fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}
} // namespace

class TestAudioSoak : public QObject {
    Q_OBJECT
private slots:
    void memoryFlatOverTenMinutes() {
        FixtureInfo faults(QStringLiteral("faults"));
        QVERIFY2(faults.isValid(), qPrintable(faults.error()));
        NullEngine null(NullSinkOptions{20.0, 1024, false, 0, 0});
        AudioEngine& engine = *null.engine;
        const StreamHandle stream = engine.createUrl(
            (faults.value("FAULT_URL") + "/endless.mp3?metaint=16000").toStdString(), 0);
        QVERIFY(stream);
        std::atomic<int> titles{0};
        engine.setSync(stream, SyncType::Meta, 0,
                       [&titles](SyncHandle, StreamHandle, std::uint32_t) { ++titles; });
        QVERIFY(engine.play(stream));
        const std::uint64_t end = engine.filePosition(stream, FilePosition::End);
        long atOneMinute = -1, atTenMinutes = -1, peak = 0;
        for (;;) {
            QTest::qWait(250);
            const double played = static_cast<double>(null.sink->frames()) / 44100.0;
            QVERIFY(engine.filePosition(stream, FilePosition::Buffer) <= end);
            QVERIFY(engine.isActive(stream) != ActiveState::Stopped);
            const long rss = residentKiB();
            peak = std::max(peak, rss);
            if (atOneMinute < 0 && played >= 60)
                atOneMinute = rss;
            if (played >= 600) {
                atTenMinutes = rss;
                break;
            }
        }
        const auto decoded = engine.filePosition(stream, FilePosition::Current);
        qInfo("stream time 600 s: %llu bytes decoded, %d titles, RSS %ld KiB at 1 min, "
              "%ld KiB at 10 min, peak %ld KiB",
              static_cast<unsigned long long>(decoded), titles.load(), atOneMinute, atTenMinutes,
              peak);
        QVERIFY(decoded > 600ull * 16000 * 9 / 10); // it really played ten minutes of 128 kbit/s
        QVERIFY(titles > 30);
        QVERIFY2(atTenMinutes - atOneMinute < 4096,
                 qPrintable(QString("grew by %1 KiB").arg(atTenMinutes - atOneMinute)));
    }
};

QTEST_GUILESS_MAIN(TestAudioSoak)
#include "test_audio_soak.moc"
