/*
 * Drives the main window through real playback against local fixture servers (icecast and faults)
 * and a dead address. Each test builds a one-group station list with listOf and opens a window
 * through the Window helper, which records every player report from the first showing on. It then
 * acts as a user would and checks the report codes, labels, band text, buttons and error boxes.
 * Reports can also be sent by hand through the channel's sender, tagged with a connection number
 * so that stale connections are dropped. Two tests start the program as a separate process and
 * read its memory, CPU time and exit through Linux /proc and QProcess.
 */
#include "FixtureInfo.h"
#include "MainWindowFixture.h"
#include "MonitorCapture.h"
#include "ToneMeter.h"
#include "audio/AudioEngine.h"
#include "playback/PlayerReportChannel.h"
#include "playback/StreamPlayer.h"
#include "presentation/TitleBand.h"
#include "presentation/TrayIcon.h"
#include "settings/TOpcje.h"
#include "stations/TStacje.h"
#include "stations/view/StationListWidget.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <unistd.h>

using namespace kalvena;
using Options = test::MainWindowFixture::Options;

namespace {

// Concatenates the icecast fixture's ICECAST_URL value with the value stored under mountKey, so
// mountKey names a fixture entry such as ICECAST_MP3, not a path itself.
QString icecast(const char* mountKey) {
    const test::FixtureInfo info(QStringLiteral("icecast"));
    return info.value(QStringLiteral("ICECAST_URL")) + info.value(QString::fromLatin1(mountKey));
}

// The path is appended as given, query string included, with no escaping.
QString faults(const QString& path) {
    return test::FixtureInfo(QStringLiteral("faults")).value(QStringLiteral("FAULT_URL")) + path;
}

// Read on each call; the "nobody listening" row below expects a Connect error from this address.
QString deadAddress() {
    return test::FixtureInfo(QStringLiteral("faults")).value(QStringLiteral("DEAD_URL"));
}

// A list of one group "Test" holding one station per (name, addresses) pair.
QByteArray listOf(const QList<QPair<QString, QStringList>>& stations) {
    // Every station lands in this single group, which is why tests pass "Test" to chooseGroupRow.
    QString xml = QStringLiteral("<list><group description=\"Test\">");
    for (const auto& [name, urls] : stations) {
        // def_url is the first address, and every address is also written as its own url element,
        // so urls must not be empty. Addresses are HTML-escaped for the attribute; the name is
        // inserted unescaped, so callers pass plain names.
        xml += QStringLiteral("<station def_url=\"%1\" name=\"%2\" program=\"\">")
                   .arg(urls.first().toHtmlEscaped(), name);
        for (const QString& url : urls)
            xml += QStringLiteral("<url>%1</url>").arg(url.toHtmlEscaped());
        xml += QStringLiteral("</station>");
    }
    // Encoded as UTF-8 so that Polish station names reach the list file unchanged.
    return (xml + QStringLiteral("</group></list>")).toUtf8();
}

// A "Vm...:" field of a process's status, in KiB; -1 when it cannot be read.
qint64 processKiB(qint64 pid, const char* field) {
    // Lines of this file look like "VmRSS:   123456 kB"; an unreadable file, for example one of a
    // process that has ended, gives -1.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // For "VmRSS:   123456 kB" the field prefix is cut, the rest is trimmed to "123456 kB", and
    // its first word gives 123456. A field that never appears also gives -1.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    return -1;
}

// User and system CPU time a process has used so far, in seconds.
double processCpuSeconds(qint64 pid) {
    // An unreadable file gives -1, which callers must tell apart from real CPU time.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // The name in parentheses may itself hold spaces or ')', so splitting starts after the last
    // ')' rather than at a fixed column.
    const QByteArray line = stat.readAll();
    // The +2 skips ')' and the following space. Ticks are converted with the system's clock tick
    // rate: 250 user plus 50 system ticks at 100 a second give 3.0 s. Fewer than 13 fields after
    // the name give -1.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // After the name: state is field 3 of the whole line, utime 14 and stime 15.
    return fields.size() > 12
               ? double(fields[11].toLongLong() + fields[12].toLongLong()) / sysconf(_SC_CLK_TCK)
               : -1;
}

// This process's established TCP connections to that port on this machine.
int ownConnectionsTo(int port) {
    // Two passes: first the inode of every socket this process holds, then the kernel's TCP tables
    // matched against them, so connections that other processes hold to the same port are not
    // counted.
    QSet<QString> inodes;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        // Falls back to QFile::symLinkTarget when QFileInfo gives an empty target for the
        // descriptor link.
        const QString target =
            fd.symLinkTarget().isEmpty() ? QFile::symLinkTarget(fd.filePath()) : fd.symLinkTarget();
        const QString name = QFileInfo(target).fileName();
        // A socket link reads "socket:[12345]": mid(8) drops "socket:[" and chopped(1) drops "]",
        // leaving "12345", the form the tables' inode column uses.
        if (name.startsWith(QStringLiteral("socket:[")))
            inodes << name.mid(8).chopped(1);
    }
    int count = 0;
    // Both the IPv4 and the IPv6 table are scanned; a table that cannot be opened is skipped, and
    // its connections are not counted.
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : file.readAll().split('\n')) {
            // simplified() collapses the padding so that columns split on single spaces. fields[3]
            // is the state, where "01" means established, and fields[9] is the inode. The header
            // line fails the state test and is skipped.
            const QList<QByteArray> fields = line.simplified().split(' ');
            // sl local remote state ... inode
            if (fields.size() < 10 || fields[3] != "01")
                continue;
            // The remote address ends in the port as four uppercase hex digits: port 8000 becomes
            // ":1F40", port 80 ":0050".
            const bool toPort = fields[2].endsWith(
                QStringLiteral(":%1").arg(port, 4, 16, QChar(u'0')).toUpper().toLatin1());
            if (toPort && inodes.contains(QString::fromLatin1(fields[9])))
                ++count;
        }
    }
    return count;
}

// Owns one fixture and the report spy for one window; tests reach the form through form() and the
// fixture, with its recorded boxes, through f.
struct Window {
    // Settings (name, value) are stored before the window is made.
    explicit Window(const QByteArray& list, Options options = {},
                    const QList<QPair<QString, int>>& settings = {}) {
        // The pulse fixture's environment is exported before the window is made.
        test::FixtureInfo(QStringLiteral("pulse")).exportToEnvironment();
        f.rememberList(QStringLiteral("lista.isr"), list);
        // The defaults ShowLastSelected 0 and ExpandGroup 1 are written first, and the settings
        // passed in after them, so a test can override either.
        test::MainWindowFixture::setInt(QStringLiteral("ShowLastSelected"), 0);
        test::MainWindowFixture::setInt(QStringLiteral("ExpandGroup"), 1);
        for (const auto& [name, value] : settings)
            test::MainWindowFixture::setInt(name, value);
        // The spy is made with the window, so that the first showing's reports are seen too.
        f.create(options);
        // Each spied signal carries one argument; codes() and texts() read it back as a
        // PlayerReport.
        reports = std::make_unique<QSignalSpy>(&form().Reports(), &PlayerReportChannel::received);
        // The result is only stored: a window that did not settle does not stop construction, so
        // tests check w.settled themselves.
        settled = f.showAndSettle();
    }
    // Makes the window again in the same home, as a restart of the program would; settings
    // (name, value) are stored between the two.
    void restart(const QList<QPair<QString, int>>& settings = {}) {
        // close() must succeed. The spy is then dropped before the form it watches, and the form
        // before a new one is made, so settings written in between are the ones the new window
        // reads.
        QVERIFY(f.form->close());
        reports.reset();
        f.form.reset();
        for (const auto& [name, value] : settings)
            test::MainWindowFixture::setInt(name, value);
        // create() takes default options here, so a restarted window does not keep the options the
        // first one was given.
        f.create();
        reports = std::make_unique<QSignalSpy>(&form().Reports(), &PlayerReportChannel::received);
        settled = f.showAndSettle();
    }
    // Makes a group row the list's current row: no station is chosen.
    void chooseGroupRow(const QString& group) {
        // Matches top-level rows by exact text. With several matches the last one wins; with none,
        // the current row is left as it was.
        auto* view = form().ui().lv_Stacje;
        for (int i = 0; i < view->topLevelItemCount(); ++i) {
            if (view->topLevelItem(i)->text(0) == group)
                view->setCurrentItem(view->topLevelItem(i));
        }
    }
    Tf_MainForm& form() { return *f.form; }
    // Double-clicks the station row of that name.
    void play(const QString& name) {
        // Same search as chooseGroupRow; the double-click handler is called even when no row
        // matched.
        auto* view = form().ui().lv_Stacje;
        for (int i = 0; i < view->topLevelItemCount(); ++i) {
            if (view->topLevelItem(i)->text(0) == name)
                view->setCurrentItem(view->topLevelItem(i));
        }
        form().lv_StacjeDblClick();
    }
    // Codes come in the order the spy received them; clearing reports starts this list again.
    QList<int> codes() const {
        QList<int> out;
        for (const QList<QVariant>& r : *reports)
            out << r[0].value<PlayerReport>().code;
        return out;
    }
    // Texts of one code in arrival order, so last() is the newest one received.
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
        // Sent as connection number 0, not the player's current one; the 20 ms wait lets the
        // report be delivered before the caller checks labels.
        form().Reports().sender()->send(PlayerReport{0, code, 0, text});
        QTest::qWait(20);
    }

    test::MainWindowFixture f;
    // False until showAndSettle succeeds; set again by each restart.
    bool settled = false;
    std::unique_ptr<QSignalSpy> reports;
};

} // namespace

// Each slot builds its own Window or process, and the data-driven ones run once per row.
class TestPlayback : public QObject {
    Q_OBJECT
private slots:
    void aDoubleClickConnectsPlaysAndFollowsTheTitles() {
        Options options;
        // With real output the sound is captured from the sink named by KALVENA_TEST_SINK, and
        // capture starts before Play so that the tone is recorded from the first frames.
        options.realOutput = true;
        Window w(listOf({{QStringLiteral("Ton"), {icecast("ICECAST_MP3")}}}), options);
        QVERIFY(w.settled);
        test::MonitorCapture capture(qEnvironmentVariable("KALVENA_TEST_SINK"));
        QVERIFY2(capture.start(), qPrintable(capture.error()));
        w.play(QStringLiteral("Ton"));
        QTRY_VERIFY_WITH_TIMEOUT(w.codes().contains(INFO_PLAYING), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(w.codes().contains(INFO_SONG_TITLE), 20000);
        // In order: connecting, buffering, name, bit rate, playing, and the title once its
        // song is heard.
        const QList<int> codes = w.codes();
        // The order chain also proves that every code is present: indexOf gives -1 for an absent
        // code, but buffering is > 0 and each later code must be greater than the one before it.
        QCOMPARE(codes.first(), int(INFO_CONNECTING));
        QVERIFY(codes.indexOf(INFO_BUFFERING) > 0);
        QVERIFY(codes.indexOf(INFO_BUFFERING) < codes.indexOf(INFO_STATION_NAME));
        QVERIFY(codes.indexOf(INFO_STATION_NAME) < codes.indexOf(INFO_BITRATE));
        QVERIFY(codes.indexOf(INFO_BITRATE) < codes.indexOf(INFO_PLAYING));
        QVERIFY(codes.indexOf(INFO_PLAYING) < codes.indexOf(INFO_SONG_TITLE));
        // Both labels come from the stream, not from the list: its bit rate in kilobits, and the
        // name "Kalvena MP3" rather than the list's "Ton".
        QCOMPARE(w.form().ui().labBitrate->text(), QStringLiteral("128 kb/s"));
        QCOMPARE(w.form().ui().l_NazwaStacji->text(), QStringLiteral("Kalvena MP3"));
        // A source that has only just connected to icecast may not have set its first title
        // yet: the stream then starts with an empty one.
        QTRY_VERIFY_WITH_TIMEOUT(!w.texts(INFO_SONG_TITLE).last().isEmpty(), 10000);
        const QString first = w.texts(INFO_SONG_TITLE).last();
        QVERIFY2(first.contains(QStringLiteral("zażółć gęślą jaźń")), qPrintable(first));
        // The band joins the stream's station name and the newest title with " <-> ".
        QCOMPARE(w.form().Band().Text(), QStringLiteral("Kalvena MP3 <-> ") + first);
        QVERIFY(w.form().ui().tb_Play->isChecked());
        QVERIFY(!w.form().ui().tb_Stop->isChecked());
        // The next title arrives by itself.
        QTRY_VERIFY_WITH_TIMEOUT(w.texts(INFO_SONG_TITLE).last() != first, 30000);
        // The extra wait adds sound after the second title to the capture before it is stopped and
        // measured.
        QTest::qWait(1500);
        const std::vector<float> sound = capture.stop();
        const test::ToneMeter meter(sound, 2, 44100);
        QVERIFY2(meter.medianShare(1000, 4096) > 0.5, "the 1 kHz tone reached the sink");
    }

    void stopWhileConnectingKeepsSilenceAndStopsText() {
        // The silent path keeps the player connecting long enough for Stop to land mid-connection.
        Window w(listOf({{QStringLiteral("Cisza"), {faults(QStringLiteral("/silent"))}}}));
        w.play(QStringLiteral("Cisza"));
        QTRY_VERIFY(w.codes().contains(INFO_CONNECTING));
        QVERIFY(w.form().Player().isConnecting());
        w.form().ui().tb_Stop->trigger();
        const QString stopText = QStringLiteral(
            "Nie odtwarzam - aby rozpocząć odtwarzanie wybierz stację i kliknij PLAY");
        QCOMPARE(w.form().Band().Text(), stopText);
        // Checking again 1.5 s later shows that nothing arriving after Stop brings connecting or
        // buffering text back.
        QTest::qWait(1500);
        QCOMPARE(w.form().Band().Text(), stopText);
        QVERIFY(!w.codes().contains(INFO_PLAYING));
        QVERIFY(!w.form().ui().tb_Play->isChecked());
        // A stream handle of 0 means that no stream is open.
        QCOMPARE(w.form().Player().currentStream(), audio::StreamHandle(0));
    }

    void offlineTellsTheUserAndReleasesBothButtons() {
        Window w(
            listOf({{QStringLiteral("Daleka"), {QStringLiteral("http://radio.example/stream")}}}));
        // This address gives the no-Internet box and quality text, not the server-failure ones,
        // and both buttons end released.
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
        // Each station lists the dead address first, so playing Zapasowa proves that the second
        // address was tried, and Martwa shows its box only after both addresses fail.
        w.play(QStringLiteral("Zapasowa"));
        QTRY_VERIFY_WITH_TIMEOUT(w.codes().contains(INFO_PLAYING), 30000);
        QCOMPARE(w.form().ui().l_NazwaStacji->text(), QStringLiteral(" Kalvena ICY")); // as sent

        w.play(QStringLiteral("Martwa"));
        QTRY_VERIFY_WITH_TIMEOUT(!w.f.boxes.boxes.isEmpty(), 30000);
        const QString text = w.f.boxes.boxes.last().text;
        QVERIFY2(
            text.startsWith(QStringLiteral("Nie mogę nawiązać połączenia z wybranym serwerem")),
            qPrintable(text));
        // The box text ends with a line feed and the numeric error code in parentheses.
        QVERIFY2(
            QRegularExpression(QStringLiteral("\\n\\(Kod błędu: \\d+\\)$")).match(text).hasMatch(),
            qPrintable(text));
        QCOMPARE(w.form().Band().Text(),
                 QStringLiteral("Brak połączenia z serwerem, nie odtwarzam ..."));
        QVERIFY(!w.form().ui().tb_Play->isChecked());
    }

    // The server cuts the stream off; then it answers 503 once (the window says it reconnects
    // and goes on playing) or 404 for good (the stream ends and the window says it failed).
    void aDroppedStreamReconnectsOrEndsAsAFailure_data() {
        // Each row gives the server's later answer as query text, and whether the stream should
        // come back.
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("comesBack");
        QTest::newRow("comes back after a 503") << QStringLiteral("503&times=1") << true;
        QTest::newRow("404 for good") << QStringLiteral("404") << false;
    }
    void aDroppedStreamReconnectsOrEndsAsAFailure() {
        QFETCH(QString, then);
        QFETCH(bool, comesBack);
        // A fresh key per run gives each run its own path on the fault server.
        const QString key = QUuid::createUuid().toString(QUuid::Id128);
        Window w(listOf(
            {{QStringLiteral("Zrywana"),
              {faults(QStringLiteral("/reconnect/%1?after=40000&then=%2").arg(key, then))}}}));
        w.play(QStringLiteral("Zrywana"));
        QTRY_VERIFY_WITH_TIMEOUT(w.codes().contains(INFO_PLAYING), 20000);
        // The reconnecting status text shows that the cut has happened, before either outcome is
        // checked.
        const auto reconnecting = [&] {
            return w.texts(INFO_SERVER_STATUS).contains(QStringLiteral("Ponowne łączenie…"));
        };
        QTRY_VERIFY_WITH_TIMEOUT(reconnecting(), 20000);
        // On the 503 row a title from a later connection shows, no failure is reported, Play stays
        // pressed and no box opens.
        if (comesBack) {
            QTRY_VERIFY_WITH_TIMEOUT(
                w.texts(INFO_SONG_TITLE).contains(QStringLiteral("Connection 3")), 20000);
            QVERIFY(!w.codes().contains(INFO_CONNECT_FAILED));
            QVERIFY(w.form().ui().tb_Play->isChecked());
            QVERIFY(w.f.boxes.boxes.isEmpty());
            return;
        }
        // On the 404 row exactly one box opens, ending with the HttpStatus code; Play is released
        // and recording is disabled.
        QTRY_VERIFY_WITH_TIMEOUT(w.codes().contains(INFO_CONNECT_FAILED), 20000);
        QVERIFY(!w.form().ui().tb_Play->isChecked());
        QCOMPARE(w.form().Band().Text(),
                 QStringLiteral("Brak połączenia z serwerem, nie odtwarzam ..."));
        QCOMPARE(w.f.boxes.boxes.size(), 1);
        QVERIFY2(w.f.boxes.boxes[0].text.endsWith(
                     QStringLiteral("(Kod błędu: %1)").arg(int(audio::AudioError::HttpStatus))),
                 qPrintable(w.f.boxes.boxes[0].text));
        QVERIFY(!w.form().ui().tb_Rec->isEnabled());
    }

    // The buffering before the sound never waits for what cannot come: a file shorter than the
    // buffer plays and then says it ended; a connection that closes early plays what it
    // brought while the library reconnects; a server that stops sending enough is named.
    void bufferingEndsWhenTheStreamCannotFillIt_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("status");
        QTest::newRow("short complete file")
            << QStringLiteral("/close?after=12000&length=1") << int(INFO_STREAM_ENDED) << QString();
        QTest::newRow("stream closing after 12 KB")
            << QStringLiteral("/close?after=12000") << int(INFO_PLAYING)
            << QStringLiteral("Ponowne łączenie…");
        QTest::newRow("a byte a second after 12 KB")
            << QStringLiteral("/reconnect/%1?after=12000&first=trickle") << int(INFO_PLAYING)
            << QStringLiteral("Serwer przysyła za mało danych");
    }
    void bufferingEndsWhenTheStreamCannotFillIt() {
        QFETCH(QString, path);
        QFETCH(int, outcome);
        QFETCH(QString, status);
        // Rows that hold %1 get a fresh UUID, so runs do not share a path.
        if (path.contains(QStringLiteral("%1")))
            path = path.arg(QUuid::createUuid().toString(QUuid::Id128));
        Window w(listOf({{QStringLiteral("Krótka"), {faults(path)}}}));
        w.play(QStringLiteral("Krótka"));
        // Every row must reach its outcome and must also have played, so the buffering ended with
        // less than a full buffer.
        QTRY_VERIFY_WITH_TIMEOUT(w.codes().contains(outcome), 30000);
        QVERIFY(w.codes().contains(INFO_PLAYING));
        if (!status.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(w.texts(INFO_SERVER_STATUS).contains(status), 30000);
        // Only the short file ends: the band gives the end text and Play is released.
        if (outcome == INFO_STREAM_ENDED) {
            QCOMPARE(w.form().Band().Text(),
                     QStringLiteral("Stacja zakończyła nadawanie - nie odtwarzam"));
            QVERIFY(!w.form().ui().tb_Play->isChecked());
        }
        // No row may count as a failed connection or open a box.
        QVERIFY(!w.codes().contains(INFO_CONNECT_FAILED));
        QVERIFY(w.f.boxes.boxes.isEmpty());
    }

    // Stop closes the station's connection rather than leaving it open and unread.
    void stopClosesTheConnection() {
        Window w(listOf({{QStringLiteral("Ton"), {icecast("ICECAST_MP3")}}}));
        w.play(QStringLiteral("Ton"));
        QTRY_VERIFY_WITH_TIMEOUT(w.codes().contains(INFO_PLAYING), 20000);
        // The port comes from the fixture URL and is the one ownConnectionsTo looks for: exactly
        // one established connection while playing.
        const int port = QUrl(icecast("ICECAST_MP3")).port();
        QCOMPARE(ownConnectionsTo(port), 1);
        w.form().tb_StopClick();
        // Polled for up to 3 s, since the socket may close only after tb_StopClick has returned.
        QTRY_COMPARE_WITH_TIMEOUT(ownConnectionsTo(port), 0, 3000);
    }

    // The failure box names the cause, so a network that is fine is not blamed.
    void aFailedConnectionSaysWhy_data() {
        // Each row gives an address, the AudioError code expected at the end of the box text, and
        // a phrase that must name the cause.
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("cause");
        QTest::newRow("a web page")
            << faults(QStringLiteral("/page.html")) << int(audio::AudioError::NotAudio)
            << QStringLiteral("nie ma strumienia radiowego");
        QTest::newRow("a DASH manifest naming a local file")
            << faults(QStringLiteral("/hostile/dash?secret=/etc/hostname"))
            << int(audio::AudioError::NotAudio) << QStringLiteral("nie ma strumienia radiowego");
        QTest::newRow("404") << faults(QStringLiteral("/status/404"))
                             << int(audio::AudioError::HttpStatus)
                             << QStringLiteral("(odpowiedź: 404 Fault)");
        QTest::newRow("nobody listening") << deadAddress() << int(audio::AudioError::Connect)
                                          << QStringLiteral("nie można połączyć się z serwerem");
    }
    void aFailedConnectionSaysWhy() {
        QFETCH(QString, address);
        QFETCH(int, code);
        QFETCH(QString, cause);
        Window w(listOf({{QStringLiteral("Zła"), {address}}}));
        w.play(QStringLiteral("Zła"));
        QTRY_VERIFY_WITH_TIMEOUT(w.codes().contains(INFO_CONNECT_FAILED), 30000);
        // Comparing the size with 1 also fails if a second box has opened by then.
        QTRY_COMPARE(w.f.boxes.boxes.size(), 1);
        const QString text = w.f.boxes.boxes[0].text;
        // All three parts are checked in one condition, so a failure prints the whole box text.
        QVERIFY2(text.startsWith(QStringLiteral("Nie mogę nawiązać połączenia")) &&
                     text.contains(cause) &&
                     text.endsWith(QStringLiteral("(Kod błędu: %1)").arg(code)),
                 qPrintable(text));
    }

    // Play plays what played last when no station row is chosen: after auto-play and Stop,
    // with a group row current, from the tray's menu, and after a restart.
    void playResumesTheLastStationWhenNoneIsChosen() {
        QByteArray list = listOf({{QStringLiteral("Ton"), {icecast("ICECAST_MP3")}},
                                  {QStringLiteral("Drugi"), {icecast("ICECAST_AAC")}}});
        // The default element names Ton with its MP3 address; with AutoPlay set to 1, this is what
        // plays when the window starts.
        list.replace("</list>", "<default name=\"Ton\"><url>" + icecast("ICECAST_MP3").toUtf8() +
                                    "</url></default></list>");
        Window w(list, {}, {{QStringLiteral("AutoPlay"), 1}});
        QVERIFY(w.settled);
        QTRY_VERIFY_WITH_TIMEOUT(w.codes().contains(INFO_PLAYING), 20000);
        // Stops, leaves no station chosen, starts by the given means, then expects no box, Play
        // pressed, the tray hint naming the expected station, and playback reached.
        const auto resumes = [&w](const QString& station, auto start) {
            w.form().tb_StopClick();
            // A group row as the current row leaves no chosen station, which the next line
            // confirms, so Play can only take the station played last.
            w.chooseGroupRow(QStringLiteral("Test"));
            QVERIFY(!w.form().CurrentStation());
            // Cleared so that the INFO_PLAYING awaited below comes from this start, not from the
            // earlier one.
            w.reports->clear();
            start();
            QVERIFY2(w.f.boxes.boxes.isEmpty(), qPrintable(w.f.boxes.boxes.value(0).text));
            QVERIFY(w.form().ui().tb_Play->isChecked());
            // The hint is checked right after the start call, before any report of the new
            // connection has arrived.
            QCOMPARE(w.form().Tray().Hint(), QStringLiteral("Odtwarzam: ") + station);
            QTRY_VERIFY_WITH_TIMEOUT(w.codes().contains(INFO_PLAYING), 20000);
        };
        resumes(QStringLiteral("Ton"), [&w] {
            // The button is checked before its click handler runs, as a user's click would leave
            // it.
            w.form().ui().tb_Play->setChecked(true);
            w.form().tb_PlayClick();
        });
        resumes(QStringLiteral("Ton"), [&w] { w.form().Wczradio1Click(); });

        // Another station played last, then the program starts again without auto-play.
        w.reports->clear();
        // Drugi now becomes the station played last, different from the list's default.
        w.play(QStringLiteral("Drugi"));
        QTRY_VERIFY_WITH_TIMEOUT(w.codes().contains(INFO_PLAYING), 20000);
        // Restarting with AutoPlay 0 shows that the station played last survives a restart, and
        // that Play does not simply fall back to the default.
        w.restart({{QStringLiteral("AutoPlay"), 0}});
        QVERIFY(w.settled);
        QVERIFY(!w.form().Core().playback().active());
        resumes(QStringLiteral("Drugi"), [&w] { w.form().Wczradio1Click(); });
    }

    // With auto-play the station connects while the window is still being built, and may
    // play before it shows; the window then shows it as if Play had been pressed at its first
    // showing, with the reports of that time in the order they were sent. Without auto-play,
    // or with a list that cannot be read, nothing connects before the window shows.
    void autoPlayConnectsBeforeTheWindowShows_data() {
        QTest::addColumn<bool>("autoPlay");
        QTest::addColumn<bool>("readable");
        QTest::newRow("auto-play") << true << true;
        QTest::newRow("no auto-play") << false << true;
        QTest::newRow("unreadable list") << true << false;
    }
    void autoPlayConnectsBeforeTheWindowShows() {
        QFETCH(bool, autoPlay);
        QFETCH(bool, readable);
        test::FixtureInfo(QStringLiteral("pulse")).exportToEnvironment();
        test::MainWindowFixture f;
        QByteArray list = listOf({{QStringLiteral("Ton"), {icecast("ICECAST_MP3")}}});
        list.replace("</list>", "<default name=\"Ton\"><url>" + icecast("ICECAST_MP3").toUtf8() +
                                    "</url></default></list>");
        // left(40) cuts the XML short, so the list cannot be read.
        f.rememberList(QStringLiteral("lista.isr"), readable ? list : list.left(40));
        test::MainWindowFixture::setInt(QStringLiteral("AutoPlay"), autoPlay ? 1 : 0);
        Tf_MainForm& form = f.create();
        // The spy is made after create() but before the first showing.
        QSignalSpy reports(&form.Reports(), &PlayerReportChannel::received);
        // Without auto-play, or with an unreadable list, the player stays Stopped. A box appears
        // only for the unreadable list, so whether boxes is empty equals readable.
        if (!autoPlay || !readable) {
            QCOMPARE(form.Core().playback().state(), PlaybackController::State::Stopped);
            QVERIFY(f.showAndSettle());
            QCOMPARE(f.boxes.boxes.isEmpty(), readable);
            return;
        }
        // Already connecting when create() returns, before the window is shown.
        QCOMPARE(form.Core().playback().state(), PlaybackController::State::Connecting);
        QTRY_VERIFY_WITH_TIMEOUT(form.Core().playback().player().isPlaying(), 20000);
        QCOMPARE(reports.count(), 0); // the window is not there to see them yet

        QVERIFY(f.showAndSettle());
        QTRY_VERIFY_WITH_TIMEOUT(
            form.Core().playback().state() == PlaybackController::State::Playing, 10000);
        // Reports received after the showing, in arrival order.
        QList<int> codes;
        for (const QList<QVariant>& r : reports)
            codes << r[0].value<PlayerReport>().code;
        // In the order sent: connecting, buffering, then playing.
        QCOMPARE(codes.value(0), int(INFO_CONNECTING));
        QVERIFY(codes.contains(INFO_BUFFERING));
        QVERIFY(codes.contains(INFO_PLAYING));
        // lastIndexOf: every buffering report must come before the first playing one.
        QVERIFY(codes.lastIndexOf(INFO_BUFFERING) < codes.indexOf(INFO_PLAYING));
        const auto& ui = form.ui();
        QVERIFY(ui.tb_Play->isChecked());
        QVERIFY(!ui.tb_Stop->isChecked());
        QCOMPARE(form.Tray().Hint().section(u'\n', 0, 0), QStringLiteral("Odtwarzam: Ton"));
        QVERIFY(ui.tb_Rec->isEnabled());
        // A null first recent entry compares as an empty string, so the check fails instead of
        // dereferencing null.
        QCOMPARE(form.Core().stations().Recent().value(0)
                     ? form.Core().stations().Recent().value(0)->Name()
                     : QString(),
                 QStringLiteral("Ton"));
        QVERIFY2(f.boxes.boxes.isEmpty(), qPrintable(f.boxes.boxes.value(0).text));
    }

    // A station that sends no titles (HLS, an Ogg file) shows its name once it plays, not
    // "connecting" or "buffering", and the quality row the bit rate its stream or codec tells
    // (an Opus stream tells none: Ogg Opus headers carry no bit rate).
    void aStationWithoutTitlesShowsThatItPlays_data() {
        // Rows whose bit rate is unknown stop after the band and title checks.
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("bitRateKnown");
        QTest::newRow("HLS") << QStringLiteral("/media/hls/index.m3u8") << true;
        QTest::newRow("Ogg Opus") << QStringLiteral("/media/tone700.opus") << false;
        QTest::newRow("MP3 without headers") << QStringLiteral("/midframe.mp3") << true;
    }
    void aStationWithoutTitlesShowsThatItPlays() {
        QFETCH(QString, path);
        QFETCH(bool, bitRateKnown);
        Window w(listOf({{QStringLiteral("Bez tytułów"), {faults(path)}}}));
        w.play(QStringLiteral("Bez tytułów"));
        QTRY_VERIFY_WITH_TIMEOUT(w.codes().contains(INFO_PLAYING), 20000);
        // Polled, since the band text may still change after INFO_PLAYING has been counted.
        QTRY_COMPARE(w.form().Band().Text(), QStringLiteral("Bez tytułów"));
        QVERIFY(!w.codes().contains(INFO_SONG_TITLE));
        if (!bitRateKnown)
            return;
        // Checked only for rows whose stream or codec gives a bit rate.
        QCOMPARE(w.form().ui().l_StatysLaczenia->text(), QStringLiteral("Jakość:"));
        QVERIFY2(w.form().ui().labBitrate->text().endsWith(QStringLiteral(" kb/s")),
                 qPrintable(w.form().ui().labBitrate->text()));
    }

    // An HLS station that names its songs in timed ID3: the song shows as an ICY title would.
    void anHlsStationShowsItsSongs() {
        Window w(listOf({{QStringLiteral("HLS z tytułami"),
                          {faults(QStringLiteral("/media/hls-id3/index.m3u8"))}}}));
        w.play(QStringLiteral("HLS z tytułami"));
        // The second song is awaited and then the first must be there too, so both timed tags
        // became titles.
        QTRY_VERIFY_WITH_TIMEOUT(
            w.texts(INFO_SONG_TITLE).contains(QStringLiteral("Zespół Łódź - Druga piosenka")),
            20000);
        QVERIFY(
            w.texts(INFO_SONG_TITLE).contains(QStringLiteral("Zespół Łódź - Pierwsza piosenka")));
    }

    // The output gone: the strip says so and nothing is released, the stream stays; back,
    // the strip shows the station and its song again. (A stream without titles of its own.)
    void aLostOutputShowsInTheStripAndReleasesNothing() {
        Window w(
            listOf({{QStringLiteral("Bez tytułów"), {faults(QStringLiteral("/midframe.mp3"))}}}));
        w.play(QStringLiteral("Bez tytułów"));
        QTRY_VERIFY_WITH_TIMEOUT(w.codes().contains(INFO_PLAYING), 20000);
        Tf_MainForm& form = w.form();
        // The current connection and stream are kept so that hand-sent reports are accepted as
        // this connection's, and the stream can be compared after the failure.
        const std::uint64_t connection = form.Player().currentConnection();
        const audio::StreamHandle stream = form.Player().currentStream();
        const auto report = [&](int code, qint64 number, const QString& text = {}) {
            form.Reports().sender()->send(PlayerReport{connection, code, number, text});
            QTest::qWait(50);
        };
        report(INFO_SONG_TITLE, 0, QStringLiteral("Piosenka"));
        // Whether recording was possible is noted before the failure, so the check can show that
        // the failure leaves it unchanged.
        const bool recordable = form.ui().tb_Rec->isEnabled();

        // The error code goes in the number field; the report's text stays empty.
        report(INFO_OUTPUT_FAILED, qint64(audio::AudioError::Device));
        QCOMPARE(form.Band().Text(),
                 QStringLiteral("Utracono urządzenie audio - odtwarzanie wstrzymane"));
        QVERIFY(form.ui().tb_Play->isChecked());
        QVERIFY(!form.ui().tb_Stop->isChecked());
        QCOMPARE(form.ui().tb_Rec->isEnabled(), recordable);
        QCOMPARE(form.ui().l_NazwaPiosenki->text(), QStringLiteral("Piosenka"));
        // The same stream handle before and after: nothing was closed or reopened.
        QCOMPARE(form.Player().currentStream(), stream);
        QVERIFY(form.Player().isPlaying());
        QVERIFY(w.f.boxes.boxes.isEmpty());

        // The stream names no station: the strip takes the list's name, as when it buffered.
        QVERIFY(form.ui().l_NazwaStacji->text().isEmpty());
        // The restore report carries the list's station name as its text, used here because the
        // stream named none.
        report(INFO_OUTPUT_RESTORED, 0, QStringLiteral("Bez tytułów"));
        QCOMPARE(form.Band().Text(), QStringLiteral("Bez tytułów <-> Piosenka"));
        QCOMPARE(form.Player().currentStream(), stream);
        // One that does is shown by its own name.
        report(INFO_OUTPUT_FAILED, qint64(audio::AudioError::Device));
        // A station name reported while the output is down is still taken, and the restore uses it
        // instead of the report's text.
        report(INFO_STATION_NAME, 0, QStringLiteral("Radio Nazwane"));
        report(INFO_OUTPUT_RESTORED, 0, QStringLiteral("Bez tytułów"));
        QCOMPARE(form.Band().Text(), QStringLiteral("Radio Nazwane <-> Piosenka"));
    }

    void windows1250AndUtf8TitlesShowTheSameLetters() {
        Window w(listOf(
            {{QStringLiteral("CP"), {faults(QStringLiteral("/icy-cp1250.mp3?metaint=4096"))}}}));
        w.play(QStringLiteral("CP"));
        QTRY_VERIFY_WITH_TIMEOUT(!w.texts(INFO_SONG_TITLE).isEmpty(), 30000);
        // The first title must begin with the same Polish letters a UTF-8 title gives.
        QVERIFY2(w.texts(INFO_SONG_TITLE).first().startsWith(QStringLiteral("Zażółć gęślą jaźń")),
                 qPrintable(w.texts(INFO_SONG_TITLE).first()));
    }

    void bitRateTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Worked through: "128000" is read as bits a second and shown as 128; "128" is already
        // kilobits; " 96" is trimmed to 96; a WMA author or an empty text shows "(brak danych)".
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
        // Port 9 on this machine only fills the list; nothing is played.
        Window w(listOf({{QStringLiteral("A"), {QStringLiteral("http://127.0.0.1:9/")}}}));
        w.form().ui().tmr_Render->stop(); // while nothing plays it would empty the labels
        // Sent as connection 0 while nothing plays.
        w.inject(INFO_BITRATE, text);
        QCOMPARE(w.form().ui().labBitrate->text(), shown);
        QCOMPARE(w.form().ui().l_StatysLaczenia->text(), QStringLiteral("Jakość:"));
    }

    void reportsOfAStoppedConnectionChangeNothing() {
        Window w(listOf({{QStringLiteral("Ton"), {icecast("ICECAST_MP3")}}}));
        w.play(QStringLiteral("Ton"));
        QTRY_VERIFY_WITH_TIMEOUT(w.codes().contains(INFO_PLAYING), 20000);
        // The number of the connection that Stop is about to end.
        const std::uint64_t old = w.form().Player().currentConnection();
        w.form().ui().tb_Stop->trigger();
        // Sent after Stop with that old number; the window must drop it, leaving the song label
        // and band untouched.
        w.form().Reports().sender()->send(
            PlayerReport{old, INFO_SONG_TITLE, 0, QStringLiteral("Spóźniony")});
        QTest::qWait(50);
        QVERIFY(w.form().ui().l_NazwaPiosenki->text().isEmpty());
        QVERIFY(!w.form().Band().Text().contains(QStringLiteral("Spóźniony")));
    }

    void choosingAnotherStationWhileConnectingReplacesTheConnection() {
        // Cisza stays connecting, so the second double-click replaces a connection in progress.
        Window w(listOf({{QStringLiteral("Cisza"), {faults(QStringLiteral("/silent"))}},
                         {QStringLiteral("Ton"), {icecast("ICECAST_MP3")}}}));
        w.play(QStringLiteral("Cisza"));
        QTRY_VERIFY(w.form().Player().isConnecting());
        w.play(QStringLiteral("Ton"));
        QTRY_VERIFY_WITH_TIMEOUT(w.codes().contains(INFO_PLAYING), 20000);
        // The label shows Ton's stream name, so the first connection's reports did not take over.
        QCOMPARE(w.form().ui().l_NazwaStacji->text(), QStringLiteral("Kalvena MP3"));
        // 33 is also what unmuting a stored zero restores below; switching stations left the
        // stored volume alone.
        QCOMPARE(w.form().Core().settings().Volume(), 33);
    }

    void muteAndVolume() {
        Window w(listOf({{QStringLiteral("Ton"), {icecast("ICECAST_MP3")}}}));
        auto& ui = w.form().ui();
        ui.sb_Glos->setValue(50);
        ui.tb_Mute->trigger();
        // Mute sets the slider to 0 and remembers 50, which unmuting restores.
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
        // Muted at 40: the new stream's engine volume is 0.40, that is 40 of 100, while the slider
        // stays at 0 with Mute pressed.
        ui.tb_Mute->trigger();
        w.play(QStringLiteral("Ton"));
        QTRY_VERIFY_WITH_TIMEOUT(w.codes().contains(INFO_PLAYING), 20000);
        const auto volume = w.form().Core().engine().volume(w.form().Player().currentStream());
        QVERIFY(volume.has_value());
        QVERIFY(qAbs(*volume - 0.40f) < 0.01f);
        QCOMPARE(ui.sb_Glos->value(), 0);
        QVERIFY(ui.tb_Mute->isChecked());
    }

    void aStoredVolumeOfZeroStartsMuted() {
        test::MainWindowFixture f;
        // Volume 0 is stored before create(): the window starts muted, and unmuting gives 33
        // rather than 0.
        test::MainWindowFixture::setInt(QStringLiteral("Volume"), 0);
        f.create();
        auto& ui = f.form->ui();
        QCOMPARE(ui.sb_Glos->value(), 0);
        QVERIFY(ui.tb_Mute->isChecked());
        ui.tb_Mute->trigger();
        QCOMPARE(ui.sb_Glos->value(), 33);
    }

    // Some 20 000 titles a second reach the library; the window gets the newest at most 25
    // times a second, and still follows them.
    void aTitleFloodReachesTheWindowAtItsOwnPace() {
        Window w(listOf({{QStringLiteral("Powódź"), {faults(QStringLiteral("/flood.mp3"))}}}));
        w.play(QStringLiteral("Powódź"));
        QTRY_VERIFY_WITH_TIMEOUT(w.codes().contains(INFO_PLAYING), 20000);
        // Cleared once playing has started, so the count covers only the 3 s wait.
        w.reports->clear();
        QTest::qWait(3000);
        const qsizetype titles = w.texts(INFO_SONG_TITLE).size();
        // At least 10 shows that titles still arrive; the ceiling is three seconds of drains plus
        // 5 of slack, which is 3 * 25 + 5 = 80 if kDrainsPerSecond is 25.
        QVERIFY2(titles >= 10 && titles <= 3 * PlayerReportChannel::kDrainsPerSecond + 5,
                 qPrintable(QString::number(titles)));
        // The label shows a flood title, so the newest coalesced title is displayed.
        QVERIFY(w.form().ui().l_NazwaPiosenki->text().startsWith(QStringLiteral("Flood ")));
    }

    // A station sending thousands of titles a second: the program's memory stays where it
    // was, and it still ends promptly when the session ends.
    void aTitleFloodNeitherGrowsTheProgramNorDelaysItsEnd() {
        // Runs the program built at KALVENA_PROGRAM as its own process, in a test home with a list
        // whose default is the flood station.
        test::TestEnvironment env;
        test::FixtureInfo(QStringLiteral("pulse")).exportToEnvironment();
        const QString flood = faults(QStringLiteral("/flood.mp3?metaint=1"));
        QByteArray list = listOf({{QStringLiteral("Powódź"), {flood}}});
        list.replace("</list>",
                     "<default name=\"Powódź\"><url>" + flood.toUtf8() + "</url></default></list>");
        const QString path = env.home() + QStringLiteral("/lista.isr");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(list);
        file.close();
        // The settings written for the launched program: its path, the list path and AutoPlay 1,
        // so that it plays without a click.
        test::MainWindowFixture::setString(QStringLiteral("Path"),
                                           qEnvironmentVariable("KALVENA_PROGRAM"));
        test::MainWindowFixture::setString(QStringLiteral("DefStatLst"), path);
        test::MainWindowFixture::setInt(QStringLiteral("AutoPlay"), 1);
        QProcess program;
        QProcessEnvironment processEnv = env.processEnvironment();
        // AddressSanitizer holds freed memory back (256 MB by default): that is not growth.
        processEnv.insert(QStringLiteral("ASAN_OPTIONS"),
                          qEnvironmentVariable("ASAN_OPTIONS") +
                              QStringLiteral(":quarantine_size_mb=4"));
        program.setProcessEnvironment(processEnv);
        program.start(qEnvironmentVariable("KALVENA_PROGRAM"), {});
        QVERIFY(program.waitForStarted());
        const qint64 pid = program.processId();
        QTest::qWait(8000); // playing, the titles pouring in
        // RSS is sampled after the 8 s start-up and again 20 s later; growth must stay under 20
        // MiB, that is 20 * 1024 KiB.
        const qint64 rssBefore = processKiB(pid, "VmRSS:");
        const double cpuBefore = processCpuSeconds(pid);
        QTest::qWait(20000);
        const qint64 rssAfter = processKiB(pid, "VmRSS:");
        // CPU time spent between the two samples only; it is printed, not asserted.
        const double cpu = processCpuSeconds(pid) - cpuBefore;
        QCOMPARE(program.state(), QProcess::Running);
        QVERIFY2(rssBefore > 0 && rssAfter - rssBefore < 20 * 1024,
                 qPrintable(QStringLiteral("%1 -> %2 KiB").arg(rssBefore).arg(rssAfter)));
        // What it costs is a figure, not a verdict (sanitizers multiply it): the window that
        // handled every title took 4.3 s here, the coalescing one 0.6 s (docs/benchmarks.md).
        qInfo("%.2f s of CPU in 20 s of the flood", cpu);
        // terminate() asks the program to close; it must finish within 2 s and exit normally.
        program.terminate();
        QVERIFY2(program.waitForFinished(2000), "ended within 2 s of the close request");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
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
        // The file is written again, with a default element naming Cisza, so auto-play connects to
        // the silent path at start.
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
        // Terminated while still connecting to the silent path.
        program.terminate();
        QVERIFY2(program.waitForFinished(2000), "ended within 2 s of the close request");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        // Exit code 0 as well as a normal exit: closing mid-connection is not treated as an error.
        QCOMPARE(program.exitCode(), 0);
    }
};

// Builds the test runner's main function for this class.
QTEST_MAIN(TestPlayback)
#include "test_playback.moc"
