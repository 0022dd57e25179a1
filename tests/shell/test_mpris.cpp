/*
 * Tests the MPRIS service on a private session bus that is started once for the whole case. The
 * tests register an MprisService there and call it by running dbus-send as a separate process
 * aimed at that bus, then read its printed reply as text. The first test wires the service to
 * recording callbacks. The later window tests wire it to a real form through
 * MediaControls::actionsFor and follow, with stations at a local TCP server that never answers, so
 * a play stays connecting. Property changes are watched from a second connection named client,
 * forwarded through onPropertiesChanged into propertiesChanged for a QSignalSpy. initTestCase must
 * succeed first, since dbusSend and client_ need bus_.
 */
#include "MainWindowFixture.h"
#include "PrivateSessionBus.h"
#include "playback/PlaybackController.h"
#include "playback/PlayerReport.h"
#include "playback/PlayerReportChannel.h"
#include "playback/StatusTexts.h"
#include "playback/StreamPlayer.h"
#include "presentation/TitleBand.h"
#include "presentation/TrayIcon.h"
#include "shell/MediaControls.h"
#include "shell/MprisService.h"
#include "stations/TStacje.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace kalvena;

// The service on a private session bus, asked from a second connection as a desktop's
// media controls would ask it.
class TestMpris : public QObject {
    Q_OBJECT
private slots:
    // An empty address means no bus, and the whole case fails here. The connection name client
    // must match the one removed in cleanupTestCase.
    void initTestCase() {
        const QString address = bus_.start();
        QVERIFY(!address.isEmpty());
        client_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address, QStringLiteral("client")));
        QVERIFY(client_->isConnected());
    }
    // Order matters: drop the connection object, then remove the named connection, then stop the
    // bus, so no connection outlives the bus it points to.
    void cleanupTestCase() {
        client_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        bus_.stop();
    }

    void mediaControlsDriveTheActionsAndSeeWhatPlays() {
        QStringList done;
        double volume = -1;
        // The callbacks record into done and volume. volume starts at -1, so a Set that never
        // reached its callback cannot pass as 0.5.
        MprisService service(
            {[&] { done << QStringLiteral("play"); }, [&] { done << QStringLiteral("stop"); },
             [&] { done << QStringLiteral("raise"); }, [&] { done << QStringLiteral("quit"); },
             [&](double v) { volume = v; }, [&] { done << QStringLiteral("next"); },
             [&] {
                 done << QStringLiteral("previous");
             }});
        QVERIFY(service.registerOnSessionBus());
        QCOMPARE(service.serviceName(), QStringLiteral("org.mpris.MediaPlayer2.kalvena"));

        // With no status set yet, PlayPause calls play. After the service is told it is Playing,
        // the same call calls stop.
        dbusSend({QStringLiteral("org.mpris.MediaPlayer2.Player.PlayPause")});
        QCOMPARE(done, QStringList{"play"});
        // setStatus and setTrack only change what the service reports; they add nothing to done.
        service.setStatus(MprisService::Status::Playing);
        service.setTrack(QStringLiteral("Radio Łódź"), QStringLiteral("Artysta - Piosenka"));
        dbusSend({QStringLiteral("org.mpris.MediaPlayer2.Player.PlayPause")});
        QCOMPARE(done, (QStringList{"play", "stop"}));
        dbusSend({QStringLiteral("org.mpris.MediaPlayer2.Player.Play")});
        QCOMPARE(done.size(), 2); // already playing: nothing to do
        dbusSend({QStringLiteral("org.mpris.MediaPlayer2.Player.Stop")});
        QCOMPARE(done.last(), QStringLiteral("stop"));
        dbusSend({QStringLiteral("org.mpris.MediaPlayer2.Raise")});
        QCOMPARE(done.last(), QStringLiteral("raise"));
        dbusSend({QStringLiteral("org.mpris.MediaPlayer2.Player.Next")});
        QCOMPARE(done.last(), QStringLiteral("next"));
        dbusSend({QStringLiteral("org.mpris.MediaPlayer2.Player.Previous")});
        QCOMPARE(done.last(), QStringLiteral("previous"));

        // dbus-send prints the variant's string in quotes, hence the search for "Playing" with its
        // quote marks.
        const QString status = dbusSend({QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                                         QStringLiteral("string:org.mpris.MediaPlayer2.Player"),
                                         QStringLiteral("string:PlaybackStatus")});
        QVERIFY2(status.contains(QStringLiteral("\"Playing\"")), qPrintable(status));
        const QString metadata = dbusSend({QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                                           QStringLiteral("string:org.mpris.MediaPlayer2.Player"),
                                           QStringLiteral("string:Metadata")});
        // Only checks that both texts and the title, artist and trackid keys appear somewhere in
        // the printed dump, not which text sits under which key.
        QVERIFY2(metadata.contains(QStringLiteral("\"xesam:title\"")) &&
                     metadata.contains(QStringLiteral("Artysta - Piosenka")) &&
                     metadata.contains(QStringLiteral("\"xesam:artist\"")) &&
                     metadata.contains(QStringLiteral("Radio Łódź")) &&
                     metadata.contains(QStringLiteral("mpris:trackid")),
                 qPrintable(metadata));

        // The variant:double:0.5 argument reaches the volume callback as 0.5.
        dbusSend({QStringLiteral("org.freedesktop.DBus.Properties.Set"),
                  QStringLiteral("string:org.mpris.MediaPlayer2.Player"),
                  QStringLiteral("string:Volume"), QStringLiteral("variant:double:0.5")});
        QCOMPARE(volume, 0.5);

        dbusSend({QStringLiteral("org.mpris.MediaPlayer2.Quit")});
        QCOMPARE(done.last(), QStringLiteral("quit"));
    }

    // The real window behind the controls: Play, PlayPause and Next with nothing to play
    // answer at once and open no box; the strip says what is missing. Stop, Next and Previous
    // then work on what plays.
    void theWindowsControlsNeverOpenABox() {
        // Stations at a server that takes connections and never answers: they stay connecting.
        QTcpServer silent;
        // The server listens on localhost but nothing ever reads or answers, so connections to it
        // stay open and silent.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        const QByteArray at = "http://127.0.0.1:" + QByteArray::number(silent.serverPort());
        test::MainWindowFixture f;
        f.rememberList(QStringLiteral("lista.isr"),
                       "<list><group description=\"Test\"><station def_url=\"" + at +
                           "/a\" name=\"Alfa\"/><station def_url=\"" + at +
                           "/b\" name=\"Beta\"/></group></list>");
        // Created after the list is saved, so the window loads it.
        f.create();
        QVERIFY(f.showAndSettle());
        // The service is built from the form's actions and then follows playback. It is registered
        // only after both are set up.
        MprisService service(MediaControls::actionsFor(*f.form));
        MediaControls::follow(f.core->playback(), service);
        QVERIFY(service.registerOnSessionBus());

        // With no station chosen yet, each of these calls must get a normal method return rather
        // than an error. It must also open no box, show kNoStationChosen in the strip and leave
        // playback inactive.
        for (const char* method : {"Play", "PlayPause", "Next", "Previous"}) {
            const QString reply = dbusSend(
                {QStringLiteral("org.mpris.MediaPlayer2.Player.") + QLatin1String(method)});
            // dbus-send prints "method return" as the header of a successful reply.
            QVERIFY2(reply.startsWith(QStringLiteral("method return")), method);
            QVERIFY2(f.boxes.boxes.isEmpty(), qPrintable(f.boxes.boxes.value(0).text));
            QCOMPARE(f.form->Band().Text(), StatusTexts::kNoStationChosen);
            QVERIFY(!f.form->Core().playback().active());
        }

        // A station played once is what Play resumes; Next goes on in its group.
        QVERIFY(f.form->Core().playback().play(
            *f.form->Core().stations().StationsOfGroup(QStringLiteral("Test")).first()));
        f.form->tb_StopClick();
        dbusSend({QStringLiteral("org.mpris.MediaPlayer2.Player.Play")});
        QCOMPARE(f.form->Tray().Hint(), QStringLiteral("Odtwarzam: Alfa"));
        // The station by its name in the list, as the song while it names none.
        QVERIFY(metadata().contains(QStringLiteral("Alfa")));
        // Next moves from Alfa to Beta within group Test. The metadata then names Beta and no
        // longer Alfa.
        dbusSend({QStringLiteral("org.mpris.MediaPlayer2.Player.Next")});
        QCOMPARE(f.form->Tray().Hint(), QStringLiteral("Odtwarzam: Beta"));
        QVERIFY(metadata().contains(QStringLiteral("Beta")) &&
                !metadata().contains(QStringLiteral("Alfa")));
        dbusSend({QStringLiteral("org.mpris.MediaPlayer2.Player.Stop")});
        QVERIFY(!f.form->Core().playback().active());
        QVERIFY(f.boxes.boxes.isEmpty());
        QVERIFY(!metadata().contains(QStringLiteral("Beta"))); // nothing plays
    }

    // The desktop is told what the listener hears, as the window shows it: waiting for the
    // sound (connecting, reconnecting, the sound server gone) is not playing. The play-pause
    // key ends a wait as it ends the sound.
    void theDesktopIsToldWhatIsHeard() {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        test::MainWindowFixture f;
        f.rememberList(QStringLiteral("lista.isr"),
                       "<list><group description=\"Test\"><station def_url=\"http://127.0.0.1:" +
                           QByteArray::number(silent.serverPort()) +
                           "/a\" name=\"Alfa\"/></group></list>");
        f.create();
        QVERIFY(f.showAndSettle());
        MprisService service(MediaControls::actionsFor(*f.form));
        MediaControls::follow(f.core->playback(), service);
        QVERIFY(service.registerOnSessionBus());
        // Before any play the status is Stopped. A play that is still connecting reports Paused.
        QCOMPARE(status(), QStringLiteral("Stopped"));
        QVERIFY(f.form->PlayStation(
            *f.form->Core().stations().StationsOfGroup(QStringLiteral("Test")).first()));
        QCOMPARE(status(), QStringLiteral("Paused"));
        // Each step feeds a report code and text and gives the status expected after it. For
        // example, INFO_SERVER_STATUS with the reconnecting text means Paused, while the same code
        // with an HTTP 200 line means Playing.
        const struct {
            int code;
            QString text;
            QString status;
        } steps[] = {
            {INFO_PLAYING, {}, QStringLiteral("Playing")},
            {INFO_SERVER_STATUS, StatusTexts::kReconnecting, QStringLiteral("Paused")},
            {INFO_SERVER_STATUS, QStringLiteral("HTTP/1.1 200 OK"), QStringLiteral("Playing")},
            {INFO_OUTPUT_FAILED, {}, QStringLiteral("Paused")},
            {INFO_OUTPUT_RESTORED, QStringLiteral("Alfa"), QStringLiteral("Playing")},
            {INFO_SERVER_STATUS, StatusTexts::kReconnecting, QStringLiteral("Paused")},
        };
        for (const auto& step : steps) {
            // The spy is made inside the loop, before the send, so wait() sees this step's report
            // only. Each report is tagged with the player's current connection.
            QSignalSpy received(&f.form->Reports(), &PlayerReportChannel::received);
            f.form->Reports().sender()->send(
                PlayerReport{f.form->Player().currentConnection(), step.code, 0, step.text});
            QVERIFY(received.wait(5000));
            QCOMPARE(status(), step.status);
        }
        // The last step left it reconnecting, so PlayPause here stops playback and the status
        // becomes Stopped.
        dbusSend({QStringLiteral("org.mpris.MediaPlayer2.Player.PlayPause")});
        QVERIFY(!f.form->Core().playback().active());
        QCOMPARE(status(), QStringLiteral("Stopped"));
    }

    // After auto-play the desktop sees what plays and its play-pause key stops and starts it;
    // Next and Previous go through the playing station's group in the order the list shows
    // it, also for a station started from the tray's recently selected.
    void autoPlayIsSeenAndNextFollowsTheList() {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        const QByteArray at = "http://127.0.0.1:" + QByteArray::number(silent.serverPort());
        test::MainWindowFixture f;
        // As the file has them: Charlie, Alfa, Bravo; the list shows them by name.
        f.rememberList(QStringLiteral("lista.isr"),
                       "<list><group description=\"Test\"><station def_url=\"" + at +
                           "/c\" name=\"Charlie\"/><station def_url=\"" + at +
                           "/a\" name=\"Alfa\"/><station def_url=\"" + at +
                           "/b\" name=\"Bravo\"/></group><default name=\"Bravo\"><url>" + at +
                           "/b</url></default></list>");
        // Set before create, so the window reads them at start. Auto-play then starts the list's
        // default, Bravo.
        test::MainWindowFixture::setInt(QStringLiteral("AutoPlay"), 1);
        test::MainWindowFixture::setInt(QStringLiteral("SortItem"), 1);
        f.create();
        QVERIFY(f.showAndSettle());
        // As the program does: the controls follow the window once it exists.
        MprisService service(MediaControls::actionsFor(*f.form));
        MediaControls::follow(f.core->playback(), service);
        QVERIFY(service.registerOnSessionBus());
        QVERIFY(f.form->Core().playback().active());
        QCOMPARE(status(), QStringLiteral("Paused")); // connecting: not yet heard
        QVERIFY(metadata().contains(QStringLiteral("Bravo")));

        const auto playingName = [&f] {
            return f.form->Core().playback().playingStation()->Name();
        };
        // In name order Alfa, Bravo, Charlie: Next from Bravo gives Charlie, Next again wraps to
        // Alfa, and Previous wraps back to Charlie.
        dbusSend({QStringLiteral("org.mpris.MediaPlayer2.Player.Next")});
        QCOMPARE(playingName(), QStringLiteral("Charlie"));
        dbusSend({QStringLiteral("org.mpris.MediaPlayer2.Player.Next")});
        QCOMPARE(playingName(), QStringLiteral("Alfa"));
        dbusSend({QStringLiteral("org.mpris.MediaPlayer2.Player.Previous")});
        QCOMPARE(playingName(), QStringLiteral("Charlie"));
        QVERIFY(metadata().contains(QStringLiteral("Charlie")));

        // PlayPause stops the playing station. A second PlayPause starts it again.
        dbusSend({QStringLiteral("org.mpris.MediaPlayer2.Player.PlayPause")});
        QVERIFY(!f.form->Core().playback().active());
        QCOMPARE(status(), QStringLiteral("Stopped"));
        dbusSend({QStringLiteral("org.mpris.MediaPlayer2.Player.PlayPause")});
        QVERIFY(f.form->Core().playback().active());

        // From the tray's menu: an entry of the recently selected group.
        StationPtr alfa;
        // Looks for Alfa among the recently selected entries the tray menu offers. If no entry is
        // found, the check below fails.
        for (const StationPtr& s : f.form->Core().stations().RecentStations())
            if (s->Name() == QStringLiteral("Alfa"))
                alfa = s;
        QVERIFY(alfa);
        f.form->PlayRecentStation(alfa);
        // Bravo follows Alfa in the Test group's name order, so Next works on the list's group
        // even for a station started from the recent entries.
        dbusSend({QStringLiteral("org.mpris.MediaPlayer2.Player.Next")});
        QCOMPARE(playingName(), QStringLiteral("Bravo"));
        QVERIFY(f.boxes.boxes.isEmpty());
    }

    void changesAreAnnounced() {
        // An empty action set is enough here, since only the announcements are checked.
        MprisService service({});
        QVERIFY(service.registerOnSessionBus());
        QSignalSpy spy(this, &TestMpris::propertiesChanged);
        // The old-style SLOT text must match onPropertiesChanged's signature. PropertiesChanged
        // carries the interface name, the changed map and the invalidated names.
        QVERIFY(client_->connect(service.serviceName(), QStringLiteral("/org/mpris/MediaPlayer2"),
                                 QStringLiteral("org.freedesktop.DBus.Properties"),
                                 QStringLiteral("PropertiesChanged"), this,
                                 SLOT(onPropertiesChanged(QString, QVariantMap, QStringList))));
        service.setStatus(MprisService::Status::Playing);
        // Signals arrive through the bus, so the spy is polled. The first change carries
        // PlaybackStatus Playing, and setTrack's change is the second, holding Metadata.
        QTRY_VERIFY(!spy.isEmpty());
        QCOMPARE(spy.first().at(0).toMap().value(QStringLiteral("PlaybackStatus")).toString(),
                 QStringLiteral("Playing"));
        service.setTrack(QStringLiteral("Stacja"), QStringLiteral("Tytuł"));
        QTRY_COMPARE(spy.size(), 2);
        QVERIFY(spy.last().at(0).toMap().contains(QStringLiteral("Metadata")));
    }

signals:
    // Carries only the changed map, so the spy's first argument is that map.
    void propertiesChanged(const QVariantMap& changed);

public slots:
    // Receives the three PropertiesChanged arguments and forwards the changed map alone.
    void onPropertiesChanged(const QString&, const QVariantMap& changed, const QStringList&) {
        emit propertiesChanged(changed);
    }

private:
    // Takes the text between the first and second quote of the reply. A reply holding "Paused"
    // gives Paused, and a reply with no quote gives an empty string.
    QString status() {
        const QString reply = dbusSend({QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                                        QStringLiteral("string:org.mpris.MediaPlayer2.Player"),
                                        QStringLiteral("string:PlaybackStatus")});
        return reply.section(u'"', 1, 1);
    }
    // Returns the whole printed reply; callers only search it for names.
    QString metadata() {
        return dbusSend({QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                         QStringLiteral("string:org.mpris.MediaPlayer2.Player"),
                         QStringLiteral("string:Metadata")});
    }

    // As a desktop's media controls would: another program on the same bus. It runs while
    // this thread keeps answering, so the service can reply.
    QString dbusSend(const QStringList& methodAndArgs) {
        // DBUS_SESSION_BUS_ADDRESS points dbus-send's --session at the private bus. The
        // destination and object path are fixed, and the caller's method and arguments are
        // appended.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_.address());
        p.setProcessEnvironment(env);
        QStringList args = {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                            QStringLiteral("--dest=org.mpris.MediaPlayer2.kalvena"),
                            QStringLiteral("/org/mpris/MediaPlayer2")};
        p.start(QStringLiteral("dbus-send"), args + methodAndArgs);
        QDeadlineTimer deadline(10000);
        // Polls for at most 10 s. Each qWait(10) runs this thread's events, so the service can
        // answer. After the deadline, whatever was printed so far is returned.
        while (p.state() != QProcess::NotRunning && !deadline.hasExpired())
            QTest::qWait(10);
        QCoreApplication::processEvents(); // what the call asked of the service is done
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Declared before client_, so it is destroyed after it.
    test::PrivateSessionBus bus_;
    std::unique_ptr<QDBusConnection> client_;
};

// QTEST_MAIN provides main and runs the private slots in order, initTestCase first and
// cleanupTestCase last.
QTEST_MAIN(TestMpris)
#include "test_mpris.moc"
