// Manual driver: shows the main window with a given station list in a private home and
// saves a picture of it; with "play", after its start station has played a few seconds.
// Run under Xvfb:
//   xvfb-run -a build/tests/shell/window_screenshot LIST.isr OUT.png [play]
#include "ScreenshotWindow.h"
#include "shell/KalvenaApplication.h"
#include "shell/Tf_MainForm.h"

#include <QPixmap>
#include <QScreen>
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
    test::ScreenshotWindow setup(QString::fromLocal8Bit(argv[1]));
    Tf_MainForm form(setup.core(), setup.deps());
    form.show();
    if (play)
        QTimer::singleShot(500, &form, [&form] { form.Wczradio1Click(); });
    const QString out = QString::fromLocal8Bit(argv[2]);
    QTimer::singleShot(play ? 6000 : 1500, &app, [&] {
        // What the screen shows, not a fresh drawing: the title strip's scrolled pixels.
        form.screen()->grabWindow(form.winId()).save(out);
        app.quit();
    });
    return app.exec();
}
