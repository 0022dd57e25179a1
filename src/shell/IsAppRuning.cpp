#include "shell/IsAppRuning.h"

#include "platform/ActivationChannel.h"
#include "platform/InstanceGuard.h"
#include "settings/TOpcje.h"
#include "shell/KalvenaApplication.h"

#include <QWidget>
#include <cstdio>

namespace kalvena {

int ReadInstanceLimit() {
    return TOpcje::StoredInt(TOpcje::Key::RunOnlyOnece);
}

bool AppAlreadyRunning(InstanceGuard& guard, int limit) {
    switch (guard.admit(limit)) {
    case InstanceGuard::Outcome::Admitted:
        return false;
    case InstanceGuard::Outcome::Refused:
        if (!guard.activationTarget().isEmpty())
            requestActivation(guard.activationTarget());
        return true;
    case InstanceGuard::Outcome::Failed:
        std::fprintf(stderr, "kalvena: cannot count running copies: %s\n",
                     qPrintable(guard.errorText()));
        KalvenaApplication::ShowException(
            QStringLiteral("Nie mogę sprawdzić, czy program już działa (%1).")
                .arg(guard.errorText()));
        return true;
    }
    return true;
}

void RestoreAndRaise(QWidget* window) {
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace kalvena
