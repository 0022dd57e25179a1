// A stream that carries more than one audio track plays one of them, from start to end: an HLS
// master's variant of the highest bandwidth (and nothing of the other variant is fetched), and
// FFmpeg's choice of the tracks of a transport stream. Against the fault server, played into a
// null sink in real time.
#include "AudioTestSupport.h"
#include "FixtureInfo.h"
#include "ToneMeter.h"

#include <QFile>
#include <QTest>
#include <QUuid>

using namespace kalvena::audio;
using kalvena::test::FixtureInfo;
using kalvena::test::NullEngine;
using kalvena::test::ToneMeter;

namespace {
constexpr int kRate = 44100;
constexpr int kListenSeconds = 15;
// Five windows a second: a track switch every 0.2-0.3 s changes the tone of most of them.
constexpr std::size_t kWindowFrames = kRate / 5;
constexpr double kMinRms = 0.05;

// What each window of the sound held, for a failure message.
QByteArray describe(const std::vector<double>& tones) {
    QByteArray out;
    for (double t : tones)
        out += QByteArray::number(t) + ' ';
    return out;
}
} // namespace

class TestTrackChoice : public QObject {
    Q_OBJECT

    FixtureInfo faults_{QStringLiteral("faults")};

    std::string url(const QString& path) const {
        return (faults_.value(QStringLiteral("FAULT_URL")) + path).toStdString();
    }
    // The targets the fault server was asked for that contain `part`.
    QStringList requested(const QString& part) const {
        QFile log(faults_.value(QStringLiteral("REQUEST_LOG")));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        QStringList out;
        for (const QByteArray& line : log.readAll().split('\n'))
            if (line.contains(part.toUtf8()))
                out << QString::fromUtf8(line);
        return out;
    }

private slots:
    void initTestCase() { QVERIFY2(faults_.isValid(), qPrintable(faults_.error())); }

    void oneTrackPlays_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<double>("tone"); // 0: either track, as long as it is one
        const QString key = QUuid::createUuid().toString(QUuid::Id128);
        // low (64 kbit/s, 550 Hz) is listed before high (160 kbit/s, 850 Hz).
        QTest::newRow("hls master of two variants") << "/hls-live/" + key + "/master.m3u8" << 850.0;
        QTest::newRow("transport stream of two audio tracks") << "/media/twotrack.ts" << 0.0;
    }

    void oneTrackPlays() {
        QFETCH(QString, path);
        QFETCH(double, tone);
        NullEngine null({1.0, 1024, false, 0, (kListenSeconds + 1) * kRate});
        QVERIFY(null.started);
        AudioEngine& engine = *null.engine;
        const StreamHandle stream = engine.createUrl(url(path), 0);
        QVERIFY2(stream, AudioEngine::errorCode() == AudioError::Ok
                             ? ""
                             : errorName(AudioEngine::errorCode()));
        QVERIFY(engine.play(stream));
        QVERIFY(QTest::qWaitFor([&] { return engine.isActive(stream) == ActiveState::Playing; },
                                10000));
        const auto from = null.sink->frames();
        QVERIFY(QTest::qWaitFor(
            [&] { return null.sink->frames() >= from + std::uint64_t(kListenSeconds) * kRate; },
            (kListenSeconds + 10) * 1000));
        const auto sound = null.sink->captured();
        const std::vector<float> heard(sound.end() - std::ptrdiff_t(kListenSeconds) * kRate * 2,
                                       sound.end());
        const auto tones =
            ToneMeter(heard, 2, kRate).strongestPerWindow(kWindowFrames, 400, 1000, 5, kMinRms);
        QCOMPARE(tones.size(), std::size_t(kListenSeconds * 5));
        const double playing = tone != 0 ? tone : tones.front();
        QVERIFY2(tone != 0 || std::abs(playing - 600) <= 10 || std::abs(playing - 900) <= 10,
                 describe(tones).constData());
        for (double t : tones)
            QVERIFY2(std::abs(t - playing) <= 10, describe(tones).constData());
        engine.freeStream(stream);

        if (path.startsWith("/hls-live/")) {
            const QString key = path.section('/', 2, 2);
            QVERIFY(!requested(key + "/high/seg").isEmpty());
            const QStringList low = requested(key + "/low/");
            QVERIFY2(low.isEmpty(), qPrintable(low.join(' ')));
        }
    }
};

QTEST_GUILESS_MAIN(TestTrackChoice)
#include "test_track_choice.moc"
