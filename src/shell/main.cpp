#include "platform/ActivationChannel.h"
#include "platform/AppPaths.h"
#include "platform/InstanceGuard.h"
#include "platform/QtTranslations.h"
#include "platform/ScreenTransfer.h"
#include "platform/TerminationSignal.h"
#include "platform/view/DesktopNotifications.h"
#include "platform/view/QtFileDialogs.h"
#include "platform/view/QtMessageBoxes.h"
#include "shell/IsAppRuning.h"
#include "shell/KalvenaApplication.h"
#include "shell/MediaControls.h"
#include "shell/MprisService.h"
#include "shell/SongNotifications.h"
#include "shell/Tf_MainForm.h"

#include <QLocale>
#include <QSessionManager>
#include <QSystemTrayIcon>

using namespace kalvena;

int main(int argc, char** argv) {
    ScreenTransfer::preferSocketWrites();
    KalvenaApplication app(argc, argv);
    // Standard buttons, file dialogs and key names follow the desktop's language.
    QtTranslations::install(app, QLocale::system());
    // Before anything else: a termination signal must end the program in every state.
    TerminationSignal termination;
    // The window hides to the tray and closes in its own order: closing the last visible
    // window (a message box shown from the tray, say) must not end the program.
    app.setQuitOnLastWindowClosed(false);

    InstanceGuard guard(AppPaths::executablePath());
    if (AppAlreadyRunning(guard, ReadInstanceLimit()))
        return 0;

    QtMessageBoxes boxes;
    QtFileDialogs files;
    MainFormDependencies deps;
    deps.boxes = &boxes;
    deps.files = &files;
    deps.arguments = app.arguments().mid(1);
    deps.desktopHasTray = QSystemTrayIcon::isSystemTrayAvailable();
    // The program's state first; the window and the desktop's views follow it.
    KalvenaCore core;
    std::unique_ptr<Tf_MainForm> mainForm;
    try {
        mainForm = std::make_unique<Tf_MainForm>(core, deps);
    } catch (const StartupAborted& aborted) {
        return aborted.exitCode;
    }

    ActivationServer activation(guard.ownActivationSocket());
    QObject::connect(&activation, &ActivationServer::activationRequested, mainForm.get(),
                     &Tf_MainForm::ShowFromTray);
    activation.listen();

    QObject::connect(mainForm.get(), &Tf_MainForm::closed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);

    QObject::connect(&termination, &TerminationSignal::received, mainForm.get(),
                     &Tf_MainForm::EndSession);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, mainForm.get(),
                     [&mainForm](QSessionManager&) { mainForm->EndSession(); });

    // Media keys and the desktop's media controls: a view of the window's playback.
    MprisService mpris(MediaControls::actionsFor(*mainForm));
    MediaControls::follow(core.playback(), mpris);
    mpris.registerOnSessionBus();
    DesktopNotifications notifications;
    SongNotifications::follow(*mainForm, notifications);

    if (mainForm->TrayIconStartup())
        mainForm->show();
    // Until here a termination signal ended the program at once: a box shown while starting
    // would have held it, and nothing the user did could be lost. From now on the window
    // closes in order first.
    termination.closeInOrder();
    const int result = app.exec();
    mainForm.reset();
    return result;
}
