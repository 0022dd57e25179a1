// Titles in step with the sound. The fault server's radio sends a 4 s burst to a new listener,
// so a title arrives seconds before its song is played; each song is a tone of its own, and
// what the PulseAudio fixture's null sink plays is heard through its monitor, on the same clock
// as the title syncs.
#include "FixtureInfo.h"
#include "TimedMonitor.h"
#include "audio/AudioEngine.h"

#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>

using namespace kalvena::audio;
using kalvena::test::FixtureInfo;
using kalvena::test::TimedMonitor;
using Clock = std::chrono::steady_clock;

namespace {
const std::vector<double> kTones = {440, 660, 880, 1100}; // the radio's songs, in turn

struct Published {
    Clock::time_point at;
    int song = -1; // "Piosenka N": song N - 1
};

class TitleLog {
public:
    void add(const std::string& meta) {
        int song = 0;
        if (std::sscanf(meta.c_str(), "StreamTitle='Wykonawca %*d - Piosenka %d';", &song) != 1)
            return;
        std::lock_guard lock(mutex_);
        titles_.push_back({Clock::now(), song - 1});
    }
    std::vector<Published> titles() const {
        std::lock_guard lock(mutex_);
        return titles_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Published> titles_;
};

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}
} // namespace

class TestTitleTiming : public QObject {
    Q_OBJECT
    FixtureInfo pulse_{QStringLiteral("pulse")};
    FixtureInfo faults_{QStringLiteral("faults")};

    std::string radio() const {
        return (faults_.value(QStringLiteral("FAULT_URL")) + QStringLiteral("/radio.mp3"))
            .toStdString();
    }

    StreamHandle playRadio(AudioEngine& engine, TitleLog& log) const {
        const StreamHandle stream = engine.createUrl(radio(), 0);
        if (!stream)
            return 0;
        engine.setSync(stream, SyncType::Meta, 0,
                       [&engine, &log](SyncHandle, StreamHandle s, std::uint32_t) {
                           log.add(engine.tags(s, TagType::Meta).value_or(""));
                       });
        return engine.play(stream) ? stream : 0;
    }

private slots:
    void initTestCase() {
        QVERIFY2(pulse_.isValid(), qPrintable(pulse_.error()));
        QVERIFY2(faults_.isValid(), qPrintable(faults_.error()));
        pulse_.exportToEnvironment();
    }

    // Over several songs, each title is published within 0.15 s (median) of the moment its
    // song is first heard at the sound server, though it arrived 2 to 4 s earlier.
    void aTitleIsPublishedWhenItsSongIsHeard() {
        AudioEngine engine;
        QVERIFY(engine.init(-1, 44100));
        engine.setConfig(ConfigOption::NetBuffer, 5000);
        TimedMonitor monitor(pulse_.value(QStringLiteral("KALVENA_TEST_SINK")), kTones);
        QVERIFY2(monitor.start(), qPrintable(monitor.error()));
        TitleLog log;
        const StreamHandle stream = playRadio(engine, log);
        QVERIFY(stream);
        QTest::qWait(14000);
        auto heard = TimedMonitor::changes(monitor.stop());
        engine.freeStream(stream);
        const auto titles = log.titles();

        // The first song was already playing when we tuned in; every later one is a change
        // both heard and published, in the same order.
        QVERIFY2(heard.size() >= 5, qPrintable(QString::number(heard.size())));
        QVERIFY2(titles.size() >= 5, qPrintable(QString::number(titles.size())));
        // A burst that starts with the last block of a song brings that block before any
        // title (the radio names a song just before its first byte): heard, never named.
        const int firstTitled = titles[0].song % int(kTones.size());
        if (heard[0].tone != firstTitled && heard[1].tone == firstTitled)
            heard.erase(heard.begin());
        std::vector<double> distances;
        for (std::size_t i = 1; i < titles.size() && i < heard.size(); ++i) {
            QCOMPARE(titles[i].song, titles[i - 1].song + 1);
            QCOMPARE(heard[i].tone, titles[i].song % int(kTones.size()));
            distances.push_back(seconds(titles[i].at - heard[i].at));
        }
        QString shown;
        for (double d : distances)
            shown += QStringLiteral(" %1").arg(d, 0, 'f', 3);
        qInfo("title minus sound, s:%s", qPrintable(shown));
        std::vector<double> sizes(distances.size());
        std::transform(distances.begin(), distances.end(), sizes.begin(),
                       [](double d) { return std::abs(d); });
        std::nth_element(sizes.begin(), sizes.begin() + std::ptrdiff_t(sizes.size() / 2),
                         sizes.end());
        const double median = sizes[sizes.size() / 2];
        QVERIFY2(median <= 0.15, qPrintable(QStringLiteral("median %1 s").arg(median)));
    }

    // The burst holds the next song's title; a stream freed (a station switch) before that
    // song plays never publishes it, and nothing at all once it is gone: every title published
    // names the song heard then. (Not the first: it names what plays from the first byte, though
    // the server sends it a block later, when a song may have begun.)
    void aTitleOfSoundNeverPlayedIsNeverPublished() {
        AudioEngine engine;
        QVERIFY(engine.init(-1, 44100));
        engine.setConfig(ConfigOption::NetBuffer, 5000);
        TimedMonitor monitor(pulse_.value(QStringLiteral("KALVENA_TEST_SINK")), kTones);
        QVERIFY2(monitor.start(), qPrintable(monitor.error()));
        TitleLog log;
        const StreamHandle stream = playRadio(engine, log);
        QVERIFY(stream);
        QVERIFY(QTest::qWaitFor([&] { return !log.titles().empty(); }, 10000));
        // More than a song of audio waits beyond what plays: the next title has come.
        QVERIFY(QTest::qWaitFor(
            [&] { return engine.filePosition(stream, FilePosition::Buffer) > 11 * 3840; }, 5000));
        QVERIFY(engine.freeStream(stream));
        const std::size_t published = log.titles().size();
        QTest::qWait(4000);
        const auto blocks = monitor.stop();
        const auto titles = log.titles();
        QCOMPARE(titles.size(), published);
        for (std::size_t i = 1; i < titles.size(); ++i) {
            const auto& title = titles[i];
            const int tone = title.song % int(kTones.size());
            const bool heard = std::any_of(blocks.begin(), blocks.end(), [&](const auto& b) {
                return b.tone == tone && std::abs(seconds(b.playedAt - title.at)) <= 0.15;
            });
            QVERIFY2(heard, qPrintable(QStringLiteral("song %1").arg(title.song + 1)));
        }
    }
};

QTEST_GUILESS_MAIN(TestTitleTiming)
#include "test_title_timing.moc"
