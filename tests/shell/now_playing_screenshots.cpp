// Manual driver: pictures of the main window while its start station plays (the playing
// station marked in the list), of the tray's menu beside its recently chosen stations, and of
// the station editor opened on another station while the sound goes on. From a given station
// list in a private home; the list's start station should be a live stream (the test fixture's
// icecast). Run under Xvfb:
//   xvfb-run -a build/tests/shell/now_playing_screenshots LIST.isr OUTDIR
#include "ScreenshotWindow.h"
#include "shell/KalvenaApplication.h"
#include "shell/Tf_MainForm.h"
#include "stations/view/StationListRows.h"
#include "stations/view/StationListWidget.h"

#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <cstdio>

using namespace kalvena;

namespace {
// A shown menu's picture, taken once it has been laid out.
QPixmap menuPicture(QMenu* menu, const QPoint& at) {
    menu->popup(at);
    QCoreApplication::processEvents();
    const QPixmap picture = menu->grab();
    menu->hide();
    return picture;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: now_playing_screenshots LIST.isr OUTDIR\n");
        return 2;
    }
    KalvenaApplication app(argc, argv);
    test::ScreenshotWindow setup(
        QString::fromLocal8Bit(argv[1]),
        {{QStringLiteral("ShowLastSelected"), 1}, {QStringLiteral("ExpandGroup"), 1}});
    Tf_MainForm form(setup.core(), setup.deps());
    form.show();
    const QString out = QString::fromLocal8Bit(argv[2]) + u'/';
    bool ok = true;
    QTimer::singleShot(500, &form, [&form] { form.Wczradio1Click(); });
    QTimer::singleShot(7000, &app, [&] {
        StationListWidget* view = form.ui().lv_Stacje;
        view->clearSelection();
        ok = form.grab().save(out + QStringLiteral("now-playing.png")) && ok;

        // The tray's menu and, beside it, its submenu of recently chosen stations.
        const QPixmap menu = menuPicture(form.ui().PopupTryMenu, QPoint(0, 0));
        const QPixmap recent = menuPicture(form.ui().pm_Ostatnie, QPoint(menu.width(), 0));
        QPixmap both(menu.width() + recent.width(), qMax(menu.height(), recent.height()));
        both.fill(Qt::white);
        QPainter painter(&both);
        painter.drawPixmap(0, 0, menu);
        painter.drawPixmap(menu.width(), 0, recent);
        painter.end();
        ok = both.save(out + QStringLiteral("tray-menu.png")) && ok;

        // The editor on the last station of the list, while the start station plays on.
        for (int i = view->topLevelItemCount() - 1; i >= 0; --i) {
            if (StationListRows::kindOf(view->topLevelItem(i)) == StationListRows::Kind::Station) {
                view->setCurrentItem(view->topLevelItem(i));
                break;
            }
        }
        form.sb_EdytujClick();
        QTimer::singleShot(1500, &app, [&] {
            ok = form.grab().save(out + QStringLiteral("editor-while-playing.png")) && ok;
            app.exit(ok ? 0 : 1);
        });
    });
    return app.exec();
}
