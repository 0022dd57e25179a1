// The command-line player as a user runs it: what it prints for a stream, a reconnection and
// a failure, and a recording completed when it is stopped by a signal.
#include "AudioTestSupport.h"
#include "FixtureInfo.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <algorithm>
#include <csignal>

using kalvena::test::FixtureInfo;
using kalvena::test::inspectMp3;

class TestKalvenaStream : public QObject {
    Q_OBJECT

    FixtureInfo faults_{QStringLiteral("faults")};
    QTemporaryDir dir_;

    QString url(const QString& path) const { return faults_.value("FAULT_URL") + path; }

    static void start(QProcess& player, const QStringList& arguments) {
        player.setProgram(QStringLiteral(KALVENA_STREAM));
        player.setArguments(arguments);
        player.start();
    }
    // Waits until the player has printed a line matching `line`; everything printed so far.
    static bool waitForLine(QProcess& player, QString& printed, const QString& line,
                            int timeoutMs) {
        return QTest::qWaitFor(
            [&] {
                printed += QString::fromUtf8(player.readAllStandardOutput());
                return printed.split('\n').contains(line);
            },
            timeoutMs);
    }

private slots:
    void initTestCase() {
        QVERIFY2(faults_.isValid(), qPrintable(faults_.error()));
        QVERIFY(dir_.isValid());
    }

    // Status line, ICY headers and each title as it comes; SIGTERM completes the recording.
    void titlesAndRecording() {
        const QString file = dir_.filePath(QStringLiteral("nagranie „próbne”.mp3"));
        QProcess player;
        start(player, {url("/icy.mp3?metaint=4096"), "--null", "--record", file});
        QString out;
        QVERIFY(waitForLine(player, out, "title: StreamTitle='ICY title 5';StreamUrl='';", 20000));
        ::kill(pid_t(player.processId()), SIGTERM);
        QVERIFY(player.waitForFinished(15000));
        out += QString::fromUtf8(player.readAllStandardOutput());
        QCOMPARE(player.exitStatus(), QProcess::NormalExit);
        QCOMPARE(player.exitCode(), 0);
        const QStringList lines = out.split('\n');
        QCOMPARE(lines.first(), QStringLiteral("status: ICY 200 OK"));
        QVERIFY(lines.contains("icy: icy-name: Kalvena ICY"));
        QVERIFY(lines.contains("icy: icy-br: 128"));
        // Titles that come faster than they can be told may be skipped, never reordered.
        QList<int> numbers;
        const QRegularExpression title(QStringLiteral("^title: StreamTitle='ICY title (\\d+)';"));
        for (const QString& line : lines) {
            if (const auto m = title.match(line); m.hasMatch())
                numbers << m.captured(1).toInt();
        }
        QVERIFY(numbers.contains(5));
        QVERIFY2(std::is_sorted(numbers.begin(), numbers.end()) &&
                     std::adjacent_find(numbers.begin(), numbers.end()) == numbers.end(),
                 qPrintable(out.left(600)));
        QVERIFY(lines.contains("stopped by signal 15"));
        QVERIFY2(
            lines.filter(QRegularExpression("^recorded: \\d+ frames, 0 dropped, ok$")).size() == 1,
            qPrintable(out.right(300)));
        const auto mp3 = inspectMp3(file);
        QVERIFY2(mp3.error.isEmpty() && mp3.decodeErrors.isEmpty(), qPrintable(mp3.error));
        QVERIFY(mp3.infoFrames > 0);
    }

    void reconnection() {
        QProcess player;
        start(player,
              {url("/reconnect/" + QUuid::createUuid().toString(QUuid::Id128) + "?after=40000"),
               "--null", "--seconds", "30"});
        QString out;
        QVERIFY(waitForLine(player, out, "title: StreamTitle='Connection 2';", 20000));
        player.kill();
        player.waitForFinished(5000);
        const QStringList lines = out.split('\n');
        const auto again = lines.indexOf(QStringLiteral("status: Ponowne łączenie…"));
        QVERIFY2(again > 0, qPrintable(out));
        QCOMPARE(lines.value(again + 1), QStringLiteral("status: ICY 200 OK"));
    }

    void endsAndFails_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        QTest::newRow("a file plays to its end")
            << QStringList{"/media/tone1k.mp3", "--null"} << 0 << "ended";
        QTest::newRow("404") << QStringList{"/status/404", "--null"} << 1
                             << "open failed: error 10 (http-status)";
        QTest::newRow("recording into a missing folder")
            << QStringList{"/media/tone1k.mp3", "--null", "--record", "/nonexistent/x.mp3"} << 1
            << "recording failed: error 21 (file)";
        QTest::newRow("no address") << QStringList{"--null"} << 2 << "usage:";
    }

    void endsAndFails() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        if (arguments.first().startsWith('/'))
            arguments.first() = url(arguments.first());
        QProcess player;
        start(player, arguments);
        QVERIFY(player.waitForFinished(30000));
        const QString out =
            QString::fromUtf8(player.readAllStandardOutput() + player.readAllStandardError());
        QCOMPARE(player.exitStatus(), QProcess::NormalExit);
        QCOMPARE(player.exitCode(), exitCode);
        QVERIFY2(out.contains(says), qPrintable(out));
    }
};

QTEST_GUILESS_MAIN(TestKalvenaStream)
#include "test_kalvena_stream.moc"
