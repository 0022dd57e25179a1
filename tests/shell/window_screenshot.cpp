// Manual driver: shows the main window with a given station list in a private home and
// saves a picture of it; with "play", after its start station has played a few seconds.
// Run under Xvfb:
//   xvfb-run -a build/tests/shell/window_screenshot LIST.isr OUT.png [play]
#include "TestEnvironment.h"
#include "audio/output/NullSink.h"
#include "platform/AppPaths.h"
#include "platform/QtFileDialogs.h"
#include "platform/QtMessageBoxes.h"
#include "settings/U_WspolneFunkcje.h"
#include "shell/KalvenaApplication.h"
#include "shell/Tf_MainForm.h"

#include <QPixmap>
#include <QTimer>
#include <cstdio>

using namespace kalvena;

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: window_screenshot LIST.isr OUT.png [play]\n");
        return 2;
    }
    const bool play = argc == 4 && QByteArray(argv[3]) == "play";
    KalvenaApplication app(argc, argv);
    test::TestEnvironment env;
    RegWriteString(HKEY_CURRENT_USER, kSettingsKey, QStringLiteral("Path"),
                   AppPaths::executablePath());
    RegWriteInt(HKEY_CURRENT_USER, kSettingsKey, QStringLiteral("MinimizeToTry"), 0);
    QtMessageBoxes boxes;
    QtFileDialogs files;
    MainFormDependencies deps;
    deps.boxes = &boxes;
    deps.files = &files;
    deps.arguments = {QString::fromLocal8Bit(argv[1])};
    deps.isReachable = [](const QUrl& url) {
        return url.host() == QStringLiteral("127.0.0.1");
    };
    deps.makeSink = [] {
        return std::make_unique<audio::NullSink>();
    };
    Tf_MainForm form(deps);
    form.show();
    if (play)
        QTimer::singleShot(500, &form, [&form] { form.Wczradio1Click(); });
    const QString out = QString::fromLocal8Bit(argv[2]);
    QTimer::singleShot(play ? 6000 : 1500, &app, [&] {
        form.grab().save(out);
        app.quit();
    });
    return app.exec();
}
