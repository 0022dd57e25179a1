// Manual driver: pictures of the station editor open on the first station of the first
// group, and of the three tabs of the options dialog, from a given station list in a
// private home. Run under Xvfb:
//   xvfb-run -a build/tests/shell/editor_screenshots LIST.isr OUTDIR
#include "ScreenshotWindow.h"
#include "settings/view/Tf_Opcje.h"
#include "shell/KalvenaApplication.h"
#include "shell/Tf_MainForm.h"
#include "stations/view/StationListRows.h"
#include "stations/view/StationListWidget.h"

#include <QPixmap>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>

using namespace kalvena;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: editor_screenshots LIST.isr OUTDIR\n");
        return 2;
    }
    KalvenaApplication app(argc, argv);
    test::ScreenshotWindow setup(QString::fromLocal8Bit(argv[1]),
                                 {{QStringLiteral("ShowLastSelected"), 0}});
    Tf_MainForm form(setup.core(), setup.deps());
    form.show();
    const QString out = QString::fromLocal8Bit(argv[2]) + u'/';
    bool ok = true;
    QTimer::singleShot(1500, &app, [&] {
        StationListWidget* view = form.ui().lv_Stacje;
        for (int i = 0; i < view->topLevelItemCount(); ++i) {
            if (StationListRows::kindOf(view->topLevelItem(i)) == StationListRows::Kind::Group) {
                view->setCurrentItem(view->topLevelItem(i));
                form.lv_StacjeDblClick(); // opens the group
                view->setCurrentItem(view->topLevelItem(i + 1));
                break;
            }
        }
        form.sb_EdytujClick();
        QCoreApplication::processEvents();
        ok = form.grab().save(out + QStringLiteral("station-editor.png")) && ok;
        form.sb_CancelClick();

        Tf_Opcje& dialog = form.OpcjeDialog();
        QTimer::singleShot(500, &dialog, [&] {
            const char* names[] = {"options-general.png", "options-recording.png",
                                   "options-look.png"};
            for (int tab = 0; tab < 3; ++tab) {
                dialog.pageControl->setCurrentIndex(tab);
                QCoreApplication::processEvents();
                ok = dialog.grab().save(out + QString::fromLatin1(names[tab])) && ok;
            }
            dialog.reject();
        });
        form.tb_OpcjeClick();
        app.exit(ok ? 0 : 1);
    });
    return app.exec();
}
