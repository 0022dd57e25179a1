#include "PrivatePulse.h"

#include "AudioTestSupport.h"

#include <QFile>
#include <cerrno>
#include <csignal>
#include <thread>

namespace kalvena::test {

PrivatePulse::PrivatePulse() = default;

PrivatePulse::~PrivatePulse() {
    stop();
}

bool PrivatePulse::fixturectl(const char* action) {
    const ToolRun run = runTool({QStringLiteral("python3"), QStringLiteral(KALVENA_FIXTURECTL),
                                 QStringLiteral("--state"), state_.path(),
                                 QString::fromLatin1(action), QStringLiteral("pulse")});
    if (run.exitCode != 0)
        error_ = QStringLiteral("fixturectl %1 pulse: %2")
                     .arg(QString::fromLatin1(action), QString::fromUtf8(run.err));
    return run.exitCode == 0;
}

bool PrivatePulse::start() {
    running_ = fixturectl("start");
    return running_;
}

namespace {
// Gone, or a zombie that nobody has reaped yet: either way it holds no socket any more.
bool gone(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const qsizetype end = text.lastIndexOf(')');
    return end < 0 || text.mid(end + 2, 1) == "Z";
}
} // namespace

bool PrivatePulse::kill() {
    QFile pids(state_.filePath(QStringLiteral("pulse/pids")));
    if (!pids.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("no pids file");
        return false;
    }
    // The group of the timeout(1) process that runs the daemon; the daemon is its child.
    const pid_t group = pid_t(pids.readLine().trimmed().toInt());
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(group));
    const QList<QByteArray> daemon =
        children.open(QIODevice::ReadOnly) ? children.readAll().split(' ') : QList<QByteArray>{};
    if (group <= 1 || ::killpg(group, SIGKILL) != 0) {
        error_ = QStringLiteral("could not kill the server");
        return false;
    }
    running_ = false;
    for (int i = 0; i < 500; ++i) {
        if (gone(group) && (daemon.isEmpty() || gone(pid_t(daemon.first().toInt()))))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    error_ = QStringLiteral("the server did not end");
    return false;
}

void PrivatePulse::stop() {
    if (running_)
        fixturectl("stop");
    running_ = false;
}

void PrivatePulse::exportToEnvironment() const {
    QFile env(state_.filePath(QStringLiteral("pulse.env")));
    if (!env.open(QIODevice::ReadOnly))
        return;
    while (!env.atEnd()) {
        const QByteArray line = env.readLine().trimmed();
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            qputenv(line.left(eq).constData(), line.mid(eq + 1));
    }
}

} // namespace kalvena::test
