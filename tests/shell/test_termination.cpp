// The real program ended by SIGTERM or SIGHUP in each state it can be in: a message box open
// while it starts (before its event loop runs), waiting for a sound device, running, and a box
// opened while it closes.
// The sound goes to SDL's own dummy device, or to a file in a missing folder where the test
// wants no sound device.
#include "TestEnvironment.h"
#include "platform/ActivationChannel.h"
#include "platform/InstanceGuard.h"
#include "platform/RegistryStore.h"
#include "settings/U_WspolneFunkcje.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <csignal>

using namespace kalvena;

namespace {

constexpr int kWaitMs = 60000;
// A time-out, not a speed: the program ends in tens of milliseconds, or a second after an
// orderly close that cannot finish.
constexpr int kEndMs = 10000;

QString program() {
    return qEnvironmentVariable("KALVENA_PROGRAM");
}

const QByteArray kList = "<list><group description=\"G\"><station def_url=\"http://127.0.0.1:9/\" "
                         "name=\"A\"><url>http://127.0.0.1:9/</url></station></group></list>";

// WaitingForSound: no sound device yet; the window is up and looks for one in the background.
enum class State { FirstRunBox, WaitingForSound, FirstShowingBox, Running, BoxWhileClosing };

class Program {
public:
    Program(const test::TestEnvironment& env, const QStringList& arguments, bool soundDevice) {
        QProcessEnvironment processEnv = env.processEnvironment();
        if (soundDevice) {
            processEnv.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
        } else {
            processEnv.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("disk"));
            processEnv.insert(QStringLiteral("SDL_DISKAUDIOFILE"),
                              env.root() + QStringLiteral("/missing/sound.raw"));
        }
        process_.setProcessEnvironment(processEnv);
        process_.start(program(), arguments);
    }
    ~Program() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(kWaitMs);
        }
    }
    // Waits for the log line the program writes as a box opens.
    bool waitForBox(const QByteArray& caption) {
        const QByteArray line = "kalvena: box \"" + caption + "\"";
        QElapsedTimer timer;
        timer.start();
        while (!log_.contains(line)) {
            if (timer.hasExpired(kWaitMs) || process_.state() == QProcess::NotRunning)
                return false;
            process_.waitForReadyRead(100);
            log_ += process_.readAllStandardError();
        }
        return true;
    }
    // Waits until the program's event loop answers a request to come forward.
    bool waitForEventLoop() {
        const QString socket = InstanceGuard(program()).folder() + u'/' +
                               QString::number(process_.processId()) + QStringLiteral(".sock");
        QElapsedTimer timer;
        timer.start();
        while (!requestActivation(socket, 1000)) {
            if (timer.hasExpired(kWaitMs) || process_.state() == QProcess::NotRunning)
                return false;
        }
        return true;
    }
    // False when the program is not running: a pid of 0 would signal the test's own group.
    bool signal(int number) {
        const qint64 pid = process_.processId();
        if (pid <= 0)
            return false;
        ::kill(pid_t(pid), number);
        timer_.start();
        return true;
    }
    bool waitForEnd() {
        const bool ended = process_.waitForFinished(kEndMs);
        log_ += process_.readAllStandardError();
        qInfo("ended %lld ms after the signal", static_cast<long long>(timer_.elapsed()));
        return ended;
    }
    QProcess& process() { return process_; }
    const QByteArray& log() const { return log_; }

private:
    QProcess process_;
    QByteArray log_;
    QElapsedTimer timer_;
};

void setString(const QString& name, const QString& value) {
    RegWriteString(HKEY_CURRENT_USER, kSettingsKey, name, value);
}

void setInt(const QString& name, int value) {
    RegWriteInt(HKEY_CURRENT_USER, kSettingsKey, name, value);
}

// Settings writes fail from now on: the lock file's name is taken by a folder.
bool breakTheSettingsStore() {
    const QString lock = RegistryStore::userFilePath() + QStringLiteral(".lock");
    QFile::remove(lock);
    return QDir().mkpath(lock);
}

} // namespace

Q_DECLARE_METATYPE(State)

class TestTermination : public QObject {
    Q_OBJECT
private slots:
    void endsInEveryState_data() {
        QTest::addColumn<State>("state");
        QTest::addColumn<int>("signal");
        for (const auto& [name, number] : {std::pair{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}}) {
            QTest::addRow("first run's warning box, %s", name) << State::FirstRunBox << number;
            QTest::addRow("waiting for a sound device, %s", name)
                << State::WaitingForSound << number;
            QTest::addRow("first showing's error box, sound open, %s", name)
                << State::FirstShowingBox << number;
            QTest::addRow("running, %s", name) << State::Running << number;
            QTest::addRow("error box while closing, %s", name) << State::BoxWhileClosing << number;
        }
    }
    void endsInEveryState() {
        QFETCH(State, state);
        QFETCH(int, signal);
        QVERIFY2(QFile::exists(program()), "KALVENA_PROGRAM names no program");
        test::TestEnvironment env;
        const QString list = env.home() + QStringLiteral("/lista.isr");
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(kList) == kList.size());
        file.close();
        if (state != State::FirstRunBox) {
            setString(QStringLiteral("Path"), program());
            // The first showing waits for the window to be shown, after the window is made.
            setInt(QStringLiteral("MinimizeToTry"), 0);
        }
        if (state == State::FirstShowingBox)
            QVERIFY(breakTheSettingsStore());

        Program copy(env, {list}, state != State::WaitingForSound);
        switch (state) {
        case State::FirstRunBox:
            QVERIFY2(copy.waitForBox("UWAGA !!!"), copy.log().constData());
            break;
        case State::WaitingForSound:
            QVERIFY2(copy.waitForEventLoop(), copy.log().constData());
            QVERIFY2(!copy.log().contains("kalvena: box"), copy.log().constData());
            break;
        case State::FirstShowingBox:
            QVERIFY2(copy.waitForBox("BŁĄD !!!"), copy.log().constData());
            break;
        case State::Running:
            QVERIFY2(copy.waitForEventLoop(), copy.log().constData());
            break;
        case State::BoxWhileClosing:
            QVERIFY2(copy.waitForEventLoop(), copy.log().constData());
            QVERIFY(breakTheSettingsStore());
            break;
        }

        QVERIFY2(copy.signal(signal), copy.log().constData());
        QVERIFY2(copy.waitForEnd(), "still running 10 s after the signal");
        if (state == State::Running || state == State::WaitingForSound) {
            // Closed in order (the wait for a device holds nothing up): the settings were
            // written on the way out.
            QCOMPARE(copy.process().exitStatus(), QProcess::NormalExit);
            QCOMPARE(copy.process().exitCode(), 0);
            QVERIFY(QFile::exists(env.registryFile()));
        } else {
            // Ended as by the signal itself: at once while starting, or when closing in order
            // could not finish. (For a process a signal ended, QProcess gives the signal as
            // its exit code.)
            QCOMPARE(copy.process().exitStatus(), QProcess::CrashExit);
            QCOMPARE(copy.process().exitCode(), signal);
        }
        if (state == State::BoxWhileClosing)
            QVERIFY2(copy.log().contains("kalvena: box \"BŁĄD !!!\""), copy.log().constData());
    }
};

QTEST_GUILESS_MAIN(TestTermination)
#include "test_termination.moc"
