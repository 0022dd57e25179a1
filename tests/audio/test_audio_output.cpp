// The library on a real sound server and real stream server: SDL2 into the PulseAudio
// fixture's null sink, fed by icecast2; what is played is captured from the sink's monitor.
#include "AudioTestSupport.h"
#include "FixtureInfo.h"
#include "MonitorCapture.h"
#include "ToneMeter.h"
#include "audio/AudioEngine.h"

#include <QRegularExpression>
#include <QTest>

using namespace kalvena::audio;
using kalvena::test::CallbackLog;
using kalvena::test::FixtureInfo;
using kalvena::test::MonitorCapture;
using kalvena::test::tagList;
using kalvena::test::ToneMeter;

class TestAudioOutput : public QObject {
    Q_OBJECT

    FixtureInfo pulse_{QStringLiteral("pulse")};
    FixtureInfo icecast_{QStringLiteral("icecast")};

    std::string mount(const QString& key) const {
        return (icecast_.value("ICECAST_URL") + icecast_.value(key)).toStdString();
    }

    static void configure(AudioEngine& engine) {
        engine.setConfig(ConfigOption::NetTimeout, 8000);
        engine.setConfig(ConfigOption::NetBuffer, 2000);
        engine.setConfig(ConfigOption::NetPrebuf, 75);
    }

private slots:
    void initTestCase() {
        QVERIFY2(pulse_.isValid(), qPrintable(pulse_.error()));
        QVERIFY2(icecast_.isValid(), qPrintable(icecast_.error()));
        pulse_.exportToEnvironment();
    }

    void tonePlaysOnTheDevice_data() {
        QTest::addColumn<QString>("mount");
        QTest::addColumn<QString>("tone");
        QTest::newRow("mp3 128 kbit/s") << "ICECAST_MP3"
                                        << "ICECAST_MP3_TONE";
        QTest::newRow("ogg vorbis") << "ICECAST_OGG"
                                    << "ICECAST_OGG_TONE";
        QTest::newRow("aac") << "ICECAST_AAC"
                             << "ICECAST_AAC_TONE";
    }

    // The tone's frequency is what the sink's monitor heard.
    void tonePlaysOnTheDevice() {
        QFETCH(QString, mount);
        QFETCH(QString, tone);
        const double frequency = icecast_.value(tone).toDouble();
        AudioEngine engine;
        QVERIFY(engine.init(-1, 44100));
        QCOMPARE(engine.outputName(), std::string("sdl2"));
        configure(engine);
        const StreamHandle stream = engine.createUrl(this->mount(mount), StreamAutoFree);
        QVERIFY2(stream, AudioEngine::errorCode() == AudioError::Ok ? "" : "open failed");
        MonitorCapture capture(pulse_.value("KALVENA_TEST_SINK"));
        QVERIFY2(capture.start(), qPrintable(capture.error()));
        QVERIFY(engine.play(stream));
        QVERIFY(QTest::qWaitFor([&] { return engine.isActive(stream) == ActiveState::Playing; },
                                10000));
        QTest::qWait(1500);
        auto sound = capture.stop();
        QVERIFY(sound.size() > 44100 * 2);
        sound.erase(sound.begin(), sound.end() - 44100 * 2); // the last second
        const ToneMeter meter(sound, 2, 44100);
        QVERIFY2(std::abs(meter.strongest(200, 2000, 5) - frequency) <= 10,
                 qPrintable(QString::number(meter.strongest(200, 2000, 5))));
        // SDL2's PulseAudio output drops a few milliseconds now and then on this machine;
        // the median over 100 ms windows looks past that.
        QVERIFY2(meter.medianShare(frequency, 4410) > 0.8,
                 qPrintable(QString::number(meter.medianShare(frequency, 4410))));
        QVERIFY(engine.free());
    }

    // Icecast answers HTTP/1.0 with icy- headers, and sends its title updates inline.
    void icecastHeadersAndTitles() {
        AudioEngine engine;
        QVERIFY(engine.init(-1, 44100));
        configure(engine);
        const StreamHandle stream = engine.createUrl(mount("ICECAST_MP3"), 0);
        QVERIFY(stream);
        QVERIFY(!engine.tags(stream, TagType::Icy));
        const QStringList http = tagList(engine.tags(stream, TagType::Http));
        QVERIFY2(http.first().startsWith("HTTP/1."), qPrintable(http.first()));
        QVERIFY2(http.filter(QRegularExpression("^icy-name: ?Kalvena MP3$")).size() == 1,
                 qPrintable(http.join('|')));
        QVERIFY2(http.filter(QRegularExpression("^icy-br: ?128$")).size() == 1,
                 qPrintable(http.join('|')));

        CallbackLog titles;
        AudioEngine* e = &engine;
        QVERIFY(engine.setSync(stream, SyncType::Meta, 0,
                               [&titles, e](SyncHandle, StreamHandle s, std::uint32_t) {
                                   titles.add(e->tags(s, TagType::Meta).value_or(""));
                               }));
        QVERIFY(engine.play(stream));
        QVERIFY(QTest::qWaitFor([&] { return titles.size() >= 2; }, 20000));
        const QRegularExpression format(
            QStringLiteral("^StreamTitle='Kalvena tytuł (\\d+) – zażółć gęślą jaźń';"));
        int last = -1;
        for (const auto& text : titles.texts()) {
            const auto match = format.match(QString::fromUtf8(text.c_str()));
            QVERIFY2(match.hasMatch(), text.c_str());
            QVERIFY(match.captured(1).toInt() > last);
            last = match.captured(1).toInt();
        }
        QVERIFY(titles.noneOn(std::this_thread::get_id()));
        QVERIFY(engine.free());
    }

    // Without a sound server the default device cannot open: the error says so.
    void noDevice() {
        const QByteArray saved = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", "unix:/nonexistent/kalvena-native");
        AudioEngine engine;
        const bool started = engine.init(-1, 44100);
        const AudioError error = AudioEngine::errorCode();
        qputenv("PULSE_SERVER", saved);
        QVERIFY(!started);
        QCOMPARE(error, AudioError::Device);
        QVERIFY(engine.init(-1, 44100)); // and works once the server is back
    }
};

QTEST_GUILESS_MAIN(TestAudioOutput)
#include "test_audio_output.moc"
