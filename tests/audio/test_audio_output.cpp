// The library on a real sound server and real stream server: our PulseAudio output (and
// SDL2's) into the PulseAudio fixture's null sink, fed by icecast2; what is played is captured
// from the sink's monitor, what the server holds for us is read with pactl. And SDL2 as the
// fallback when no server answers, through its disk driver.
#include "AudioTestSupport.h"
#include "FixtureInfo.h"
#include "MonitorCapture.h"
#include "ToneMeter.h"
#include "audio/AudioEngine.h"
#include "audio/output/NullSink.h"
#include "audio/output/PulseSink.h"
#include "audio/output/SdlSink.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace kalvena::audio;
using kalvena::test::CallbackLog;
using kalvena::test::FixtureInfo;
using kalvena::test::MonitorCapture;
using kalvena::test::ownSinkInput;
using kalvena::test::tagList;
using kalvena::test::ToneMeter;

namespace {
// Sets an environment variable for as long as it lives.
class EnvironmentOverride {
public:
    EnvironmentOverride(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), saved_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~EnvironmentOverride() {
        if (had_)
            qputenv(name_, saved_);
        else
            qunsetenv(name_);
    }
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray saved_;
};
} // namespace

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

    static bool start(AudioEngine& engine, const QString& output) {
        return output == QStringLiteral("sdl2") ? engine.init(std::make_unique<SdlSink>(), 44100)
                                                : engine.init(-1, 44100);
    }

    // Opens the MP3 mount and plays it until the stream plays.
    StreamHandle playTone(AudioEngine& engine) const {
        const StreamHandle stream = engine.createUrl(mount("ICECAST_MP3"), 0);
        if (!stream || !engine.play(stream) ||
            !QTest::qWaitFor([&] { return engine.isActive(stream) == ActiveState::Playing; },
                             10000))
            return 0;
        return stream;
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
        QTest::addColumn<QString>("output");
        QTest::newRow("mp3 128 kbit/s") << "ICECAST_MP3"
                                        << "ICECAST_MP3_TONE"
                                        << "pulse";
        QTest::newRow("ogg vorbis") << "ICECAST_OGG"
                                    << "ICECAST_OGG_TONE"
                                    << "pulse";
        QTest::newRow("aac") << "ICECAST_AAC"
                             << "ICECAST_AAC_TONE"
                             << "pulse";
        QTest::newRow("mp3 through sdl2") << "ICECAST_MP3"
                                          << "ICECAST_MP3_TONE"
                                          << "sdl2";
    }

    // The tone's frequency is what the sink's monitor heard. With a server answering, the
    // default output is our PulseAudio one.
    void tonePlaysOnTheDevice() {
        QFETCH(QString, mount);
        QFETCH(QString, tone);
        QFETCH(QString, output);
        const double frequency = icecast_.value(tone).toDouble();
        AudioEngine engine;
        QVERIFY(start(engine, output));
        QCOMPARE(QString::fromStdString(engine.outputName()), output);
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
        // the median over 100 ms windows looks past that (a minute without any gap is
        // checked below for our own output).
        QVERIFY2(meter.medianShare(frequency, 4410) > 0.8,
                 qPrintable(QString::number(meter.medianShare(frequency, 4410))));
        // The spectrum, read as far behind the newest sound as the output holds queued, shows
        // the tone too.
        std::array<float, kSpectrumBins> bins{};
        QVERIFY(engine.spectrum(stream, bins));
        const auto peak = std::max_element(bins.begin(), bins.end()) - bins.begin();
        QVERIFY2(std::abs(double(peak) - frequency * kSpectrumSamples / 44100) <= 1,
                 qPrintable(QString::number(peak)));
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

    void sdl2WhenNoServerAnswers_data() {
        QTest::addColumn<bool>("listening");
        QTest::newRow("no server") << false;
        // Connecting succeeds, the handshake never ends: given up after the time-out.
        QTest::newRow("a server that never answers") << true;
    }

    // No server answering: the default output is SDL2's, here its disk driver, whose file
    // holds what was played.
    void sdl2WhenNoServerAnswers() {
        QFETCH(bool, listening);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("sdl.raw"));
        const QByteArray socketPath = dir.filePath(QStringLiteral("native")).toLocal8Bit();
        const int mute = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(mute >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath.constData(), sizeof(address.sun_path) - 1);
        if (listening) {
            QCOMPARE(::bind(mute, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
            QCOMPARE(::listen(mute, 4), 0); // and never accepted
        }
        AudioEngine engine;
        bool started = false;
        {
            const EnvironmentOverride server("PULSE_SERVER", "unix:" + socketPath);
            const EnvironmentOverride driver("SDL_AUDIODRIVER", "disk");
            const EnvironmentOverride output("SDL_DISKAUDIOFILE", file.toLocal8Bit());
            started = engine.init(-1, 44100);
        }
        ::close(mute);
        QVERIFY(started);
        QCOMPARE(engine.outputName(), std::string("sdl2"));
        configure(engine);
        QVERIFY(playTone(engine));
        QTest::qWait(2000);
        QVERIFY(engine.free());
        QFile raw(file);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const QByteArray bytes = raw.readAll();
        std::vector<float> sound(std::size_t(bytes.size()) / sizeof(float)); // as asked: float
        std::memcpy(sound.data(), bytes.constData(), sound.size() * sizeof(float));
        QVERIFY2(sound.size() >= 44100 * 2, qPrintable(QString::number(sound.size())));
        sound.erase(sound.begin(), sound.end() - 44100 * 2);
        const ToneMeter meter(sound, 2, 44100);
        QVERIFY2(std::abs(meter.strongest(200, 2000, 5) - 1000) <= 10,
                 qPrintable(QString::number(meter.strongest(200, 2000, 5))));
        QVERIFY2(meter.medianShare(1000, 4410) > 0.8,
                 qPrintable(QString::number(meter.medianShare(1000, 4410))));
    }

    void withoutAGap_data() {
        QTest::addColumn<int>("bufferMs");
        QTest::addColumn<int>("seconds");
        QTest::newRow("a minute") << 500 << 60;
        // Smaller than what the server asks for when a stream starts: kept large enough.
        QTest::newRow("a Buffer of 100 ms") << 100 << 10;
    }

    // Our output at the sink's monitor, in 10 ms windows, from the start: the only quiet ones
    // are the source's own seam, where its 4 s MP3 loop starts again after the encoder's
    // priming and padding (about 25 ms, as decoded); a gap of ours would fall anywhere else.
    void withoutAGap() {
        QFETCH(int, bufferMs);
        QFETCH(int, seconds);
        AudioEngine engine;
        QVERIFY(engine.init(-1, 44100));
        QCOMPARE(engine.outputName(), std::string("pulse"));
        configure(engine);
        QVERIFY(engine.setConfig(ConfigOption::Buffer, bufferMs));
        MonitorCapture capture(pulse_.value("KALVENA_TEST_SINK"));
        QVERIFY2(capture.start(), qPrintable(capture.error()));
        QTest::qWait(300); // listening before the first sound
        const StreamHandle stream = playTone(engine);
        QVERIFY(stream);
        QTest::qWait(1000 * seconds + 1000);
        const std::vector<float> sound = capture.stop();
        QCOMPARE(engine.isActive(stream), ActiveState::Playing);
        QVERIFY2(sound.size() >= 2 * 44100 * std::size_t(seconds),
                 qPrintable(QString::number(sound.size())));
        constexpr std::size_t window = 441;
        std::vector<double> levels;
        for (std::size_t at = 0; at + 2 * window <= sound.size(); at += 2 * window) {
            double power = 0;
            for (std::size_t i = 0; i < window; ++i)
                power += double(sound[at + 2 * i]) * sound[at + 2 * i];
            levels.push_back(std::sqrt(power / window));
        }
        std::vector<double> sorted = levels;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        const double median = sorted[sorted.size() / 2];
        QVERIFY(median > 0.01);
        // Runs of quiet windows after the first sound: (first window, length).
        std::size_t first = 0;
        while (first < levels.size() && levels[first] < 0.5 * median)
            ++first;
        QVERIFY(first > 0); // silence before it: the capture saw the start
        std::vector<std::pair<std::size_t, std::size_t>> quiet;
        for (std::size_t i = first; i < levels.size(); ++i) {
            if (levels[i] >= 0.5 * median)
                continue;
            if (!quiet.empty() && quiet.back().first + quiet.back().second == i)
                ++quiet.back().second;
            else
                quiet.emplace_back(i, 1);
        }
        QStringList found;
        for (const auto& [at, length] : quiet)
            found << QStringLiteral("%1 s (%2 ms)").arg(double(at) / 100).arg(length * 10);
        const QString seen = found.join(QStringLiteral(", "));
        QVERIFY2(quiet.size() <= std::size_t(seconds / 4 + 1), qPrintable(seen));
        for (std::size_t i = 0; i < quiet.size(); ++i) {
            QVERIFY2(quiet[i].second <= 4, qPrintable(seen));
            if (i > 0)
                QVERIFY2(quiet[i].first - quiet[i - 1].first >= 390, qPrintable(seen));
        }
    }

    void corkedWhileNothingPlays_data() {
        QTest::addColumn<bool>("free");
        QTest::newRow("stopped") << false;
        QTest::newRow("freed") << true;
    }

    // While no stream plays the server holds nothing for us and our stream is corked, so
    // neither of us wakes. Stop and freeing the stream drop what was queued before they
    // return; a stream that plays again uncorks it.
    void corkedWhileNothingPlays() {
        QFETCH(bool, free);
        AudioEngine engine;
        QVERIFY(engine.init(-1, 44100));
        QCOMPARE(engine.outputName(), std::string("pulse"));
        configure(engine);
        QVERIFY(QTest::qWaitFor([] { return ownSinkInput().corked; }, 5000));
        StreamHandle stream = playTone(engine);
        QVERIFY(stream);
        const auto queuedSound = [] {
            const auto input = ownSinkInput();
            return input.found && !input.corked && input.bufferMicroseconds >= 200000;
        };
        QVERIFY(QTest::qWaitFor(queuedSound, 5000));
        QVERIFY(free ? engine.freeStream(stream) : engine.stop(stream));
        const auto after = ownSinkInput();
        QVERIFY(after.found);
        QVERIFY2(after.bufferMicroseconds < 100000,
                 qPrintable(QString::number(after.bufferMicroseconds)));
        QVERIFY(QTest::qWaitFor([] { return ownSinkInput().corked; }, 5000));

        MonitorCapture capture(pulse_.value("KALVENA_TEST_SINK"));
        QVERIFY2(capture.start(), qPrintable(capture.error()));
        if (free)
            stream = playTone(engine);
        else
            QVERIFY(engine.play(stream));
        QVERIFY(stream);
        QVERIFY(QTest::qWaitFor(queuedSound, 5000));
        QTest::qWait(1500);
        auto sound = capture.stop();
        QVERIFY(sound.size() > 44100 * 2);
        sound.erase(sound.begin(), sound.end() - 44100 * 2);
        QVERIFY2(ToneMeter(sound, 2, 44100).medianShare(1000, 4410) > 0.8, "the tone again");
        QVERIFY(engine.free());
    }

    // How long a frame handed out now takes until it is heard: what the server holds queued
    // and its device's share for our output, SDL's buffer for SDL2's, nothing for the null one.
    void latencyFigures() {
        const PullFunction sound = [](float* out, std::size_t frames) {
            std::fill(out, out + 2 * frames, 0.1f);
            return Pull::Sound;
        };
        const PulseSinkOptions options;
        PulseSink pulse(options);
        QCOMPARE(pulse.open({44100, 2}, sound, {}), AudioError::Ok);
        QVERIFY(QTest::qWaitFor([&] { return pulse.latency().count() > 0; }, 5000));
        // The queue is topped up whenever a request's worth has played; the device may run
        // ahead by buffer - 2 * request.
        const auto least = options.buffer - options.request - std::chrono::milliseconds(50);
        const auto most = 2 * options.buffer - 2 * options.request + std::chrono::milliseconds(50);
        for (int i = 0; i < 20; ++i) {
            const auto latency = pulse.latency();
            QVERIFY2(latency >= least && latency <= most,
                     qPrintable(QString::number(latency.count())));
            QTest::qWait(50);
        }
        pulse.close();
        QCOMPARE(pulse.latency(), std::chrono::microseconds{0});

        SdlSink sdl;
        QCOMPARE(sdl.open({44100, 2}, sound, {}), AudioError::Ok);
        QCOMPARE(sdl.latency(), std::chrono::microseconds{2048 * 1000000LL / 44100});
        sdl.close();

        NullSink null;
        QCOMPARE(null.open({44100, 2}, sound, {}), AudioError::Ok);
        QCOMPARE(null.latency(), std::chrono::microseconds{0});
        null.close();
    }
};

QTEST_GUILESS_MAIN(TestAudioOutput)
#include "test_audio_output.moc"
