// The audio engine's start: version test, output device, configuration, and the box that
// tells the user why the program cannot go on.
#include "RecordingMessageBoxes.h"
#include "audio/output/NullSink.h"
#include "playback/AudioEngineSetup.h"
#include "playback/view/InitAudioEngine.h"

#include <QTest>

using namespace kalvena;
using namespace kalvena::audio;
using kalvena::test::RecordingMessageBoxes;

namespace {
AudioEngineSetup::Options withSink(bool failing, std::uint32_t version = AudioEngine::version()) {
    AudioEngineSetup::Options options;
    options.version = version;
    options.makeSink = [failing] {
        NullSinkOptions sink;
        sink.failOpen = failing;
        return std::make_unique<NullSink>(sink);
    };
    return options;
}
} // namespace

class TestAudioEngineSetup : public QObject {
    Q_OBJECT
private slots:
    void versionTest_data() {
        QTest::addColumn<quint32>("version");
        QTest::addColumn<bool>("supported");
        QTest::newRow("2.4.0.0") << quint32(0x02040000) << true;
        QTest::newRow("2.4.17.3") << quint32(0x02041103) << true;
        QTest::newRow("2.4.255.255") << quint32(0x0204FFFF) << true;
        QTest::newRow("2.3") << quint32(0x02030000) << false;
        QTest::newRow("2.5") << quint32(0x02050000) << false;
        QTest::newRow("3.4") << quint32(0x03040000) << false;
        QTest::newRow("0") << quint32(0) << false;
    }
    void versionTest() {
        QFETCH(quint32, version);
        QTEST(AudioEngineSetup::isSupportedVersion(version), "supported");
    }

    void ourLibraryPasses() {
        QVERIFY(AudioEngineSetup::isSupportedVersion(AudioEngine::version()));
    }

    void errorText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no device") << "Nie mogę odnaleźć urządzeń audio !!!" << 3
                                   << "Nie mogę odnaleźć urządzeń audio !!!\n(Kod błędu: 3)";
        QTest::newRow("zero") << "Tekst" << 0 << "Tekst\n(Kod błędu: 0)";
        QTest::newRow("negative") << "Tekst" << -1 << "Tekst\n(Kod błędu: -1)";
    }
    void errorText() {
        QFETCH(QString, text);
        QFETCH(int, code);
        QTEST(AudioEngineSetup::errorText(text, code), "expected");
    }

    void readyWithTheDesignedConfiguration() {
        AudioEngine engine;
        RecordingMessageBoxes boxes;
        QCOMPARE(InitAudioEngine(engine, boxes, withSink(false)), AudioEngineSetup::Outcome::Ready);
        QVERIFY(boxes.boxes.isEmpty());
        QVERIFY(engine.isStarted());
        QCOMPARE(engine.config(ConfigOption::NetPlaylist), 1);
        QCOMPARE(engine.config(ConfigOption::Buffer), 500);
        QCOMPARE(engine.config(ConfigOption::NetBuffer), 2000);
        QCOMPARE(engine.config(ConfigOption::NetPrebuf), 100);
        QCOMPARE(engine.config(ConfigOption::NetTimeout), 20000);
    }

    // A missing output is not the end: nothing is shown, the reason stays for the caller.
    void noDeviceIsLeftToTheCallerWithItsCode() {
        AudioEngine engine;
        RecordingMessageBoxes boxes;
        QCOMPARE(InitAudioEngine(engine, boxes, withSink(true)),
                 AudioEngineSetup::Outcome::NoDevice);
        QCOMPARE(AudioEngine::errorCode(), AudioError::Device);
        QVERIFY(!engine.isStarted());
        QVERIFY(boxes.boxes.isEmpty());
    }

    void wrongVersionEndsBeforeTheDevice_data() {
        QTest::addColumn<quint32>("version");
        QTest::newRow("2.3") << quint32(0x02030000);
        QTest::newRow("2.5") << quint32(0x02050000);
    }
    void wrongVersionEndsBeforeTheDevice() {
        QFETCH(quint32, version);
        AudioEngine engine;
        RecordingMessageBoxes boxes;
        // A failing device too: the version test must come first and need no device.
        QCOMPARE(InitAudioEngine(engine, boxes, withSink(true, version)),
                 AudioEngineSetup::Outcome::WrongVersion);
        QVERIFY(!engine.isStarted());
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes.first().text,
                 QStringLiteral("Posiadasz niepoprawną wersję biblioteki dźwięku programu !!!"));
        QCOMPARE(boxes.boxes.first().caption, QString());
        QCOMPARE(boxes.boxes.first().icon, MessageBoxes::Icon::Error);
    }

    // Without a number, the box shows the library's last error on this thread.
    void showBassErrorTakesThisThreadsError() {
        AudioEngine engine;
        QVERIFY(engine.init(std::make_unique<NullSink>(), 44100));
        QVERIFY(!engine.play(4242));
        RecordingMessageBoxes boxes;
        ShowBassError(nullptr, boxes, QStringLiteral("Nie mogę nawiązać połączenia"));
        QCOMPARE(boxes.boxes.first().text,
                 QStringLiteral("Nie mogę nawiązać połączenia\n(Kod błędu: %1)")
                     .arg(static_cast<int>(AudioError::Handle)));
        ShowBassError(nullptr, boxes, QStringLiteral("Inny"), 9);
        QCOMPARE(boxes.boxes.last().text, QStringLiteral("Inny\n(Kod błędu: 9)"));
    }
};

QTEST_MAIN(TestAudioEngineSetup)
#include "test_audio_engine_setup.moc"
