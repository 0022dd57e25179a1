// Goes through the program's start-up gate with a plain window. Prints "admitted",
// "refused" or "failed"; once admitted, prints "raised minimized=<0|1> visible=<0|1>" each
// time a refused start brings it forward, and quits on "quit" from stdin.
// With PROBE_START_SIGNAL set, it waits for that file to appear before going through the gate.
#include "platform/ActivationChannel.h"
#include "platform/AppPaths.h"
#include "platform/InstanceGuard.h"
#include "shell/IsAppRuning.h"
#include "shell/KalvenaApplication.h"

#include <QFile>
#include <QSocketNotifier>
#include <QWidget>
#include <cstdio>
#include <unistd.h>

using namespace kalvena;

namespace {
void say(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv) {
    KalvenaApplication app(argc, argv);
    // Copies meant to start "at the same moment" wait here until the test releases them all.
    const QString startSignal = qEnvironmentVariable("PROBE_START_SIGNAL");
    while (!startSignal.isEmpty() && !QFile::exists(startSignal))
        ::usleep(500);
    InstanceGuard guard(AppPaths::executablePath());
    if (AppAlreadyRunning(guard, ReadInstanceLimit())) {
        say(guard.errorText().isEmpty() ? "refused" : "failed");
        return 0;
    }

    QWidget window;
    window.showMinimized();
    ActivationServer activation(guard.ownActivationSocket());
    QObject::connect(&activation, &ActivationServer::activationRequested, &window, [&window] {
        RestoreAndRaise(&window);
        std::printf("raised minimized=%d visible=%d\n", int(window.isMinimized()),
                    int(window.isVisible()));
        std::fflush(stdout);
    });
    if (!activation.listen())
        return 3;
    say("admitted");

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&app] {
        char buffer[64];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0 || QByteArray(buffer, int(n)).contains("quit"))
            app.quit();
    });
    return app.exec();
}
