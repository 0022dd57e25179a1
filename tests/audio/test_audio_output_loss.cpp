// The output going away under playing streams. A null output the test takes away and gives
// back: the Device sync as stated (not before 10 s, to every stream playing, and to one
// started meanwhile; its return reported too). And a PulseAudio server of the test's own,
// killed as in a crash and started again, under the PulseAudio output and under SDL2's: the
// tone comes back at the new server's monitor under the same stream handle.
#include "AudioTestSupport.h"
#include "FixtureInfo.h"
#include "MonitorCapture.h"
#include "PrivatePulse.h"
#include "ToneMeter.h"
#include "audio/AudioEngine.h"
#include "audio/output/SdlSink.h"

#include <QTest>
#include <thread>

using namespace kalvena::audio;
using kalvena::test::CallbackLog;
using kalvena::test::FixtureInfo;
using kalvena::test::MonitorCapture;
using kalvena::test::NullEngine;
using kalvena::test::PrivatePulse;
using kalvena::test::ToneMeter;

namespace {
SyncProc logData(CallbackLog& log) {
    return [&log](SyncHandle, StreamHandle, std::uint32_t data) {
        log.add(std::to_string(data));
    };
}

// True once a second of the sink's monitor holds the tone, before the time-out.
bool toneHeard(const QString& sink, double frequency, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        MonitorCapture capture(sink);
        if (!capture.start())
            return false;
        QTest::qWait(1300);
        auto sound = capture.stop();
        if (sound.size() >= 44100 * 2) {
            sound.erase(sound.begin(), sound.end() - 44100 * 2);
            if (ToneMeter(sound, 2, 44100).medianShare(frequency, 4410) > 0.8)
                return true;
        }
    }
    return false;
}
} // namespace

class TestAudioOutputLoss : public QObject {
    Q_OBJECT

    FixtureInfo faults_{QStringLiteral("faults")};
    FixtureInfo icecast_{QStringLiteral("icecast")};

private slots:
    void initTestCase() {
        QVERIFY2(faults_.isValid(), qPrintable(faults_.error()));
        QVERIFY2(icecast_.isValid(), qPrintable(icecast_.error()));
    }

    void aLongLossReachesEveryPlayingStream() {
        NullEngine null;
        QVERIFY(null.started);
        AudioEngine& engine = *null.engine;
        const std::string url =
            (faults_.value("FAULT_URL") + QStringLiteral("/endless.mp3?metaint=16000"))
                .toStdString();
        const StreamHandle playing = engine.createUrl(url, 0);
        const StreamHandle later = engine.createUrl(url, 0);
        QVERIFY(playing && later);
        CallbackLog playingLog;
        CallbackLog laterLog;
        QVERIFY(engine.setSync(playing, SyncType::Device, 0, logData(playingLog)));
        QVERIFY(engine.setSync(later, SyncType::Device, 0, logData(laterLog)));
        QVERIFY(engine.play(playing));
        QVERIFY(QTest::qWaitFor([&] { return engine.isActive(playing) == ActiveState::Playing; },
                                10000));

        null.sink->setPresent(false);
        QTest::qWait(8000); // within the 10 s the output is given to come back
        QCOMPARE(playingLog.size(), std::size_t{0});
        QVERIFY(QTest::qWaitFor([&] { return playingLog.size() == 1; }, 10000));
        QCOMPARE(playingLog.texts()[0], std::to_string(int(AudioError::Device)));
        QVERIFY(playingLog.noneOn(std::this_thread::get_id()));
        QVERIFY(engine.isActive(playing) != ActiveState::Stopped); // kept, not ended
        QCOMPARE(laterLog.size(), std::size_t{0});                 // it was not playing

        // A stream started while the output is away hears of it at once.
        QVERIFY(engine.play(later));
        QVERIFY(QTest::qWaitFor([&] { return laterLog.size() == 1; }, 5000));
        QCOMPARE(laterLog.texts()[0], std::to_string(int(AudioError::Device)));

        null.sink->setPresent(true);
        QVERIFY(
            QTest::qWaitFor([&] { return playingLog.size() == 2 && laterLog.size() == 2; }, 5000));
        QCOMPARE(playingLog.texts()[1], std::string("0"));
        QCOMPARE(laterLog.texts()[1], std::string("0"));
        QCOMPARE(null.sink->opens(), 2);
        QVERIFY(QTest::qWaitFor([&] { return null.sink->frames() > 44100; }, 5000));
        QCOMPARE(engine.isActive(playing), ActiveState::Playing);
        QCOMPARE(engine.isActive(later), ActiveState::Playing);
    }

    void soundReturnsWhenTheServerDoes_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("longAway");
        QTest::newRow("pulse, restarted at once") << "pulse" << false;
        QTest::newRow("sdl2, restarted at once") << "sdl2" << false;
        QTest::newRow("pulse, away past the report") << "pulse" << true;
        QTest::newRow("sdl2, away past the report") << "sdl2" << true;
    }

    // The server is killed under a playing stream. Back at once, the sound returns unreported;
    // away for longer, the Device sync says so, and its return still brings the sound back.
    void soundReturnsWhenTheServerDoes() {
        QFETCH(QString, output);
        QFETCH(bool, longAway);
        PrivatePulse server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        server.exportToEnvironment();
        AudioEngine engine;
        QVERIFY(output == QStringLiteral("pulse")
                    ? engine.init(-1, 44100)
                    : engine.init(std::make_unique<SdlSink>(), 44100));
        QCOMPARE(QString::fromStdString(engine.outputName()), output);
        engine.setConfig(ConfigOption::NetTimeout, 8000);
        engine.setConfig(ConfigOption::NetBuffer, 2000);
        const StreamHandle stream = engine.createUrl(
            (icecast_.value("ICECAST_URL") + icecast_.value("ICECAST_MP3")).toStdString(), 0);
        QVERIFY(stream);
        CallbackLog device;
        QVERIFY(engine.setSync(stream, SyncType::Device, 0, logData(device)));
        QVERIFY(engine.play(stream));
        QVERIFY(toneHeard(server.sink(), 1000, 10000));

        QVERIFY2(server.kill(), qPrintable(server.error()));
        if (longAway) {
            QVERIFY(QTest::qWaitFor([&] { return device.size() == 1; }, 15000));
            QCOMPARE(device.texts()[0], std::to_string(int(AudioError::Device)));
            QVERIFY(engine.isActive(stream) != ActiveState::Stopped);
        } else {
            QTest::qWait(1000);
        }
        QVERIFY2(server.start(), qPrintable(server.error()));
        // Reopened within 2 s of the server's return; the capture needs a moment of its own.
        QVERIFY(toneHeard(server.sink(), 1000, 10000));
        if (longAway) {
            QVERIFY(QTest::qWaitFor([&] { return device.size() == 2; }, 5000));
            QCOMPARE(device.texts()[1], std::string("0"));
        } else {
            QCOMPARE(device.size(), std::size_t{0});
        }
        QCOMPARE(engine.isActive(stream), ActiveState::Playing);
        QVERIFY(device.noneOn(std::this_thread::get_id()));
        QVERIFY(engine.free());
    }
};

QTEST_GUILESS_MAIN(TestAudioOutputLoss)
#include "test_audio_output_loss.moc"
