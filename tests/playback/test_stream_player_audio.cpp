// The stream worker's spectrum and recording calls with the real library, the fault server
// and lame: what the window's 33 ms timer and record button rely on; and its reports when the
// sound output goes away and comes back.
#include "AudioTestSupport.h"
#include "FixtureInfo.h"
#include "TestEnvironment.h"
#include "audio/AudioEngine.h"
#include "audio/output/NullSink.h"
#include "playback/AudioEngineSetup.h"
#include "playback/PlayerReportChannel.h"
#include "playback/StreamPlayer.h"
#include "playback/TDaneDoOdtwarzania.h"
#include "settings/TOpcje.h"
#include "stations/TStacja.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace kalvena;
using namespace kalvena::audio;
using kalvena::test::FixtureInfo;
using kalvena::test::inspectMp3;

namespace {
std::size_t peakBin(const std::array<float, 513>& data) {
    return std::size_t(std::max_element(data.begin(), data.end()) - data.begin());
}

bool complete(const QString& path) {
    const auto mp3 = inspectMp3(path);
    return mp3.error.isEmpty() && mp3.decodeErrors.isEmpty() && mp3.infoFrames > 0;
}
} // namespace

class TestStreamPlayerAudio : public QObject {
    Q_OBJECT

    FixtureInfo faults_{QStringLiteral("faults")};
    std::unique_ptr<test::TestEnvironment> home_;
    std::unique_ptr<TOpcje> opcje_;
    std::unique_ptr<AudioEngine> engine_;
    std::unique_ptr<PlayerReportChannel> channel_;
    std::unique_ptr<StreamPlayer> player_;
    std::unique_ptr<QSignalSpy> reports_;
    NullSink* sink_ = nullptr; // owned by the engine
    QTemporaryDir dir_;

    QList<PlayerReport> reportsOf(std::uint64_t connection) const {
        QList<PlayerReport> out;
        for (const auto& r : *reports_) {
            const auto report = r[0].value<PlayerReport>();
            if (report.connection == connection)
                out << report;
        }
        return out;
    }

    // Starts the station at that path of the fault server and waits until it plays.
    bool play(const QString& path) {
        const TStacja station(1, QStringLiteral("Stacja"), QStringLiteral("Grupa"),
                              faults_.value("FAULT_URL") + path, {}, {});
        const std::uint64_t connection =
            player_->start(TDaneDoOdtwarzania(33.3333333333, &station));
        return QTest::qWaitFor(
            [&] {
                return std::any_of(reports_->begin(), reports_->end(), [&](const auto& r) {
                    const auto report = r[0].template value<PlayerReport>();
                    return report.connection == connection && report.code == INFO_PLAYING;
                });
            },
            15000);
    }

private slots:
    void initTestCase() {
        QVERIFY2(faults_.isValid(), qPrintable(faults_.error()));
        QVERIFY(dir_.isValid());
    }
    void init() {
        home_ = std::make_unique<test::TestEnvironment>();
        opcje_ = std::make_unique<TOpcje>();
        engine_ = std::make_unique<AudioEngine>();
        AudioEngineSetup::Options options;
        options.makeSink = [this] {
            auto sink = std::make_unique<NullSink>();
            sink_ = sink.get();
            return sink;
        };
        QCOMPARE(AudioEngineSetup::start(*engine_, options), AudioEngineSetup::Outcome::Ready);
        channel_ = std::make_unique<PlayerReportChannel>();
        reports_ = std::make_unique<QSignalSpy>(channel_.get(), &PlayerReportChannel::received);
        player_ = std::make_unique<StreamPlayer>(*engine_, channel_->sender(),
                                                 [](const QUrl&) { return true; });
    }
    void cleanup() {
        player_.reset();
        reports_.reset();
        channel_.reset();
        engine_.reset();
        opcje_.reset();
        home_.reset();
    }

    // The 1 kHz tone peaks at bin 23; the 513th entry stays zero; nothing once stopped.
    void spectrumData() {
        std::array<float, 513> data{};
        QVERIFY(!player_->spectrumData(data));
        QVERIFY(play(QStringLiteral("/endless.mp3?metaint=16000")));
        QVERIFY(QTest::qWaitFor([&] { return player_->spectrumData(data); }, 5000));
        QTest::qWait(200);
        QVERIFY(player_->spectrumData(data));
        QCOMPARE(peakBin(data), std::size_t(23));
        QVERIFY(data[23] > 0.01f);
        QCOMPARE(data[512], 0.0f);
        player_->stop();
        QVERIFY(!player_->spectrumData(data));
        QCOMPARE(*std::max_element(data.begin(), data.end()), 0.0f);
    }

    // Stop completes the file before it returns.
    void recordAndStop() {
        QVERIFY(!player_->startRecording(dir_.filePath(QStringLiteral("nothing plays.mp3"))));
        QVERIFY(play(QStringLiteral("/endless.mp3?metaint=16000")));
        const QString path =
            dir_.filePath(QStringLiteral("Nagranie z Kalvena (05.03.2024 14.07.09).mp3"));
        QVERIFY(player_->startRecording(path));
        QTest::qWait(1500);
        const auto stopped = player_->stopRecording();
        QVERIFY(stopped && !stopped->active);
        QCOMPARE(stopped->result, AudioError::Ok);
        QVERIFY(complete(path));
        QVERIFY(!player_->stopRecording()); // nothing left to stop
    }

    // Switching stations while recording completes the first file by itself: the recording
    // has ended well, and releasing the button then only learns so.
    void stationSwitchCompletesTheFile() {
        QVERIFY(play(QStringLiteral("/endless.mp3?metaint=16000")));
        const QString path = dir_.filePath(QStringLiteral("first station.mp3"));
        QVERIFY(player_->startRecording(path));
        QTest::qWait(1500);
        QVERIFY(!player_->recordingEnded());
        QVERIFY(play(QStringLiteral("/icy.mp3?metaint=8192")));
        QVERIFY(QTest::qWaitFor([&] { return complete(path); }, 10000));
        QVERIFY(QTest::qWaitFor([&] { return player_->recordingEnded().has_value(); }, 10000));
        QCOMPARE(player_->recordingEnded()->result, AudioError::Ok);
        const auto stopped = player_->stopRecording();
        QVERIFY(stopped && !stopped->active);
        QCOMPARE(stopped->result, AudioError::Ok);
        QVERIFY(!player_->stopRecording());
    }

    // The output gone for longer than the library waits for it: the player says so with the
    // error number, keeps the stream, and says when the output plays again.
    void aLostOutputIsReportedAndWaitedOut() {
        QVERIFY(play(QStringLiteral("/endless.mp3?metaint=16000")));
        const std::uint64_t connection = player_->currentConnection();
        const StreamHandle stream = player_->currentStream();
        sink_->setPresent(false);
        const auto has = [&](int code) {
            const QList<PlayerReport> reports = reportsOf(connection);
            return std::any_of(reports.begin(), reports.end(),
                               [&](const PlayerReport& r) { return r.code == code; });
        };
        QVERIFY(QTest::qWaitFor([&] { return has(INFO_OUTPUT_FAILED); }, 20000));
        for (const PlayerReport& r : reportsOf(connection)) {
            if (r.code == INFO_OUTPUT_FAILED)
                QCOMPARE(r.number, qint64(AudioError::Device));
        }
        QCOMPARE(player_->currentStream(), stream);
        QVERIFY(player_->isPlaying());
        QVERIFY(!has(INFO_CONNECT_FAILED));

        sink_->setPresent(true);
        QVERIFY(QTest::qWaitFor([&] { return has(INFO_OUTPUT_RESTORED); }, 10000));
        for (const PlayerReport& r : reportsOf(connection)) {
            if (r.code == INFO_OUTPUT_RESTORED)
                QCOMPARE(r.text, QStringLiteral("Stacja")); // for the strip
        }
        QCOMPARE(player_->currentStream(), stream);
        std::array<float, 513> data{};
        QVERIFY(
            QTest::qWaitFor([&] { return player_->spectrumData(data) && data[23] > 0.01f; }, 5000));
    }
};

QTEST_GUILESS_MAIN(TestStreamPlayerAudio)
#include "test_stream_player_audio.moc"
