// A live HLS stream whose media playlist stops updating for a while and then goes on (segments
// made by ffmpeg's hls muxer, served as a sliding live playlist by the fault server). The stream
// runs dry, reconnects, waits out the outage and plays on from where it was: nothing it played
// is heard a second time, and it does not end.
#include "AudioTestSupport.h"
#include "FixtureInfo.h"
#include "ToneMeter.h"

#include <QTest>
#include <QUuid>
#include <cmath>

using namespace kalvena::audio;
using kalvena::test::CallbackLog;
using kalvena::test::FixtureInfo;
using kalvena::test::NullEngine;
using kalvena::test::ToneMeter;

namespace {
constexpr int kRate = 44100;
// The playlist lists 5 segments of 2 s at its start and one more every 2 s; it stands still
// from 10 s to 22 s of its clock. The stream starts 3 segments behind the newest, so it runs
// dry about 6 s into the outage.
const QString kPause = QStringLiteral("10-22");
constexpr int kListenSeconds = 38;
// The staircase sets step up 20 Hz every 2 s from 400 Hz: the step tells the stream's time.
constexpr double kFirstTone = 400;
constexpr double kToneStep = 20;
// The step of the last segment listed before the outage.
constexpr int kStepAtOutage = 9;
constexpr std::size_t kWindowFrames = kRate / 4;
constexpr double kMinRms = 0.05;

const std::string kReconnecting = "Ponowne \xc5\x82\xc4\x85"
                                  "czenie\xe2\x80\xa6";

QByteArray describe(const std::vector<int>& steps) {
    QByteArray out;
    for (int s : steps)
        out += QByteArray::number(s) + ' ';
    return out;
}
} // namespace

class TestHlsOutage : public QObject {
    Q_OBJECT

    FixtureInfo faults_{QStringLiteral("faults")};

private slots:
    void initTestCase() { QVERIFY2(faults_.isValid(), qPrintable(faults_.error())); }

    void outageHeardOnce_data() {
        QTest::addColumn<QString>("set");
        QTest::newRow("aac segments") << "aac";
        QTest::newRow("mp3 segments") << "mp3";
    }

    void outageHeardOnce() {
        QFETCH(QString, set);
        NullEngine null({1.0, 1024, false, 0, (kListenSeconds + 2) * kRate});
        QVERIFY(null.started);
        AudioEngine& engine = *null.engine;
        QVERIFY(engine.setConfig(ConfigOption::NetStall, 2000));
        QVERIFY(engine.setConfig(ConfigOption::NetRetryUnit, 100));
        const std::string address =
            (faults_.value(QStringLiteral("FAULT_URL")) + "/hls-live/" +
             QUuid::createUuid().toString(QUuid::Id128) + '/' + set + "/index.m3u8?pause=" + kPause)
                .toStdString();
        CallbackLog status;
        const StreamHandle stream =
            engine.createUrl(address, StreamStatus, [&status](const void* buffer, std::uint32_t n) {
                if (n == 0)
                    status.add(static_cast<const char*>(buffer));
            });
        QVERIFY2(stream, errorName(AudioEngine::errorCode()));
        QVERIFY(engine.play(stream));
        QVERIFY(QTest::qWaitFor(
            [&] { return null.sink->frames() >= std::uint64_t(kListenSeconds) * kRate; },
            (kListenSeconds + 15) * 1000));
        // Playing, or Stalled for a moment: after the outage it plays at the live edge.
        QVERIFY(engine.isActive(stream) != ActiveState::Stopped);
        const auto texts = status.texts();
        QVERIFY2(std::find(texts.begin(), texts.end(), kReconnecting) != texts.end(),
                 "the outage did not make the stream reconnect");

        std::vector<int> steps; // the staircase step of each window with sound, in order
        for (double f : ToneMeter(null.sink->captured(), 2, kRate)
                            .strongestPerWindow(kWindowFrames, 380, 1000, 5, kMinRms)) {
            if (f != 0)
                steps.push_back(int(std::lround((f - kFirstTone) / kToneStep)));
        }
        QVERIFY2(!steps.empty(), "no sound");
        for (std::size_t i = 1; i < steps.size(); ++i)
            QVERIFY2(steps[i] >= steps[i - 1],
                     (QByteArray("heard again: ") + describe(steps)).constData());
        QVERIFY2(steps.front() <= 3 && steps.back() > kStepAtOutage + 2,
                 (QByteArray("did not play on after the outage: ") + describe(steps)).constData());
        engine.freeStream(stream);
    }
};

QTEST_GUILESS_MAIN(TestHlsOutage)
#include "test_hls_outage.moc"
