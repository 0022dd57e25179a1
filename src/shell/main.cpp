#include "platform/ActivationChannel.h"
#include "platform/AppPaths.h"
#include "platform/InstanceGuard.h"
#include "platform/QtFileDialogs.h"
#include "platform/QtMessageBoxes.h"
#include "platform/TerminationSignal.h"
#include "shell/IsAppRuning.h"
#include "shell/KalvenaApplication.h"
#include "shell/MprisService.h"
#include "shell/Tf_MainForm.h"

#include <QSessionManager>
#include <QSlider>
#include <QSystemTrayIcon>

using namespace kalvena;

int main(int argc, char** argv) {
    KalvenaApplication app(argc, argv);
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
    std::unique_ptr<Tf_MainForm> mainForm;
    try {
        mainForm = std::make_unique<Tf_MainForm>(deps);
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

    // Media keys and the desktop's media controls go through the toolbar's own actions.
    Tf_MainForm* form = mainForm.get();
    MprisService mpris({[form] { form->Wczradio1Click(); }, [form] { form->tb_StopClick(); },
                        [form] { form->ShowFromTray(); }, [form] { form->Zamknij1Click(); },
                        [form](double v) {
                            form->ui().sb_Glos->setValue(qRound(v * 100));
                        }});
    mpris.setVolume(form->ui().sb_Glos->value() / 100.0);
    QObject::connect(form, &Tf_MainForm::playbackChanged, &mpris, &MprisService::setPlaying);
    QObject::connect(form, &Tf_MainForm::nowPlayingChanged, &mpris, &MprisService::setTrack);
    QObject::connect(form, &Tf_MainForm::volumeChanged, &mpris,
                     [&mpris](int percent) { mpris.setVolume(percent / 100.0); });
    mpris.registerOnSessionBus();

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
