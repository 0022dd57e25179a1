#include "platform/TerminationSignal.h"

#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace kalvena {

namespace {

enum Mode : int { AtOnce, InOrder, Ending };

int g_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_mode = AtOnce;
volatile std::sig_atomic_t g_signal = SIGTERM; // the one that asked for the end

// Ends the process the way the signal's default action does, so that whoever sent it sees
// the program ended by it.
void endBy(int sig) {
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void onTermination(int sig) {
    if (g_mode != InOrder) {
        endBy(sig);
        return;
    }
    g_mode = Ending;
    g_signal = sig;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    ::alarm(TerminationSignal::kOrderlyEndSeconds);
}

void onAlarm(int) {
    endBy(g_signal);
}

void install(int sig, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(sig, &action, nullptr);
}

} // namespace

TerminationSignal::TerminationSignal(QObject* parent) : QObject(parent) {
    g_mode = AtOnce;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] {
            char buffer[16];
            while (::read(g_pipe[0], buffer, sizeof buffer) > 0) {
            }
            emit received();
        });
    }
    install(SIGALRM, onAlarm);
    install(SIGTERM, onTermination);
    install(SIGHUP, onTermination);
}

TerminationSignal::~TerminationSignal() {
    // An orderly end under way keeps its deadline until the process is gone.
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGHUP, SIG_DFL);
    delete notifier_;
    for (int& fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void TerminationSignal::closeInOrder() {
    if (notifier_ && g_mode == AtOnce)
        g_mode = InOrder;
}

} // namespace kalvena
