#include "platform/ActivationChannel.h"
#include "platform/AppPaths.h"
#include "platform/InstanceGuard.h"
#include "shell/IsAppRuning.h"
#include "shell/KalvenaApplication.h"
#include "shell/Tf_MainForm.h"

using namespace kalvena;

int main(int argc, char** argv) {
    KalvenaApplication app(argc, argv);

    InstanceGuard guard(AppPaths::executablePath());
    if (AppAlreadyRunning(guard, ReadInstanceLimit()))
        return 0;

    Tf_MainForm mainForm;
    ActivationServer activation(guard.ownActivationSocket());
    QObject::connect(&activation, &ActivationServer::activationRequested, &mainForm,
                     &Tf_MainForm::ShowFromTray);
    activation.listen();

    mainForm.show();
    return app.exec();
}
