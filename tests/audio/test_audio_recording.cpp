// Recording to MP3 through the real lame: complete files under awkward names, a stream freed
// mid-recording, a recording across a reconnection, refused starts that leave nothing
// behind, an encoder that dies, and an encoder so slow that it would hold up playback.
#include "AudioTestSupport.h"
#include "FixtureInfo.h"
#include "ToneMeter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <cmath>
#include <condition_variable>

using namespace kalvena::audio;
using kalvena::test::FixtureInfo;
using kalvena::test::inspectMp3;
using kalvena::test::Mp3Report;
using kalvena::test::NullEngine;
using kalvena::test::ToneMeter;

namespace {
constexpr int kRate = 44100;

// A lame file is complete when its Info tag (written last) counts the frames that decode.
// LC_ALL as given (unset when empty) for as long as it lives.
class LocaleForTheTest {
public:
    explicit LocaleForTheTest(const QByteArray& locale)
        : wasSet_(qEnvironmentVariableIsSet("LC_ALL")), old_(qgetenv("LC_ALL")) {
        if (locale.isEmpty())
            qunsetenv("LC_ALL");
        else
            qputenv("LC_ALL", locale);
    }
    ~LocaleForTheTest() {
        if (wasSet_)
            qputenv("LC_ALL", old_);
        else
            qunsetenv("LC_ALL");
    }

private:
    bool wasSet_;
    QByteArray old_;
};

QByteArray completeness(const Mp3Report& r) {
    if (!r.error.isEmpty())
        return r.error.toUtf8();
    if (r.format != "mp3")
        return "format " + r.format.toUtf8();
    if (!r.decodeErrors.isEmpty())
        return "decoding: " + r.decodeErrors.toUtf8();
    const double tagged = double(r.infoFrames) * 1152 / kRate;
    if (r.infoFrames <= 0 || std::abs(tagged - r.decodedSeconds()) > 0.1)
        return QByteArray("Info tag says ") + QByteArray::number(tagged) + " s, decoded " +
               QByteArray::number(r.decodedSeconds()) + " s";
    return {};
}

std::vector<float> slice(const std::vector<float>& stereo, double from, double to) {
    const auto at = [&](double s) {
        return std::min(stereo.size(), std::size_t(std::max(0.0, s) * kRate) * 2);
    };
    return {stereo.begin() + std::ptrdiff_t(at(from)), stereo.begin() + std::ptrdiff_t(at(to))};
}

// Takes PCM like an encoder whose output is stuck: write() blocks until released.
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    std::atomic<std::size_t> samples{0};
    void release() {
        std::lock_guard lock(mutex);
        open = true;
        opened.notify_all();
    }
};

class StuckEncoder final : public Encoder {
public:
    explicit StuckEncoder(std::shared_ptr<Gate> gate) : gate_(std::move(gate)) {}
    AudioError start(const PcmFormat&) override { return AudioError::Ok; }
    bool write(const std::int16_t*, std::size_t count) override {
        std::unique_lock lock(gate_->mutex);
        gate_->opened.wait(lock, [&] { return gate_->open; });
        gate_->samples += count;
        return true;
    }
    AudioError finish() override { return AudioError::Ok; }

private:
    std::shared_ptr<Gate> gate_;
};
} // namespace

class TestAudioRecording : public QObject {
    Q_OBJECT

    FixtureInfo faults_{QStringLiteral("faults")};
    QTemporaryDir dir_;

    std::string url(const QString& path) const {
        return (faults_.value(QStringLiteral("FAULT_URL")) + path).toStdString();
    }

    // Waits until the sink has played `seconds` more of audio.
    static bool playFor(NullEngine& null, double seconds) {
        const auto until = null.sink->frames() + std::uint64_t(seconds * kRate);
        return QTest::qWaitFor([&] { return null.sink->frames() >= until; }, 60000);
    }

    static StreamHandle openPlaying(AudioEngine& engine, const std::string& address) {
        const StreamHandle stream = engine.createUrl(address, 0);
        if (!stream || !engine.play(stream))
            return 0;
        return QTest::qWaitFor([&] { return engine.isActive(stream) == ActiveState::Playing; },
                               10000)
                   ? stream
                   : 0;
    }

private slots:
    void initTestCase() {
        QVERIFY2(faults_.isValid(), qPrintable(faults_.error()));
        QVERIFY(dir_.isValid());
    }

    void tenSeconds_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("relative");
        QTest::newRow("spaces, quotes, Polish letters")
            << QStringLiteral("Nagranie z \"Kalvena\" (zażółć 'gęślą' jaźń).mp3") << false;
        QTest::newRow("leading dash, relative") << QStringLiteral("-nagranie.mp3") << true;
    }

    // Ten seconds of the stream (played four times faster than real time) make a complete MP3
    // of ten seconds that holds the stream's tone, under exactly the name asked for.
    void tenSeconds() {
        QFETCH(QString, name);
        QFETCH(bool, relative);
        NullEngine null(NullSinkOptions{4.0, 1024, false, 0, 0});
        QVERIFY(null.started);
        AudioEngine& engine = *null.engine;
        const StreamHandle stream = openPlaying(engine, url("/endless.mp3?metaint=16000"));
        QVERIFY(stream);
        const QString path = dir_.filePath(name);
        const QString cwd = QDir::currentPath();
        if (relative)
            QDir::setCurrent(dir_.path());
        const EncoderHandle encoder =
            engine.encodeStart(stream, (relative ? name : path).toStdString());
        QDir::setCurrent(cwd);
        QVERIFY2(encoder, errorName(AudioEngine::errorCode()));
        QVERIFY(QFile::exists(path));
        QVERIFY(playFor(null, 10.0));
        QVERIFY(engine.encodeStop(stream));
        const auto status = engine.encodeStatus(encoder);
        QVERIFY(status);
        QVERIFY(!status->active);
        QCOMPARE(status->result, AudioError::Ok);
        QCOMPARE(status->framesDropped, std::uint64_t{0});
        QVERIFY(!engine.encodeStop(stream)); // nothing left to stop
        QCOMPARE(AudioEngine::errorCode(), AudioError::NotAvailable);
        QCOMPARE(engine.isActive(stream), ActiveState::Playing);

        const Mp3Report mp3 = inspectMp3(path);
        QVERIFY2(completeness(mp3).isEmpty(), completeness(mp3).constData());
        QVERIFY2(std::abs(mp3.duration - 10.0) <= 1.0, qPrintable(QString::number(mp3.duration)));
        const ToneMeter meter(mp3.samples, 2, kRate);
        QVERIFY(std::abs(meter.strongest(200, 2000, 5) - 1000) <= 10);
        QVERIFY(meter.medianShare(1000, 4410) > 0.8);
    }

    // Freeing the stream ends its encoder: the file is completed in the background.
    void freeMidRecording() {
        NullEngine null;
        AudioEngine& engine = *null.engine;
        const StreamHandle stream = openPlaying(engine, url("/endless.mp3?metaint=16000"));
        QVERIFY(stream);
        const QString path = dir_.filePath(QStringLiteral("freed mid-recording.mp3"));
        const EncoderHandle encoder = engine.encodeStart(stream, path.toStdString());
        QVERIFY(encoder);
        QVERIFY(playFor(null, 2.0));
        QVERIFY(engine.freeStream(stream));
        QVERIFY(QTest::qWaitFor([&] { return !engine.encodeStatus(encoder)->active; }, 10000));
        QCOMPARE(engine.encodeStatus(encoder)->result, AudioError::Ok);
        const Mp3Report mp3 = inspectMp3(path);
        QVERIFY2(completeness(mp3).isEmpty(), completeness(mp3).constData());
        QVERIFY2(mp3.duration > 1.5 && mp3.duration < 3.5,
                 qPrintable(QString::number(mp3.duration)));
    }

    // The tag says what was recorded, letter for letter, whatever the user's locale; texts
    // that look like lame's options or hold '=' are values, and no tag is written when there
    // is nothing to say.
    void tagsAreReadBack_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("station");
        QTest::addColumn<QByteArray>("locale");
        QTest::newRow("Polish letters, C locale")
            << QStringLiteral("Zażółć gęślą jaźń") << QStringLiteral("Łódź Kaliska")
            << QStringLiteral("Radio Żółw") << QByteArray("C");
        QTest::newRow("option-like texts")
            << QStringLiteral("--help") << QStringLiteral("-") << QStringLiteral("TIT2=Radio = 1")
            << QByteArray("C.UTF-8");
        QTest::newRow("nothing to say") << QString() << QString() << QString() << QByteArray();
    }
    void tagsAreReadBack() {
        QFETCH(QString, title);
        QFETCH(QString, artist);
        QFETCH(QString, station);
        QFETCH(QByteArray, locale);
        // Set before the engine's threads run and put back after they end: no thread reads the
        // environment while it changes.
        const LocaleForTheTest localeForTheTest(locale);
        NullEngine null(NullSinkOptions{4.0, 1024, false, 0, 0});
        AudioEngine& engine = *null.engine;
        const StreamHandle stream = openPlaying(engine, url("/endless.mp3?metaint=16000"));
        QVERIFY(stream);
        Mp3Tags tags{title.toStdString(), artist.toStdString(), station.toStdString(), 0, 0, 0};
        if (!title.isEmpty()) {
            tags.year = 2026;
            tags.month = 3;
            tags.day = 7;
        }
        const QString path =
            dir_.filePath(QStringLiteral("tagged %1.mp3").arg(QTest::currentDataTag()));
        const EncoderHandle encoder =
            engine.encodeStart(stream, path.toStdString(), EncodeAutoFree, tags);
        QVERIFY(encoder);
        QVERIFY(playFor(null, 2.0));
        QVERIFY(engine.encodeStop(stream));
        const Mp3Report mp3 = inspectMp3(path);
        QVERIFY2(completeness(mp3).isEmpty(), completeness(mp3).constData());
        QCOMPARE(mp3.tags.value(QStringLiteral("title")), title);
        QCOMPARE(mp3.tags.value(QStringLiteral("artist")), artist);
        QCOMPARE(mp3.tags.value(QStringLiteral("album")), station);
        QCOMPARE(mp3.tags.value(QStringLiteral("TRSN")), station);
        QCOMPARE(mp3.tags.value(QStringLiteral("date")),
                 title.isEmpty() ? QString() : QStringLiteral("2026-03-07"));
    }

    // The recording goes on in the same file across a reconnection: the first connection's
    // 1 kHz tone, then the second's 440 Hz.
    void acrossReconnection() {
        NullEngine null;
        AudioEngine& engine = *null.engine;
        QVERIFY(engine.setConfig(ConfigOption::NetRetryUnit, 50));
        const QString key = QUuid::createUuid().toString(QUuid::Id128);
        const StreamHandle stream =
            openPlaying(engine, url("/reconnect/" + key + "?after=40000&then=close&times=1"));
        QVERIFY(stream);
        const QString path = dir_.filePath(QStringLiteral("across a reconnection.mp3"));
        const EncoderHandle encoder = engine.encodeStart(stream, path.toStdString());
        QVERIFY(encoder);
        QVERIFY(QTest::qWaitFor(
            [&] {
                return engine.tags(stream, TagType::Meta) ==
                       std::optional<std::string>("StreamTitle='Connection 3';");
            },
            20000));
        QVERIFY(playFor(null, 3.0));
        QVERIFY(engine.encodeStop(stream));
        const Mp3Report mp3 = inspectMp3(path);
        QVERIFY2(completeness(mp3).isEmpty(), completeness(mp3).constData());
        const double first =
            ToneMeter(slice(mp3.samples, 0.1, 1.0), 2, kRate).strongest(200, 2000, 5);
        const double last =
            ToneMeter(slice(mp3.samples, mp3.decodedSeconds() - 1.0, mp3.decodedSeconds() - 0.1), 2,
                      kRate)
                .strongest(200, 2000, 5);
        QVERIFY2(std::abs(first - 1000) <= 10, qPrintable(QString::number(first)));
        QVERIFY2(std::abs(last - 440) <= 10, qPrintable(QString::number(last)));
        QVERIFY2(mp3.duration > 4.0, qPrintable(QString::number(mp3.duration)));
    }

    void refused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("encoderPath");
        QTest::addColumn<AudioError>("error");
        QTest::newRow("folder missing") << "no such folder/x.mp3"
                                        << "" << AudioError::File;
        QTest::newRow("a folder") << ""
                                  << "" << AudioError::File;
        QTest::newRow("no encoder") << "no encoder.mp3"
                                    << "/nonexistent/lame" << AudioError::Encoder;
        QTest::newRow("encoder not runnable") << "not runnable.mp3"
                                              << "NOT_EXECUTABLE" << AudioError::Encoder;
    }

    // A start that cannot work says why at once, leaves no file, and playback goes on.
    void refused() {
        QFETCH(QString, name);
        QFETCH(QString, encoderPath);
        QFETCH(AudioError, error);
        NullEngine null;
        AudioEngine& engine = *null.engine;
        if (encoderPath == "NOT_EXECUTABLE") {
            encoderPath = dir_.filePath(QStringLiteral("lame-not-executable"));
            QFile plain(encoderPath);
            QVERIFY(plain.open(QIODevice::WriteOnly));
        }
        QVERIFY(engine.setConfigText(ConfigOption::EncoderPath, encoderPath.toStdString()));
        const StreamHandle stream = openPlaying(engine, url("/endless.mp3?metaint=16000"));
        QVERIFY(stream);
        const QString path = name.isEmpty() ? dir_.path() : dir_.filePath(name);
        QCOMPARE(engine.encodeStart(stream, path.toStdString()), EncoderHandle{0});
        QCOMPARE(AudioEngine::errorCode(), error);
        if (!name.isEmpty())
            QVERIFY(!QFile::exists(path));
        QVERIFY(!engine.encodeStop(stream));
        QCOMPARE(AudioEngine::errorCode(), AudioError::NotAvailable);
        QCOMPARE(engine.isActive(stream), ActiveState::Playing);

        QCOMPARE(engine.encodeStart(stream, path.toStdString(), 0x1), EncoderHandle{0});
        QCOMPARE(AudioEngine::errorCode(), AudioError::Param);
        QCOMPARE(engine.encodeStart(12345, path.toStdString()), EncoderHandle{0});
        QCOMPARE(AudioEngine::errorCode(), AudioError::Handle);
    }

    // An encoder that exits at once: its pipe breaks, which must not end our process; the
    // recording ends with Encoder and leaves no empty file; playback goes on.
    void encoderDies() {
        NullEngine null;
        AudioEngine& engine = *null.engine;
        QVERIFY(engine.setConfigText(ConfigOption::EncoderPath, "false"));
        const StreamHandle stream = openPlaying(engine, url("/endless.mp3?metaint=16000"));
        QVERIFY(stream);
        const QString path = dir_.filePath(QStringLiteral("encoder dies.mp3"));
        const EncoderHandle encoder = engine.encodeStart(stream, path.toStdString());
        QVERIFY(encoder);
        QVERIFY(QTest::qWaitFor([&] { return !engine.encodeStatus(encoder)->active; }, 10000));
        QCOMPARE(engine.encodeStatus(encoder)->result, AudioError::Encoder);
        QVERIFY(!QFile::exists(path));
        QVERIFY(!engine.encodeStop(stream));
        QCOMPARE(AudioEngine::errorCode(), AudioError::Encoder);
        QVERIFY(playFor(null, 0.5));
        QCOMPARE(engine.isActive(stream), ActiveState::Playing);
    }

    // An encoder that takes nothing never holds up playback: sound it cannot take is dropped
    // and counted; released, it gets what was queued.
    void stuckEncoderNeverHoldsUpPlayback() {
        NullEngine null(NullSinkOptions{4.0, 1024, false, 0, 0});
        AudioEngine& engine = *null.engine;
        const StreamHandle stream = openPlaying(engine, url("/endless.mp3?metaint=16000"));
        QVERIFY(stream);
        auto gate = std::make_shared<Gate>();
        const EncoderHandle encoder =
            engine.encodeStart(stream, std::make_unique<StuckEncoder>(gate));
        QVERIFY(encoder);
        QVERIFY(playFor(null, 12.0)); // more than the encoder's queue holds
        QCOMPARE(engine.isActive(stream), ActiveState::Playing);
        const auto stuck = engine.encodeStatus(encoder);
        QVERIFY(stuck && stuck->active);
        QVERIFY(stuck->framesDropped > 0);
        gate->release();
        QVERIFY(engine.encodeStop(stream));
        const auto done = engine.encodeStatus(encoder);
        QVERIFY(!done->active);
        QCOMPARE(done->result, AudioError::Ok);
        QCOMPARE(std::uint64_t(gate->samples / 2), done->framesWritten);
        QVERIFY(done->framesWritten >= std::uint64_t(4 * kRate)); // the queue's worth at least
    }

    // Split by song, the fault server's radio (songs of 2.4 s, a tone each, titled at their
    // first bytes) makes one file per song, cut where the title changes: every song heard
    // whole has its own file of 2.4 s, its own tags and its own tone. A title the namer does
    // not want (none here) would go on in the file it is in.
    void aRecordingSplitBySongHasAFilePerSong() {
        NullEngine null(NullSinkOptions{1.0, 1024, false, 0, 0});
        QVERIFY(null.started);
        AudioEngine& engine = *null.engine;
        const StreamHandle stream = openPlaying(engine, url("/radio.mp3"));
        QVERIFY(stream);
        QTemporaryDir songs;
        std::mutex mutex;
        QStringList files; // in the order they were begun
        const auto fileOf = [&](const std::string& meta) -> std::optional<SongFile> {
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("^StreamTitle='(.+) - (.+)';"))
                    .match(QString::fromStdString(meta));
            if (!m.hasMatch())
                return std::nullopt;
            const QString path = songs.filePath(m.captured(2) + QStringLiteral(".mp3"));
            std::lock_guard lock(mutex);
            files << path;
            return SongFile{path.toStdString(),
                            Mp3Tags{m.captured(2).toStdString(), m.captured(1).toStdString(),
                                    "Kalvena Radio", 0, 0, 0}};
        };
        const QString first = songs.filePath(QStringLiteral("początek.mp3"));
        const EncoderHandle encoder =
            engine.encodeStart(stream, first.toStdString(), EncodeAutoFree, {},
                               [&](TagType type, const std::string& tags) {
                                   return type == TagType::Meta ? fileOf(tags) : std::nullopt;
                               });
        QVERIFY(encoder);
        // Four songs begin in what is recorded (the first ones from the burst).
        QVERIFY(QTest::qWaitFor(
            [&] {
                std::lock_guard lock(mutex);
                return files.size() >= 5;
            },
            30000));
        QVERIFY(engine.encodeStop(stream));
        QCOMPARE(engine.encodeStatus(encoder)->result, AudioError::Ok);
        QStringList whole;
        {
            std::lock_guard lock(mutex);
            whole = files.mid(0, files.size() - 1); // the last was cut short by the stop
        }
        QVERIFY(QFile::exists(first));
        const std::vector<double> tones = {440, 660, 880, 1100};
        for (const QString& path : whole) {
            const Mp3Report mp3 = inspectMp3(path);
            QVERIFY2(completeness(mp3).isEmpty(), completeness(mp3).constData());
            QVERIFY2(std::abs(mp3.duration - 2.4) <= 0.2,
                     qPrintable(path + QStringLiteral(": %1 s").arg(mp3.duration)));
            const int song = mp3.tags.value(QStringLiteral("title")).section(u' ', 1).toInt();
            const int singer = mp3.tags.value(QStringLiteral("artist")).section(u' ', 1).toInt();
            QVERIFY2(song > 0 && singer == (song - 1) % 4 + 1, qPrintable(path));
            QCOMPARE(mp3.tags.value(QStringLiteral("album")), QStringLiteral("Kalvena Radio"));
            const ToneMeter meter(mp3.samples, 2, kRate);
            QVERIFY2(meter.medianShare(tones[std::size_t(singer - 1)], 2205) > 0.8,
                     qPrintable(path));
        }
    }

    // "This song from its start": the song heard now is decoded again from the bytes the
    // stream kept and encoded ahead of the live sound, which goes on from the next packet.
    // The recording of a later song begins with that song's tone and runs on into the next
    // without a gap or an overlap at the join (a click would show as a step far larger than a
    // tone's own). The connection's first song began before the connection: it is not whole,
    // and the recording begins with the first sound the connection brought.
    void aSongIsRecordedFromItsStart_data() {
        QTest::addColumn<bool>("laterSong");
        QTest::newRow("a later song") << true;
        QTest::newRow("the connection's first song") << false;
    }
    void aSongIsRecordedFromItsStart() {
        QFETCH(bool, laterSong);
        NullEngine null(NullSinkOptions{1.0, 1024, false, 0, 0});
        QVERIFY(null.started);
        AudioEngine& engine = *null.engine;
        StreamHandle stream = 0;
        const auto heardTitle = [&] {
            return engine.tags(stream, TagType::Meta).value_or("");
        };
        const QString path = dir_.filePath(QStringLiteral("od-poczatku-%1.mp3").arg(laterSong));
        const double intoSong = laterSong ? 1.2 : 0;
        std::string title;
        bool whole = !laterSong;
        EncoderHandle encoder = 0;
        // A listener joins a song anywhere: its first one may end the moment it is heard, and
        // then the song recorded is the next. Such a try says nothing; another connection does.
        for (int attempt = 0; attempt < 3 && !encoder; ++attempt) {
            if (stream)
                engine.freeStream(stream);
            stream = openPlaying(engine, url("/radio.mp3"));
            QVERIFY(stream);
            QVERIFY(QTest::qWaitFor([&] { return !heardTitle().empty(); }, 10000));
            title = heardTitle();
            if (laterSong) {
                const std::string first = title;
                QVERIFY(QTest::qWaitFor([&] { return heardTitle() != first; }, 10000));
                title = heardTitle();
                QVERIFY(playFor(null, intoSong));
            }
            encoder = engine.encodeStart(stream, path.toStdString(), EncodeAutoFree, {}, {},
                                         RecordFrom::SongStart, &whole);
            QVERIFY(encoder);
            if (!laterSong && heardTitle() != title) {
                engine.encodeStop(stream);
                encoder = 0;
            }
        }
        QVERIFY(encoder);
        QCOMPARE(whole, laterSong);
        const double after = 2.6;
        QVERIFY(playFor(null, after));
        QVERIFY(engine.encodeStop(stream));
        const EncoderStatus status = *engine.encodeStatus(encoder);
        QCOMPARE(status.result, AudioError::Ok);
        QCOMPARE(status.framesDropped, std::uint64_t(0));

        const Mp3Report mp3 = inspectMp3(path);
        QVERIFY2(completeness(mp3).isEmpty(), completeness(mp3).constData());
        // What was heard of the song came from the kept bytes, the rest live.
        QVERIFY2(mp3.duration >= intoSong + after - 0.2, qPrintable(QString::number(mp3.duration)));
        if (!laterSong)
            return;
        const int song = QRegularExpression(QStringLiteral("Piosenka (\\d+)"))
                             .match(QString::fromStdString(title))
                             .captured(1)
                             .toInt();
        QVERIFY2(song > 0, title.c_str());
        const std::vector<double> tones = {440, 660, 880, 1100};
        const double tone = tones[std::size_t((song - 1) % 4)];
        const double next = tones[std::size_t(song % 4)];
        const auto part = [&](double from, double to) {
            const auto begin = mp3.samples.begin() + std::ptrdiff_t(from * kRate) * 2;
            const auto end =
                mp3.samples.begin() + std::min<std::ptrdiff_t>(std::ptrdiff_t(to * kRate) * 2,
                                                               std::ptrdiff_t(mp3.samples.size()));
            return ToneMeter(std::vector<float>(begin, end), 2, kRate);
        };
        // The song whole, the join inside it: its tone from the first tenth of a second on.
        const ToneMeter heard = part(0.1, 2.25);
        QVERIFY2(heard.medianShare(tone, 2205) > 0.8, qPrintable(QString::number(tone)));
        const ToneMeter following = part(2.55, intoSong + after - 0.3);
        QVERIFY2(following.medianShare(next, 2205) > 0.8, qPrintable(QString::number(next)));
        // A pure tone's neighbouring samples differ by at most 2 pi f / rate of its peak.
        const double peak = heard.rms() * std::sqrt(2.0);
        const double natural = 2 * M_PI * tone / kRate * peak;
        QVERIFY2(
            heard.largestStep() < 1.5 * natural,
            qPrintable(
                QStringLiteral("step %1, a tone's own %2").arg(heard.largestStep()).arg(natural)));
    }
};

QTEST_GUILESS_MAIN(TestAudioRecording)
#include "test_audio_recording.moc"
