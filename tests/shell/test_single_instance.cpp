/*
 * These tests start separate copies of a probe program, whose path comes from INSTANCE_PROBE, and
 * take the first line each copy prints as its verdict on whether it may run. Copy wraps one
 * QProcess: the constructor starts it, verdict and nextLine read its output line by line, quit and
 * killHard end it in two different ways, and the destructor kills whatever is still running.
 * setLimit stores the allowed number of copies in the settings, so a test must call it before
 * starting the copies it should govern. Each test builds its own TestEnvironment and hands its
 * process environment to every copy, so all copies in one test share the same settings.
 */
#include "TestEnvironment.h"
#include "settings/U_WspolneFunkcje.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <memory>
#include <signal.h>
#include <vector>

using namespace kalvena;

namespace {

// Every wait in this file uses this bound: reading a line, or waiting for a copy to finish. A hung
// copy fails the test after 30 seconds instead of blocking it.
constexpr int kWaitMs = 30000;

class Copy {
public:
    // Starts the copy with no arguments and does not wait for it; the first read is what waits.
    Copy(const QString& program, const QProcessEnvironment& env) {
        process_.setProcessEnvironment(env);
        process_.start(program, {});
    }
    // Kills any copy still running, so a test that stops early on a failed check leaves no copies
    // running into the next test.
    ~Copy() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(kWaitMs);
        }
    }
    // The first line the copy prints: admitted, refused or failed.
    QByteArray verdict() { return nextLine(); }
    // Waits until a whole line is buffered, allowing up to kWaitMs for each arrival of data. If
    // nothing comes, it returns "(no answer)", which matches no expected verdict, so the check
    // fails and shows that text.
    QByteArray nextLine() {
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(kWaitMs))
                return "(no answer)";
        }
        return process_.readLine().trimmed();
    }
    // True only when the copy exits by itself within the wait and its exit code is 0.
    bool endsOnItsOwn() { return process_.waitForFinished(kWaitMs) && process_.exitCode() == 0; }
    // Asks the copy on its standard input to end by itself, unlike killHard.
    void quit() {
        process_.write("quit\n");
        process_.waitForFinished(kWaitMs);
    }
    // SIGKILL cannot be caught, so the copy gets no chance to do anything before it dies; the
    // tests use this to check that its place is freed anyway.
    void killHard() {
        ::kill(pid_t(process_.processId()), SIGKILL);
        process_.waitForFinished(kWaitMs);
    }

private:
    QProcess process_;
};

// Stored under the name "RunOnlyOnece"; copies started before this call are not covered by the new
// value.
void setLimit(int limit) {
    RegWriteInt(HKEY_CURRENT_USER, kSettingsKey, QStringLiteral("RunOnlyOnece"), limit);
}

// Empty when INSTANCE_PROBE is unset.
QString probe() {
    return qEnvironmentVariable("INSTANCE_PROBE");
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    // No setLimit here, so no limit is stored: the second copy is refused and ends with code 0,
    // and the first copy then reports that it was raised.
    void noLimitStoredRefusesTheSecondAndRaisesTheFirst() {
        test::TestEnvironment env;
        Copy first(probe(), env.processEnvironment());
        QCOMPARE(first.verdict(), QByteArray("admitted"));
        Copy second(probe(), env.processEnvironment());
        QCOMPARE(second.verdict(), QByteArray("refused"));
        QVERIFY(second.endsOnItsOwn());
        QCOMPARE(first.nextLine(), QByteArray("raised minimized=0 visible=1"));
        // reading the limit created the settings key on a fresh system
        QVERIFY(QFile::exists(env.registryFile()));
    }

    // Each row gives the limit, how many copies to start and how many should be admitted. For
    // example, with a limit of 2 and three starts, the first two are admitted and the third is
    // refused, so 2 are admitted. A limit of 0 or below still admits the first copy.
    void limitDecidesHowManyRun_data() {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("starts");
        QTest::addColumn<int>("admitted");
        QTest::newRow("100 lets three run") << 100 << 3 << 3;
        QTest::newRow("1 lets one run") << 1 << 3 << 1;
        QTest::newRow("0 still lets the first run") << 0 << 2 << 1;
        QTest::newRow("negative still lets the first run") << -5 << 2 << 1;
        QTest::newRow("2 lets two run") << 2 << 3 << 2;
    }
    void limitDecidesHowManyRun() {
        QFETCH(int, limit);
        QFETCH(int, starts);
        QFETCH(int, admitted);
        test::TestEnvironment env;
        setLimit(limit);
        std::vector<std::unique_ptr<Copy>> copies;
        int running = 0;
        // The copies stay in the vector, so admitted ones keep running while later ones start; all
        // of them die when the vector is destroyed.
        for (int i = 0; i < starts; ++i) {
            copies.push_back(std::make_unique<Copy>(probe(), env.processEnvironment()));
            const QByteArray verdict = copies.back()->verdict();
            // Any other line, such as "(no answer)", fails the row and shows that line.
            QVERIFY2(verdict == "admitted" || verdict == "refused", verdict.constData());
            // The comparison yields a bool, which adds 1 for each admitted copy.
            running += verdict == "admitted";
        }
        QCOMPARE(running, admitted);
    }

    // Both folders hold a file of the same name, and the second folder's path contains a space.
    // With no limit stored, each folder admits one copy: the first copy in one folder does not
    // count against the other, but a third copy in the second folder is refused.
    void copiesInTwoFoldersDoNotLimitEachOther() {
        test::TestEnvironment env;
        const QString a = env.root() + QStringLiteral("/a/kalvena");
        const QString b = env.root() + QStringLiteral("/b b/kalvena");
        QVERIFY(QDir().mkpath(QFileInfo(a).absolutePath()));
        QVERIFY(QDir().mkpath(QFileInfo(b).absolutePath()));
        QVERIFY(QFile::copy(probe(), a));
        QVERIFY(QFile::copy(probe(), b));
        Copy first(a, env.processEnvironment());
        Copy second(b, env.processEnvironment());
        QCOMPARE(first.verdict(), QByteArray("admitted"));
        QCOMPARE(second.verdict(), QByteArray("admitted"));
        Copy third(b, env.processEnvironment());
        QCOMPARE(third.verdict(), QByteArray("refused"));
    }

    // The place held by a copy that died from SIGKILL is free for the next copy.
    void aKilledCopyNeverKeepsItsPlace() {
        test::TestEnvironment env;
        auto only = std::make_unique<Copy>(probe(), env.processEnvironment());
        QCOMPARE(only->verdict(), QByteArray("admitted"));
        only->killHard();
        Copy next(probe(), env.processEnvironment());
        QCOMPARE(next.verdict(), QByteArray("admitted"));
    }

    // After a copy ends through quit, the next copy is admitted again.
    void aCopyThatEndsGivesItsPlaceBack() {
        test::TestEnvironment env;
        Copy first(probe(), env.processEnvironment());
        QCOMPARE(first.verdict(), QByteArray("admitted"));
        first.quit();
        Copy next(probe(), env.processEnvironment());
        QCOMPARE(next.verdict(), QByteArray("admitted"));
    }

    // Under a limit of 100 both copies are admitted; the newer one is then killed and the limit
    // lowered to 1. The refused copy must raise the older copy, which is the one still alive, even
    // though the newer one was admitted last.
    void refusedStartRaisesAnotherLiveCopyWhenTheLastAdmittedHasEnded() {
        test::TestEnvironment env;
        setLimit(100);
        Copy older(probe(), env.processEnvironment());
        QCOMPARE(older.verdict(), QByteArray("admitted"));
        auto newer = std::make_unique<Copy>(probe(), env.processEnvironment());
        QCOMPARE(newer->verdict(), QByteArray("admitted"));
        newer->killHard();
        setLimit(1);
        Copy refused(probe(), env.processEnvironment());
        QCOMPARE(refused.verdict(), QByteArray("refused"));
        QCOMPARE(older.nextLine(), QByteArray("raised minimized=0 visible=1"));
    }

    // Every copy gets PROBE_START_SIGNAL, naming a file that does not exist yet, and all twenty
    // are started before that file is created.
    void twentyCopiesAtOnceUnderLimitOneAdmitExactlyOne() {
        test::TestEnvironment env;
        setLimit(1);
        const QString startSignal = env.root() + QStringLiteral("/go");
        QProcessEnvironment processEnv = env.processEnvironment();
        processEnv.insert(QStringLiteral("PROBE_START_SIGNAL"), startSignal);
        std::vector<std::unique_ptr<Copy>> copies;
        for (int i = 0; i < 20; ++i)
            copies.push_back(std::make_unique<Copy>(probe(), processEnv));
        // A fixed pause, not a handshake: a copy that is slower than 1.5 seconds reaches the gate
        // after it opens.
        QTest::qWait(1500); // let every copy reach the gate
        QFile go(startSignal);
        // Opening the file for writing creates it empty, which opens the gate for all twenty
        // copies at once.
        QVERIFY(go.open(QIODevice::WriteOnly));
        go.close();
        int admitted = 0, refused = 0;
        for (auto& copy : copies) {
            const QByteArray verdict = copy->verdict();
            admitted += verdict == "admitted";
            refused += verdict == "refused";
        }
        // Exactly one copy is admitted and the other nineteen are refused, so no copy answered
        // anything else.
        QCOMPARE(admitted, 1);
        QCOMPARE(refused, 19);
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
