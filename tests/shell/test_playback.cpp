#include "FixtureInfo.h"
#include "MainWindowFixture.h"
#include "MonitorCapture.h"
#include "ToneMeter.h"
#include "audio/AudioEngine.h"
#include "playback/PlayerReportChannel.h"
#include "playback/StreamPlayer.h"
#include "presentation/TitleBand.h"
#include "settings/TOpcje.h"
#include "stations/TStacje.h"
#include "stations/view/StationListWidget.h"

#include <QAction>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QUuid>

using namespace kalvena;
using Options = test::MainWindowFixture::Options;

namespace {

QString icecast(const char* mountKey) {
    const test::FixtureInfo info(QStringLiteral("icecast"));
    return info.value(QStringLiteral("ICECAST_URL")) + info.value(QString::fromLatin1(mountKey));
}

QString faults(const QString& path) {
    return test::FixtureInfo(QStringLiteral("faults")).value(QStringLiteral("FAULT_URL")) + path;
}

QString deadAddress() {
    return test::FixtureInfo(QStringLiteral("faults")).value(QStringLiteral("DEAD_URL"));
}

// A list of one group "Test" holding one station per (name, addresses) pair.
QByteArray listOf(const QList<QPair<QString, QStringList>>& stations) {
    QString xml = QStringLiteral("<list><group description=\"Test\">");
    for (const auto& [name, urls] : stations) {
        xml += QStringLiteral("<station def_url=\"%1\" name=\"%2\" program=\"\">")
                   .arg(urls.first().toHtmlEscaped(), name);
        for (const QString& url : urls)
            xml += QStringLiteral("<url>%1</url>").arg(url.toHtmlEscaped());
        xml += QStringLiteral("</station>");
    }
    return (xml + QStringLiteral("</group></list>")).toUtf8();
}

struct Window {
    explicit Window(const QByteArray& list, Options options = {}) {
        test::FixtureInfo(QStringLiteral("pulse")).exportToEnvironment();
        f.rememberList(QStringLiteral("lista.isr"), list);
        test::MainWindowFixture::setInt(QStringLiteral("ShowLastSelected"), 0);
        test::MainWindowFixture::setInt(QStringLiteral("ExpandGroup"), 1);
        f.create(options);
        settled = f.showAndSettle();
        reports = std::make_unique<QSignalSpy>(&form().Reports(), &PlayerReportChannel::received);
    }
    Tf_MainForm& form() { return *f.form; }
    // Double-clicks the station row of that name.
    void play(const QString& name) {
        auto* view = form().ui().lv_Stacje;
        for (int i = 0; i < view->topLevelItemCount(); ++i) {
            if (view->topLevelItem(i)->text(0) == name)
                view->setCurrentItem(view->topLevelItem(i));
        }
        form().lv_StacjeDblClick();
    }
    QList<int> codes() const {
        QList<int> out;
        for (const QList<QVariant>& r : *reports)
            out << r[0].value<PlayerReport>().code;
        return out;
    }
    QStringList texts(int code) const {
        QStringList out;
        for (const QList<QVariant>& r : *reports) {
            const auto report = r[0].value<PlayerReport>();
            if (report.code == code)
                out << report.text;
        }
        return out;
    }
    void inject(int code, const QString& text) {
        form().Reports().sender()->send(PlayerReport{0, code, 0, text});
        QTest::qWait(20);
    }

    test::MainWindowFixture f;
    bool settled = false;
    std::unique_ptr<QSignalSpy> reports;
};

} // namespace

class TestPlayback : public QObject {
    Q_OBJECT
private slots:
    void aDoubleClickConnectsPlaysAndFollowsTheTitles() {
        Options options;
        options.realOutput = true;
        Window w(listOf({{QStringLiteral("Ton"), {icecast("ICECAST_MP3")}}}), options);
        QVERIFY(w.settled);
        test::MonitorCapture capture(qEnvironmentVariable("KALVENA_TEST_SINK"));
        QVERIFY2(capture.start(), qPrintable(capture.error()));
        w.play(QStringLiteral("Ton"));
        QTRY_VERIFY_WITH_TIMEOUT(w.codes().contains(INFO_PLAYING), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(w.codes().contains(INFO_SONG_TITLE), 20000);
        // In the designed order: connecting, buffering, name, bit rate, title, playing.
        const QList<int> codes = w.codes();
        QCOMPARE(codes.first(), int(INFO_CONNECTING));
        QVERIFY(codes.indexOf(INFO_BUFFERING) > 0);
        QVERIFY(codes.indexOf(INFO_BUFFERING) < codes.indexOf(INFO_STATION_NAME));
        QVERIFY(codes.indexOf(INFO_STATION_NAME) < codes.indexOf(INFO_BITRATE));
        QVERIFY(codes.indexOf(INFO_BITRATE) < codes.indexOf(INFO_SONG_TITLE));
        QVERIFY(codes.indexOf(INFO_SONG_TITLE) < codes.indexOf(INFO_PLAYING));
        QCOMPARE(w.form().ui().labBitrate->text(), QStringLiteral("128 kb/s"));
        QCOMPARE(w.form().ui().l_NazwaStacji->text(), QStringLiteral("Kalvena MP3"));
        // A source that has only just connected to icecast may not have set its first title
        // yet: the stream then starts with an empty one.
        QTRY_VERIFY_WITH_TIMEOUT(!w.texts(INFO_SONG_TITLE).last().isEmpty(), 10000);
        const QString first = w.texts(INFO_SONG_TITLE).last();
        QVERIFY2(first.contains(QStringLiteral("zażółć gęślą jaźń")), qPrintable(first));
        QCOMPARE(w.form().Band().Text(), QStringLiteral("Kalvena MP3 <-> ") + first);
        QVERIFY(w.form().ui().tb_Play->isChecked());
        QVERIFY(!w.form().ui().tb_Stop->isChecked());
        // The next title arrives by itself.
        QTRY_VERIFY_WITH_TIMEOUT(w.texts(INFO_SONG_TITLE).last() != first, 30000);
        QTest::qWait(1500);
        const std::vector<float> sound = capture.stop();
        const test::ToneMeter meter(sound, 2, 44100);
        QVERIFY2(meter.medianShare(1000, 4096) > 0.5, "the 1 kHz tone reached the sink");
    }

    void stopWhileConnectingKeepsSilenceAndStopsText() {
        Window w(listOf({{QStringLiteral("Cisza"), {faults(QStringLiteral("/silent"))}}}));
        w.play(QStringLiteral("Cisza"));
        QTRY_VERIFY(w.codes().contains(INFO_CONNECTING));
        QVERIFY(w.form().Player().isConnecting());
        w.form().ui().tb_Stop->trigger();
        const QString stopText = QStringLiteral(
            "Nie odtwarzam - aby rozpocząć odtwarzanie wybierz stację i kliknij PLAY");
        QCOMPARE(w.form().Band().Text(), stopText);
        QTest::qWait(1500);
        QCOMPARE(w.form().Band().Text(), stopText);
        QVERIFY(!w.codes().contains(INFO_PLAYING));
        QVERIFY(!w.form().ui().tb_Play->isChecked());
        QCOMPARE(w.form().Player().currentStream(), audio::StreamHandle(0));
    }

    void offlineTellsTheUserAndReleasesBothButtons() {
        Window w(
            listOf({{QStringLiteral("Daleka"), {QStringLiteral("http://radio.example/stream")}}}));
        w.play(QStringLiteral("Daleka"));
        QTRY_VERIFY(!w.f.boxes.boxes.isEmpty());
        QCOMPARE(w.f.boxes.boxes.last().text,
                 QStringLiteral("Nie jesteś podłączony do Internetu !!!"));
        QCOMPARE(w.f.boxes.boxes.last().caption, QStringLiteral("BŁĄD !!!"));
        QVERIFY(!w.form().ui().tb_Play->isChecked());
        QVERIFY(!w.form().ui().tb_Stop->isChecked());
        QCOMPARE(w.form().ui().labBitrate->text(), QStringLiteral("Brak połączenia z Internetem"));
    }

    void alternateAddressesAreTriedBeforeFailing() {
        Window w(listOf(
            {{QStringLiteral("Zapasowa"), {deadAddress(), faults(QStringLiteral("/icy.mp3"))}},
             {QStringLiteral("Martwa"), {deadAddress(), faults(QStringLiteral("/status/404"))}}}));
        w.play(QStringLiteral("Zapasowa"));
        QTRY_VERIFY_WITH_TIMEOUT(w.codes().contains(INFO_PLAYING), 30000);
        QCOMPARE(w.form().ui().l_NazwaStacji->text(), QStringLiteral(" Kalvena ICY")); // as sent

        w.play(QStringLiteral("Martwa"));
        QTRY_VERIFY_WITH_TIMEOUT(!w.f.boxes.boxes.isEmpty(), 30000);
        const QString text = w.f.boxes.boxes.last().text;
        QVERIFY2(
            text.startsWith(QStringLiteral("Nie mogę nawiązać połączenia z wybranym serwerem")),
            qPrintable(text));
        QVERIFY2(
            QRegularExpression(QStringLiteral("\\n\\(Kod błędu: \\d+\\)$")).match(text).hasMatch(),
            qPrintable(text));
        QCOMPARE(w.form().Band().Text(),
                 QStringLiteral("Brak połączenia z serwere, nie odtwarzam ..."));
        QVERIFY(!w.form().ui().tb_Play->isChecked());
    }

    // The server cuts the stream off; then it answers 503 once (the window says it reconnects
    // and goes on playing) or 404 for good (the stream ends and the window says it failed).
    void aDroppedStreamReconnectsOrEndsAsAFailure_data() {
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("comesBack");
        QTest::newRow("comes back after a 503") << QStringLiteral("503&times=1") << true;
        QTest::newRow("404 for good") << QStringLiteral("404") << false;
    }
    void aDroppedStreamReconnectsOrEndsAsAFailure() {
        QFETCH(QString, then);
        QFETCH(bool, comesBack);
        const QString key = QUuid::createUuid().toString(QUuid::Id128);
        Window w(listOf(
            {{QStringLiteral("Zrywana"),
              {faults(QStringLiteral("/reconnect/%1?after=40000&then=%2").arg(key, then))}}}));
        w.play(QStringLiteral("Zrywana"));
        QTRY_VERIFY_WITH_TIMEOUT(w.codes().contains(INFO_PLAYING), 20000);
        const auto reconnecting = [&] {
            return w.texts(INFO_SERVER_STATUS).contains(QStringLiteral("Ponowne łączenie…"));
        };
        QTRY_VERIFY_WITH_TIMEOUT(reconnecting(), 20000);
        if (comesBack) {
            QTRY_VERIFY_WITH_TIMEOUT(
                w.texts(INFO_SONG_TITLE).contains(QStringLiteral("Connection 3")), 20000);
            QVERIFY(!w.codes().contains(INFO_CONNECT_FAILED));
            QVERIFY(w.form().ui().tb_Play->isChecked());
            QVERIFY(w.f.boxes.boxes.isEmpty());
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(w.codes().contains(INFO_CONNECT_FAILED), 20000);
        QVERIFY(!w.form().ui().tb_Play->isChecked());
        QCOMPARE(w.form().Band().Text(),
                 QStringLiteral("Brak połączenia z serwere, nie odtwarzam ..."));
        QCOMPARE(w.f.boxes.boxes.size(), 1);
        QVERIFY2(w.f.boxes.boxes[0].text.endsWith(
                     QStringLiteral("(Kod błędu: %1)").arg(int(audio::AudioError::HttpStatus))),
                 qPrintable(w.f.boxes.boxes[0].text));
        QVERIFY(!w.form().ui().tb_Rec->isEnabled());
    }

    // The output gone: the strip says so and nothing is released, the stream stays; back,
    // the strip shows the station and its song again. (A stream without titles of its own.)
    void aLostOutputShowsInTheStripAndReleasesNothing() {
        Window w(
            listOf({{QStringLiteral("Bez tytułów"), {faults(QStringLiteral("/midframe.mp3"))}}}));
        w.play(QStringLiteral("Bez tytułów"));
        QTRY_VERIFY_WITH_TIMEOUT(w.codes().contains(INFO_PLAYING), 20000);
        Tf_MainForm& form = w.form();
        const std::uint64_t connection = form.Player().currentConnection();
        const audio::StreamHandle stream = form.Player().currentStream();
        const auto report = [&](int code, qint64 number, const QString& text = {}) {
            form.Reports().sender()->send(PlayerReport{connection, code, number, text});
            QTest::qWait(50);
        };
        report(INFO_SONG_TITLE, 0, QStringLiteral("Piosenka"));
        const bool recordable = form.ui().tb_Rec->isEnabled();

        report(INFO_OUTPUT_FAILED, qint64(audio::AudioError::Device));
        QCOMPARE(form.Band().Text(),
                 QStringLiteral("Utracono urządzenie audio - odtwarzanie wstrzymane"));
        QVERIFY(form.ui().tb_Play->isChecked());
        QVERIFY(!form.ui().tb_Stop->isChecked());
        QCOMPARE(form.ui().tb_Rec->isEnabled(), recordable);
        QCOMPARE(form.ui().l_NazwaPiosenki->text(), QStringLiteral("Piosenka"));
        QCOMPARE(form.Player().currentStream(), stream);
        QVERIFY(form.Player().isPlaying());
        QVERIFY(w.f.boxes.boxes.isEmpty());

        // The stream names no station: the strip takes the list's name, as when it buffered.
        QVERIFY(form.ui().l_NazwaStacji->text().isEmpty());
        report(INFO_OUTPUT_RESTORED, 0, QStringLiteral("Bez tytułów"));
        QCOMPARE(form.Band().Text(), QStringLiteral("Bez tytułów <-> Piosenka"));
        QCOMPARE(form.Player().currentStream(), stream);
        // One that does is shown by its own name.
        report(INFO_OUTPUT_FAILED, qint64(audio::AudioError::Device));
        report(INFO_STATION_NAME, 0, QStringLiteral("Radio Nazwane"));
        report(INFO_OUTPUT_RESTORED, 0, QStringLiteral("Bez tytułów"));
        QCOMPARE(form.Band().Text(), QStringLiteral("Radio Nazwane <-> Piosenka"));
    }

    void windows1250AndUtf8TitlesShowTheSameLetters() {
        Window w(listOf(
            {{QStringLiteral("CP"), {faults(QStringLiteral("/icy-cp1250.mp3?metaint=4096"))}}}));
        w.play(QStringLiteral("CP"));
        QTRY_VERIFY_WITH_TIMEOUT(!w.texts(INFO_SONG_TITLE).isEmpty(), 30000);
        QVERIFY2(w.texts(INFO_SONG_TITLE).first().startsWith(QStringLiteral("Zażółć gęślą jaźń")),
                 qPrintable(w.texts(INFO_SONG_TITLE).first()));
    }

    void bitRateTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("bits per second") << "128000"
                                         << "128 kb/s";
        QTest::newRow("kilobits") << "128"
                                  << "128 kb/s";
        QTest::newRow("leading space") << " 96"
                                       << "96 kb/s";
        QTest::newRow("a WMA author") << "Radio Autor"
                                      << "(brak danych)";
        QTest::newRow("empty") << ""
                               << "(brak danych)";
    }
    void bitRateTexts() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        Window w(listOf({{QStringLiteral("A"), {QStringLiteral("http://127.0.0.1:9/")}}}));
        w.form().ui().tmr_Render->stop(); // while nothing plays it would empty the labels
        w.inject(INFO_BITRATE, text);
        QCOMPARE(w.form().ui().labBitrate->text(), shown);
        QCOMPARE(w.form().ui().l_StatysLaczenia->text(), QStringLiteral("Jakość:"));
    }

    void reportsOfAStoppedConnectionChangeNothing() {
        Window w(listOf({{QStringLiteral("Ton"), {icecast("ICECAST_MP3")}}}));
        w.play(QStringLiteral("Ton"));
        QTRY_VERIFY_WITH_TIMEOUT(w.codes().contains(INFO_PLAYING), 20000);
        const std::uint64_t old = w.form().Player().currentConnection();
        w.form().ui().tb_Stop->trigger();
        w.form().Reports().sender()->send(
            PlayerReport{old, INFO_SONG_TITLE, 0, QStringLiteral("Spóźniony")});
        QTest::qWait(50);
        QVERIFY(w.form().ui().l_NazwaPiosenki->text().isEmpty());
        QVERIFY(!w.form().Band().Text().contains(QStringLiteral("Spóźniony")));
    }

    void choosingAnotherStationWhileConnectingReplacesTheConnection() {
        Window w(listOf({{QStringLiteral("Cisza"), {faults(QStringLiteral("/silent"))}},
                         {QStringLiteral("Ton"), {icecast("ICECAST_MP3")}}}));
        w.play(QStringLiteral("Cisza"));
        QTRY_VERIFY(w.form().Player().isConnecting());
        w.play(QStringLiteral("Ton"));
        QTRY_VERIFY_WITH_TIMEOUT(w.codes().contains(INFO_PLAYING), 20000);
        QCOMPARE(w.form().ui().l_NazwaStacji->text(), QStringLiteral("Kalvena MP3"));
        QCOMPARE(w.form().Opcje().Volume(), 33);
    }

    void muteAndVolume() {
        Window w(listOf({{QStringLiteral("Ton"), {icecast("ICECAST_MP3")}}}));
        auto& ui = w.form().ui();
        ui.sb_Glos->setValue(50);
        ui.tb_Mute->trigger();
        QCOMPARE(ui.sb_Glos->value(), 0);
        QVERIFY(ui.tb_Mute->isChecked());
        ui.tb_Mute->trigger();
        QCOMPARE(ui.sb_Glos->value(), 50);
        QVERIFY(!ui.tb_Mute->isChecked());
        ui.sb_Glos->setValue(0); // the slider at 0 presses mute
        QVERIFY(ui.tb_Mute->isChecked());
        ui.sb_Glos->setValue(10); // and off 0 releases it
        QVERIFY(!ui.tb_Mute->isChecked());

        // A station started while muted plays at the remembered volume.
        ui.sb_Glos->setValue(40);
        ui.tb_Mute->trigger();
        w.play(QStringLiteral("Ton"));
        QTRY_VERIFY_WITH_TIMEOUT(w.codes().contains(INFO_PLAYING), 20000);
        const auto volume = w.form().Engine().volume(w.form().Player().currentStream());
        QVERIFY(volume.has_value());
        QVERIFY(qAbs(*volume - 0.40f) < 0.01f);
        QCOMPARE(ui.sb_Glos->value(), 0);
        QVERIFY(ui.tb_Mute->isChecked());
    }

    void aStoredVolumeOfZeroStartsMuted() {
        test::MainWindowFixture f;
        test::MainWindowFixture::setInt(QStringLiteral("Volume"), 0);
        f.create();
        auto& ui = f.form->ui();
        QCOMPARE(ui.sb_Glos->value(), 0);
        QVERIFY(ui.tb_Mute->isChecked());
        ui.tb_Mute->trigger();
        QCOMPARE(ui.sb_Glos->value(), 33);
    }

    void closingDuringAConnectionEndsTheProgramPromptly() {
        test::TestEnvironment env;
        test::FixtureInfo(QStringLiteral("pulse")).exportToEnvironment();
        const QString list = env.home() + QStringLiteral("/lista.isr");
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(listOf({{QStringLiteral("Cisza"), {faults(QStringLiteral("/silent"))}}}) +
                   QByteArray());
        file.close();
        QByteArray withDefault =
            listOf({{QStringLiteral("Cisza"), {faults(QStringLiteral("/silent"))}}});
        withDefault.replace("</list>", "<default name=\"Cisza\"><url>" +
                                           faults(QStringLiteral("/silent")).toUtf8() +
                                           "</url></default></list>");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(withDefault);
        file.close();
        test::MainWindowFixture::setString(QStringLiteral("Path"),
                                           qEnvironmentVariable("KALVENA_PROGRAM"));
        test::MainWindowFixture::setString(QStringLiteral("DefStatLst"), list);
        test::MainWindowFixture::setInt(QStringLiteral("AutoPlay"), 1);
        QProcess program;
        QProcessEnvironment processEnv = env.processEnvironment();
        program.setProcessEnvironment(processEnv);
        program.start(qEnvironmentVariable("KALVENA_PROGRAM"), {});
        QVERIFY(program.waitForStarted());
        QTest::qWait(3000); // up and connecting to a server that never answers
        QCOMPARE(program.state(), QProcess::Running);
        program.terminate();
        QVERIFY2(program.waitForFinished(2000), "ended within 2 s of the close request");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
};

QTEST_MAIN(TestPlayback)
#include "test_playback.moc"
