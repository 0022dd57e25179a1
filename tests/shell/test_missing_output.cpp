// The program started before the sound server: the real window waits for the output with a
// line in the strip, stays usable, plays once the output comes, and tells the user why
// nothing plays when it never came.
#include "LocalHttpServer.h"
#include "MainWindowFixture.h"
#include "audio/AudioEngine.h"
#include "playback/OutputWaiter.h"
#include "playback/PlaybackController.h"
#include "presentation/TitleBand.h"
#include "shell/Tf_MainForm.h"
#include "stations/TStacje.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace kalvena;
using Options = test::MainWindowFixture::Options;

namespace {

// A server that takes the connection and stays silent: a play stays connecting, and the
// request shows that the station was asked for.
struct SilentStation {
    // Only /stream is served, and its answer carries the NeverAnswer fault, so no test here
    // depends on stream data arriving: a play that reached the network is seen only through
    // requests().
    SilentStation() {
        test::LocalHttpServer::Answer silent;
        silent.fault = test::LocalHttpServer::Fault::NeverAnswer;
        server.serve("/stream", silent);
    }
    // Builds a list with one group, Rock, holding one station, Alfa, whose def_url and url are
    // both this server's /stream address. The tests rely on this single entry when they expect
    // Count() to be 1 and take the first station of Rock.
    QByteArray list() const {
        return QStringLiteral("<list><group description=\"Rock\"><station def_url=\"%1\" "
                              "name=\"Alfa\" program=\"\"><url>%1</url></station></group></list>")
            .arg(url())
            .toUtf8();
    }
    QString url() const { return server.url("/stream"); }
    // Tests compare this to 0 to prove nothing was fetched while the output was missing, and to 1
    // once the kept play reaches the network.
    int requests() const { return server.requestCount("/stream"); }
    test::LocalHttpServer server;
};

// The expected box text takes its code from the integer value of AudioError::Device, so the check
// follows that enum rather than a fixed number.
const QString kNoDeviceBox = QStringLiteral("Nie mogę odnaleźć urządzeń audio !!!\n(Kod błędu: %1)")
                                 .arg(static_cast<int>(audio::AudioError::Device));

// Saves the list as radio.isr and makes Alfa in Rock, at the server's address, the last station,
// so a Play has something to resume. It then creates the form with no audio device and the given
// output wait limit, for example 60 s or 1500 ms.
Tf_MainForm& startWithoutOutput(test::MainWindowFixture& f, const SilentStation& station,
                                std::chrono::milliseconds limit) {
    f.rememberList(QStringLiteral("radio.isr"), station.list());
    test::MainWindowFixture::setString(QStringLiteral("LastStationName"), QStringLiteral("Alfa"));
    test::MainWindowFixture::setString(QStringLiteral("LastStationGroup"), QStringLiteral("Rock"));
    test::MainWindowFixture::setString(QStringLiteral("LastStationUrl"), station.url());
    Options options;
    options.noAudioDevice = true;
    options.outputWaitLimit = limit;
    return f.create(options);
}

} // namespace

class TestMissingOutput : public QObject {
    Q_OBJECT
private slots:
    // The 60-second limit passed here is the one the strip reports while waiting.
    void theWindowWaitsAndPlaysWhenTheOutputComes() {
        test::MainWindowFixture f;
        SilentStation station;
        Tf_MainForm& form = startWithoutOutput(f, station, std::chrono::seconds(60));
        QVERIFY(f.showAndSettle());
        QVERIFY(form.OutputWait());
        QCOMPARE(form.OutputWait()->state(), OutputWaiter::State::Waiting);
        QCOMPARE(form.Band().Text(),
                 QStringLiteral("Czekam na urządzenie audio (najwyżej 60 s) ..."));
        QVERIFY(f.boxes.boxes.isEmpty());
        QCOMPARE(form.Core().stations().Count(), 1);

        // Play while waiting is kept for the output, not refused: a state the views show.
        QSignalSpy nowPlaying(&form, &Tf_MainForm::nowPlayingChanged);
        // Play while waiting checks the button and leaves the controller in WaitingForOutput, yet
        // starts neither the engine nor a request.
        form.ui().tb_Play->trigger();
        QVERIFY(form.ui().tb_Play->isChecked());
        QCOMPARE(form.Core().playback().state(), PlaybackController::State::WaitingForOutput);
        QCOMPARE(form.Band().Text(), QStringLiteral("Szukam urządzenia audio ..."));
        QVERIFY(!form.Core().engine().isStarted());
        QCOMPARE(station.requests(), 0);

        // Makes the output appear. The waiter notices it on its own thread, so the checks below
        // poll with QTRY instead of asserting at once.
        f.outputPresent->store(true);
        // The engine opens on the waiter's thread; the waiter says so on the main one after.
        QTRY_COMPARE_WITH_TIMEOUT(form.OutputWait()->state(), OutputWaiter::State::Ready, 10000);
        QVERIFY(form.Core().engine().isStarted());
        // The spy was attached before Play, so a first signal naming Alfa shows that the kept play
        // went on to the last station once the engine opened.
        QVERIFY(!nowPlaying.isEmpty());
        QCOMPARE(nowPlaying.first().first().toString(), QStringLiteral("Alfa"));
        QVERIFY(form.ui().tb_Play->isChecked());
        // The request comes later than Ready, over the network, and exactly one means a single
        // connection was made.
        QTRY_COMPARE_WITH_TIMEOUT(station.requests(), 1, 10000);
        QVERIFY(f.boxes.boxes.isEmpty());
    }

    void aStopTakesBackAPlayKeptForTheOutput() {
        test::MainWindowFixture f;
        SilentStation station;
        Tf_MainForm& form = startWithoutOutput(f, station, std::chrono::seconds(60));
        QVERIFY(f.showAndSettle());
        form.ui().tb_Play->trigger();
        // Stop comes while the play is still kept, before any output exists.
        form.ui().tb_Stop->trigger();
        f.outputPresent->store(true);
        QTRY_COMPARE_WITH_TIMEOUT(form.OutputWait()->state(), OutputWaiter::State::Ready, 10000);
        // Lets any queued reaction to the waiter's report run before the checks, so a play that
        // was wrongly resumed would show here.
        QCoreApplication::processEvents();
        QVERIFY(!form.Core().playback().active());
        QVERIFY(!form.ui().tb_Play->isChecked());
        QCOMPARE(station.requests(), 0);
    }

    // A station chosen from the tray's recently selected while the output is awaited is kept,
    // as Play is, and plays once the output comes.
    void aRecentStationChosenWhileWaitingPlaysWhenTheOutputComes() {
        test::MainWindowFixture f;
        SilentStation station;
        Tf_MainForm& form = startWithoutOutput(f, station, std::chrono::seconds(60));
        QVERIFY(f.showAndSettle());
        // Alfa is the only station of Rock, so first() is it.
        const StationPtr alfa =
            form.Core().stations().StationsOfGroup(QStringLiteral("Rock")).first();
        // The tray's path must give the same kept state as the Play button: WaitingForOutput,
        // button checked, nothing requested.
        form.PlayRecentStation(alfa);
        QCOMPARE(form.Core().playback().state(), PlaybackController::State::WaitingForOutput);
        QVERIFY(form.ui().tb_Play->isChecked());
        QCOMPARE(station.requests(), 0);
        f.outputPresent->store(true);
        QTRY_COMPARE_WITH_TIMEOUT(station.requests(), 1, 10000);
        QVERIFY(form.Core().playback().active());
        QCOMPARE(form.Core().playback().playingStation()->Name(), QStringLiteral("Alfa"));
        QVERIFY(f.boxes.boxes.isEmpty());
    }

    void anOutputThatComesUnaskedLeavesTheStripReady() {
        test::MainWindowFixture f;
        SilentStation station;
        Tf_MainForm& form = startWithoutOutput(f, station, std::chrono::seconds(60));
        QVERIFY(f.showAndSettle());
        // The output comes with no Play pending.
        f.outputPresent->store(true);
        QTRY_COMPARE_WITH_TIMEOUT(form.OutputWait()->state(), OutputWaiter::State::Ready, 10000);
        QCOMPARE(form.Band().Text(),
                 QStringLiteral(
                     "Nie odtwarzam - aby rozpocząć odtwarzanie wybierz stację i kliknij PLAY"));
        QVERIFY(!form.Core().playback().active());
        QVERIFY(f.boxes.boxes.isEmpty());
    }

    void anOutputThatNeverComesIsReportedAtPlay() {
        test::MainWindowFixture f;
        SilentStation station;
        // With a 1500 ms limit the waiter gives up soon. The 15000 ms poll below leaves room for
        // that.
        Tf_MainForm& form = startWithoutOutput(f, station, std::chrono::milliseconds(1500));
        QVERIFY(f.showAndSettle());
        QTRY_COMPARE_WITH_TIMEOUT(form.OutputWait()->state(), OutputWaiter::State::Missing, 15000);
        // Given up quietly: the strip says so, no box until the user asks for sound.
        QCOMPARE(form.Band().Text(),
                 QStringLiteral("Brak urządzenia audio - kliknij PLAY, aby spróbować ponownie"));
        QVERIFY(f.boxes.boxes.isEmpty());
        QCOMPARE(form.Core().stations().Count(), 1);
        QVERIFY(form.isVisible());

        // Play after giving up opens exactly one box, with the device error text and an empty
        // caption. It leaves Play unchecked, playback inactive, the waiter in Missing and the
        // strip unchanged.
        form.ui().tb_Play->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(f.boxes.boxes.size(), 1, 15000);
        QCOMPARE(f.boxes.boxes[0].text, kNoDeviceBox);
        QCOMPARE(f.boxes.boxes[0].caption, QString());
        QVERIFY(!form.ui().tb_Play->isChecked());
        QVERIFY(!form.Core().playback().active());
        QCOMPARE(station.requests(), 0);
        QCOMPARE(form.OutputWait()->state(), OutputWaiter::State::Missing);
        QCOMPARE(form.Band().Text(),
                 QStringLiteral("Brak urządzenia audio - kliknij PLAY, aby spróbować ponownie"));

        // The sound server came up late: the next Play finds it and plays.
        f.outputPresent->store(true);
        // With the output present, this Play takes the waiter from Missing to Ready and starts
        // playback.
        form.ui().tb_Play->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(form.OutputWait()->state(), OutputWaiter::State::Ready, 10000);
        QVERIFY(form.Core().engine().isStarted());
        QVERIFY(form.Core().playback().active());
        QTRY_COMPARE_WITH_TIMEOUT(station.requests(), 1, 10000);
        // Still the one earlier box: the successful retry adds none.
        QCOMPARE(f.boxes.boxes.size(), 1);
    }

    // With default options the engine starts at creation and no waiter is made, so OutputWait() is
    // null.
    void anOutputPresentAtTheStartNeedsNoWaiting() {
        test::MainWindowFixture f;
        Tf_MainForm& form = f.create();
        QVERIFY(form.Core().engine().isStarted());
        QVERIFY(!form.OutputWait());
        QVERIFY(f.boxes.boxes.isEmpty());
    }
};

QTEST_MAIN(TestMissingOutput)
#include "test_missing_output.moc"
