// What plays, without a window: the worker's reports turned into a state and the texts shown,
// the station to resume (also after a restart), volume and mute.
#include "AudioTestSupport.h"
#include "TestEnvironment.h"
#include "playback/PlaybackController.h"
#include "playback/RecordingTags.h"
#include "playback/StatusTexts.h"
#include "playback/StreamPlayer.h"
#include "settings/TOpcje.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace kalvena;
using State = PlaybackController::State;
using Sound = PlaybackController::Sound;

Q_DECLARE_METATYPE(QList<kalvena::PlayerReport>)

namespace {

struct Controller {
    Controller() {
        settings.Load();
        playback = std::make_unique<PlaybackController>(*engine.engine, settings,
                                                        [](const QUrl&) { return true; });
        statusTexts = std::make_unique<QSignalSpy>(playback.get(), &PlaybackController::statusText);
    }
    // Starts a station at a server that takes the connection and never answers, so that the
    // only reports are the ones the test hands over.
    bool startSilentStation(const QString& name = QStringLiteral("Trójka")) {
        if (!silent.isListening() && !silent.listen(QHostAddress::LocalHost))
            return false;
        const TStacja station(0, name, QStringLiteral("Polskie"),
                              QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort()),
                              QString());
        return playback->play(station);
    }
    std::uint64_t connection() const { return playback->player().currentConnection(); }
    void report(int code, const QString& text = {}, qint64 number = 0) {
        playback->handle(PlayerReport{connection(), code, number, text});
    }
    QString lastStatusText() const {
        return statusTexts->isEmpty() ? QString() : statusTexts->last().at(0).toString();
    }

    test::TestEnvironment env;
    test::NullEngine engine;
    TOpcje settings;
    QTcpServer silent;
    std::unique_ptr<PlaybackController> playback;
    std::unique_ptr<QSignalSpy> statusTexts;
};

PlayerReport step(int code, const QString& text = {}, qint64 number = 0) {
    return PlayerReport{0, code, number, text};
}

} // namespace

class TestPlaybackController : public QObject {
    Q_OBJECT
private slots:
    // A recording's tag: stations send "Artist - Title"; anything else is all title.
    void aRecordingIsTaggedWithTheSongHeard_data() {
        QTest::addColumn<QString>("song");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("title");
        QTest::newRow("artist and title") << "Lady Pank - Mniej niż zero"
                                          << "Lady Pank"
                                          << "Mniej niż zero";
        QTest::newRow("only the first separator") << "A - B - C"
                                                  << "A"
                                                  << "B - C";
        QTest::newRow("no separator") << "Serwis informacyjny"
                                      << ""
                                      << "Serwis informacyjny";
        QTest::newRow("a hyphenated word") << "Jean-Michel Jarre"
                                           << ""
                                           << "Jean-Michel Jarre";
        QTest::newRow("nothing before it") << " - Intro"
                                           << ""
                                           << "- Intro";
        QTest::newRow("nothing after it") << "Zespół - "
                                          << ""
                                          << "Zespół -";
        QTest::newRow("no song yet") << ""
                                     << ""
                                     << "";
    }
    void aRecordingIsTaggedWithTheSongHeard() {
        QFETCH(QString, song);
        const audio::Mp3Tags tags =
            recordingTags(QStringLiteral(" Radio Łódź "), song, QDate(2026, 12, 13));
        QTEST(QString::fromStdString(tags.artist), "artist");
        QTEST(QString::fromStdString(tags.title), "title");
        QCOMPARE(QString::fromStdString(tags.station), QStringLiteral("Radio Łódź"));
        QCOMPARE(std::tuple(tags.year, tags.month, tags.day), std::tuple(2026, 12, 13));
    }

    void reportsBecomeWhatIsShown_data() {
        using namespace StatusTexts;
        QTest::addColumn<QList<PlayerReport>>("reports");
        QTest::addColumn<State>("state");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("quality");
        QTest::addColumn<QString>("strip");
        QTest::addColumn<Sound>("sound"); // what the desktop is told is heard
        QTest::newRow("connecting") << QList{step(INFO_CONNECTING)} << State::Connecting << ""
                                    << ""
                                    << "" << kConnecting << Sound::Awaited;
        QTest::newRow("playing with a title")
            << QList{step(INFO_CONNECTING),
                     step(INFO_BUFFERING, {}, 80),
                     step(INFO_STATION_NAME, QStringLiteral("Radio Łódź")),
                     step(INFO_BITRATE, QStringLiteral("128")),
                     step(INFO_SONG_TITLE, QStringLiteral("Artysta - Piosenka")),
                     step(INFO_PLAYING)}
            << State::Playing << "Radio Łódź"
            << "Artysta - Piosenka"
            << "Jakość: 128 kb/s"
            << "Radio Łódź <-> Artysta - Piosenka" << Sound::Heard;
        // A station that sends no titles shows, once it plays, its name in the list.
        QTest::newRow("playing without titles")
            << QList{step(INFO_CONNECTING), step(INFO_BUFFERING, {}, 78), step(INFO_PLAYING)}
            << State::Playing << ""
            << ""
            << ""
            << "Trójka" << Sound::Heard;
        // After a reconnection the quality row shows the bit rate again, not the status line.
        QTest::newRow("reconnecting, then back")
            << QList{step(INFO_CONNECTING),
                     step(INFO_STATION_NAME, QStringLiteral("R")),
                     step(INFO_BITRATE, QStringLiteral("96000")),
                     step(INFO_PLAYING),
                     step(INFO_SERVER_STATUS, kReconnecting),
                     step(INFO_SERVER_STATUS, QStringLiteral("ICY 200 OK"))}
            << State::Playing << "R"
            << ""
            << "Jakość: 96 kb/s"
            << "Trójka" << Sound::Heard;
        QTest::newRow("reconnecting")
            << QList{step(INFO_CONNECTING), step(INFO_PLAYING),
                     step(INFO_SERVER_STATUS, kReconnecting)}
            << State::Reconnecting << ""
            << "" << QStringLiteral("Stan: ") + kReconnecting << "Trójka" << Sound::Awaited;
        QTest::newRow("failed") << QList{step(INFO_CONNECTING),
                                         step(INFO_STATION_NAME, QStringLiteral("R")),
                                         step(INFO_CONNECT_FAILED, {}, 8)}
                                << State::Failed << ""
                                << ""
                                << "" << kConnectFailed << Sound::None;
        QTest::newRow("no internet")
            << QList{step(INFO_CONNECTING), step(INFO_NO_INTERNET)} << State::Failed << ""
            << "" << QStringLiteral("Stan: ") + kNoInternet << kNoInternet << Sound::None;
        QTest::newRow("a file played to its end")
            << QList{step(INFO_CONNECTING), step(INFO_PLAYING), step(INFO_STREAM_ENDED)}
            << State::Stopped << ""
            << ""
            << "" << kStreamEnded << Sound::None;
        // The sound server went: the station waits for it, and plays on once it is back.
        QTest::newRow("sound server gone")
            << QList{step(INFO_CONNECTING), step(INFO_PLAYING), step(INFO_OUTPUT_FAILED, {}, 3)}
            << State::Playing << ""
            << ""
            << "" << kOutputLost << Sound::Awaited;
        QTest::newRow("sound server back")
            << QList{step(INFO_CONNECTING), step(INFO_PLAYING), step(INFO_OUTPUT_FAILED, {}, 3),
                     step(INFO_OUTPUT_RESTORED, QStringLiteral("Trójka"))}
            << State::Playing << ""
            << ""
            << ""
            << "Trójka" << Sound::Heard;
    }
    void reportsBecomeWhatIsShown() {
        QFETCH(QList<PlayerReport>, reports);
        Controller c;
        QVERIFY(c.startSilentStation());
        for (const PlayerReport& r : reports)
            c.report(r.code, r.text, r.number);
        QTEST(c.playback->state(), "state");
        QTEST(c.playback->stationName(), "name");
        QTEST(c.playback->title(), "title");
        const QString quality = c.playback->qualityLabel().isEmpty()
                                    ? QString()
                                    : c.playback->qualityLabel() + u' ' + c.playback->qualityText();
        QTEST(quality, "quality");
        QTEST(c.lastStatusText(), "strip");
        QTEST(c.playback->sound(), "sound");
        // The list marks the station while it is connecting, playing or reconnecting.
        QCOMPARE(c.playback->playingStation().has_value(), c.playback->active());
        if (c.playback->playingStation())
            QCOMPARE(c.playback->playingStation()->Name(), QStringLiteral("Trójka"));
    }

    // The station the list marks: the one started last, none once it stops or fails.
    void thePlayingStationFollowsPlayStopAndSwitch() {
        Controller c;
        QVERIFY(!c.playback->playingStation());
        QVERIFY(c.startSilentStation(QStringLiteral("Pierwsza")));
        QCOMPARE(c.playback->playingStation()->Name(), QStringLiteral("Pierwsza"));
        QVERIFY(c.startSilentStation(QStringLiteral("Druga")));
        QCOMPARE(c.playback->playingStation()->Name(), QStringLiteral("Druga"));
        c.playback->stop();
        QVERIFY(!c.playback->playingStation());
        QVERIFY(c.startSilentStation(QStringLiteral("Trzecia")));
        c.report(INFO_CONNECTING);
        c.report(INFO_CONNECT_FAILED, {}, 8);
        QVERIFY(!c.playback->playingStation());
    }

    // What the desktop's media controls are told: the station by its name in the list and the
    // song; a new station starts without the old song, and nothing is left once it stops or
    // fails.
    void theDesktopIsToldWhatPlays() {
        Controller c;
        QSignalSpy published(c.playback.get(), &PlaybackController::publishedChanged);
        const auto last = [&published] {
            return published.isEmpty() ? QStringList()
                                       : QStringList{published.last().at(0).toString(),
                                                     published.last().at(1).toString()};
        };
        QVERIFY(c.startSilentStation(QStringLiteral("Pierwsza")));
        QCOMPARE(last(), (QStringList{"Pierwsza", ""}));
        c.report(INFO_CONNECTING);
        c.report(INFO_STATION_NAME, QStringLiteral("ICY name of the first"));
        c.report(INFO_SONG_TITLE, QStringLiteral("Piosenka"));
        c.report(INFO_PLAYING);
        QCOMPARE(last(), (QStringList{"Pierwsza", "Piosenka"}));
        QVERIFY(c.startSilentStation(QStringLiteral("Druga")));
        QCOMPARE(last(), (QStringList{"Druga", ""}));
        c.report(INFO_CONNECTING);
        c.report(INFO_CONNECT_FAILED, {}, 8);
        QCOMPARE(last(), (QStringList{"", ""}));
        QVERIFY(c.startSilentStation(QStringLiteral("Trzecia")));
        c.report(INFO_SONG_TITLE, QStringLiteral("Inna"));
        c.playback->stop();
        QCOMPARE(last(), (QStringList{"", ""}));
    }

    // A name from the list is outside text: published on one line and in its order (the
    // media controls' artist and album, the notification's summary, the strip).
    void aListsNameIsPublishedOnOneLine() {
        Controller c;
        QSignalSpy published(c.playback.get(), &PlaybackController::publishedChanged);
        QVERIFY(c.startSilentStation(QStringLiteral("Radio\r\nNocne \u202Egnp.exe")));
        QCOMPARE(published.last().at(0).toString(), QStringLiteral("Radio Nocne gnp.exe"));
        QCOMPARE(c.playback->stationLabel(), QStringLiteral("Radio Nocne gnp.exe"));
        QCOMPARE(c.playback->playingStation()->Name(),
                 QStringLiteral("Radio\r\nNocne \u202Egnp.exe"));
    }

    // A stopped or replaced connection's late reports change nothing.
    void reportsOfAnotherConnectionAreDropped() {
        Controller c;
        QVERIFY(c.startSilentStation());
        const std::uint64_t first = c.connection();
        QVERIFY(c.startSilentStation(QStringLiteral("Druga")));
        QVERIFY(c.connection() != first);
        QVERIFY(!c.playback->handle(PlayerReport{first, INFO_PLAYING, 0, {}}));
        QVERIFY(!c.playback->handle(PlayerReport{first, INFO_SONG_TITLE, 0, QStringLiteral("x")}));
        QCOMPARE(c.playback->state(), State::Connecting);
        QCOMPARE(c.playback->title(), QString());
        c.playback->stop();
        QVERIFY(!c.playback->handle(PlayerReport{c.connection(), INFO_PLAYING, 0, {}}));
        QCOMPARE(c.playback->state(), State::Stopped);
    }

    // A station without a name or an address starts nothing and forgets nothing.
    void anUnplayableStationChangesNothing() {
        Controller c;
        QVERIFY(c.startSilentStation(QStringLiteral("Pierwsza")));
        const std::uint64_t connection = c.connection();
        QVERIFY(!c.playback->play(TStacja(0, QStringLiteral("Bez adresu"), {}, {}, {})));
        QCOMPARE(c.connection(), connection);
        QCOMPARE(c.playback->lastStation()->Name(), QStringLiteral("Pierwsza"));
    }

    // The station to resume outlives the program: the next start plays it with nothing chosen.
    void theLastStationIsRememberedAcrossRestarts() {
        test::TestEnvironment env;
        {
            test::NullEngine engine;
            TOpcje settings;
            settings.Load();
            PlaybackController first(*engine.engine, settings, [](const QUrl&) { return true; });
            QVERIFY(!first.lastStation());
            QVERIFY(first.play(TStacja(0, QStringLiteral("Radio Łódź"), QStringLiteral("Polskie"),
                                       QStringLiteral("http://127.0.0.1:9/lodz"), {})));
            first.stop();
            settings.Save();
        }
        test::NullEngine engine;
        TOpcje settings;
        settings.Load();
        PlaybackController second(*engine.engine, settings, [](const QUrl&) { return true; });
        const auto last = second.lastStation();
        QVERIFY(last);
        QCOMPARE(last->Name(), QStringLiteral("Radio Łódź"));
        QCOMPARE(last->Group(), QStringLiteral("Polskie"));
        QCOMPARE(last->DefUrl(), QStringLiteral("http://127.0.0.1:9/lodz"));
    }

    void muteRemembersTheVolume_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("afterUnmute");
        QTest::newRow("muted at 50") << 50 << 50;
        // Closed while muted: the start value of the remembered volume comes back.
        QTest::newRow("stored muted") << 0 << 33;
    }
    void muteRemembersTheVolume() {
        QFETCH(int, stored);
        QFETCH(int, afterUnmute);
        Controller c;
        c.settings.setVolume(stored);
        c.playback->loadVolume();
        QCOMPARE(c.playback->muted(), stored == 0);
        if (stored != 0) {
            c.playback->toggleMute();
            QVERIFY(c.playback->muted());
            QCOMPARE(c.settings.Volume(), 0);
        }
        c.playback->toggleMute();
        QCOMPARE(c.playback->volume(), afterUnmute);
        QCOMPARE(c.settings.Volume(), afterUnmute);
    }
};

QTEST_GUILESS_MAIN(TestPlaybackController)
#include "test_playback_controller.moc"
