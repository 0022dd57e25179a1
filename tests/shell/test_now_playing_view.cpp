// What the window shows of the station that plays, read back from the real window: the list
// marks it (and only it, until another plays or it stops), the tray's hint names it and its
// song, the tray's menu plays a recently chosen station; the group rows' images tell open
// from closed, stations sit indented under their group, and the status bar's texts fit at
// the window's smallest width.
#include "FixtureInfo.h"
#include "StationListWindow.h"
#include "playback/PlaybackController.h"
#include "presentation/ImageLists.h"
#include "presentation/StatusBarWidget.h"
#include "presentation/TrayHint.h"
#include "presentation/TrayIcon.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QTcpServer>
#include <QTest>

using namespace kalvena;
using test::StationListWindow;

namespace {

using Options = test::MainWindowFixture::Options;
using Settings = QList<QPair<QString, int>>;

// Every group open, the recently chosen group shown.
const Settings kOpenGroups{{QStringLiteral("ExpandGroup"), 1},
                           {QStringLiteral("ShowLastSelected"), 1}};

Options withTray() {
    Options options;
    options.tray = true;
    return options;
}

// Rock: Alfa, Beta, both at a server that takes the connection and never answers, so that
// they stay connecting; Jazz: Alfa at another address; the recently chosen: Alfa's copy.
QByteArray silentList(quint16 port) {
    const QString at = QStringLiteral("http://127.0.0.1:%1/").arg(port);
    return "<list>" +
           test::groupXml("Rock",
                          test::stationXml("Alfa", at + "a") + test::stationXml("Beta", at + "b")) +
           test::groupXml("Jazz", test::stationXml("Alfa", at + "inna")) +
           test::groupXml("Ostatnio wybierane", test::stationXml("Alfa", at + "a")) + "</list>";
}

// "group/station" of each station row drawn as playing.
QStringList markedRows(StationListWidget* view) {
    QStringList out;
    QString group;
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = view->topLevelItem(i);
        if (StationListRows::kindOf(row) == StationListRows::Kind::Group) {
            group = row->text(0);
            continue;
        }
        const QStyleOptionViewItem drawn = view->rowOption(row);
        if (drawn.font.bold() || !drawn.icon.isNull())
            out << group + u'/' + row->text(0);
    }
    return out;
}

// The leftmost column of `row` where anything but the list's background is drawn.
int leftmostInk(StationListWidget* view, QTreeWidgetItem* row) {
    const QImage image = view->viewport()->grab().toImage();
    const QRect band = view->visualItemRect(row);
    const QRgb background = view->palette().color(QPalette::Base).rgb();
    for (int x = 0; x < image.width(); ++x) {
        for (int y = band.top(); y <= band.bottom() && y < image.height(); ++y) {
            if (image.pixel(x, y) != background)
                return x;
        }
    }
    return -1;
}

// The box around an icon's dark marks (its arrow).
QRect darkMarks(const QIcon& icon) {
    const QImage image = icon.pixmap(QSize(16, 16)).toImage();
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 128 && c.lightness() < 90)
                box = box.united(QRect(x, y, 1, 1));
        }
    }
    return box;
}

QString icecastMp3() {
    const test::FixtureInfo info(QStringLiteral("icecast"));
    return info.value(QStringLiteral("ICECAST_URL")) + info.value(QStringLiteral("ICECAST_MP3"));
}

QStringList captions(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions())
        out << a->text();
    return out;
}

} // namespace

class TestNowPlayingView : public QObject {
    Q_OBJECT
private slots:
    void theListMarksTheStationThatPlays() {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        StationListWindow w(silentList(silent.serverPort()), kOpenGroups);
        QVERIFY(w.settled);
        QCOMPARE(markedRows(w.view()), QStringList{});

        QVERIFY(w.select(QStringLiteral("Alfa"), 1)); // Rock's, after the recent copy
        w.form().lv_StacjeDblClick();
        QVERIFY(w.form().Core().playback().active());
        // Its entry and its copy among the recent ones; not Jazz's Alfa at another address.
        QCOMPARE(markedRows(w.view()), (QStringList{"Ostatnio wybierane/Alfa", "Rock/Alfa"}));

        QVERIFY(w.select(QStringLiteral("Beta")));
        w.form().lv_StacjeDblClick();
        QTRY_COMPARE(markedRows(w.view()), (QStringList{"Ostatnio wybierane/Beta", "Rock/Beta"}));
        QCOMPARE(w.form().Tray().Hint(), QStringLiteral("Odtwarzam: Beta"));

        w.form().tb_StopClick();
        QCOMPARE(markedRows(w.view()), QStringList{});
        QCOMPARE(w.form().Tray().Hint(), TrayIcon::kDefaultHint);
    }

    void theTrayHintNamesTheStationAndTheSong() {
        const QByteArray list =
            "<list>" + test::groupXml("Test", test::stationXml("Ton", icecastMp3())) + "</list>";
        StationListWindow w(list, kOpenGroups, withTray());
        QVERIFY(w.settled);
        QVERIFY(w.select(QStringLiteral("Ton")));
        w.form().lv_StacjeDblClick();
        QTRY_VERIFY_WITH_TIMEOUT(!w.form().Core().playback().title().isEmpty(), 20000);
        const QString song = w.form().Core().playback().title();
        QCOMPARE(w.form().Tray().Hint(), QStringLiteral("Odtwarzam: Ton\n") + song);
        QCOMPARE(markedRows(w.view()), (QStringList{"Ostatnio wybierane/Ton", "Test/Ton"}));
        w.form().tb_StopClick();
        QCOMPARE(w.form().Tray().Hint(), TrayIcon::kDefaultHint);
    }

    void theTrayMenuPlaysARecentStation_data() {
        QTest::addColumn<QStringList>("recent");
        QTest::newRow("none chosen yet") << QStringList{};
        QTest::newRow("two, the newest first") << QStringList{"Beta & Co", "Alfa"};
    }
    void theTrayMenuPlaysARecentStation() {
        QFETCH(QStringList, recent);
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        const QString at = QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort());
        QByteArray recentXml;
        for (const QString& name : recent)
            recentXml += test::stationXml(name.toHtmlEscaped(), at + name.left(1));
        QByteArray list = "<list>" + test::groupXml("Rock", test::stationXml("Alfa", at + "A"));
        if (!recent.isEmpty())
            list += test::groupXml("Ostatnio wybierane", recentXml);
        list += "</list>";
        StationListWindow w(list, kOpenGroups, withTray());
        QVERIFY(w.settled);
        QMenu* menu = w.ui().PopupTryMenu;
        menu->popup(QPoint(0, 0)); // filled as it opens
        QMenu* submenu = w.ui().pm_Ostatnie;
        QCOMPARE(submenu->menuAction()->isVisible(), !recent.isEmpty());
        QStringList shown;
        for (const QString& name : recent)
            shown << QString(name).replace(u'&', QStringLiteral("&&"));
        QCOMPARE(captions(submenu), shown);
        menu->hide();
        if (recent.isEmpty())
            return;
        submenu->actions().last()->trigger(); // the older one
        QVERIFY(w.form().Core().playback().active());
        QCOMPARE(w.form().Core().playback().stationLabel(), recent.last());
        QVERIFY(w.ui().tb_Play->isChecked());
        // Chosen again, it is now the newest.
        menu->popup(QPoint(0, 0));
        QCOMPARE(captions(submenu).value(0), shown.last());
        menu->hide();
    }

    void groupImagesTellOpenFromClosed() {
        // Drawn for the list: an arrow that points down on an open group, right on a closed one.
        const QRect open = darkMarks(ImageLists::groupIcon(true));
        const QRect closed = darkMarks(ImageLists::groupIcon(false));
        QVERIFY2(open.width() >= 4 && open.height() >= 2,
                 qPrintable(QString::number(open.width())));
        QVERIFY2(closed.width() >= 2 && closed.height() >= 4,
                 qPrintable(QString::number(closed.height())));
        QVERIFY2(open.width() > open.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(open.width()).arg(open.height())));
        QVERIFY2(closed.height() > closed.width(),
                 qPrintable(QStringLiteral("%1x%2").arg(closed.width()).arg(closed.height())));
    }

    void stationsAreIndentedUnderTheirGroup() {
        StationListWindow w(test::sampleList(), kOpenGroups);
        QVERIFY(w.settled);
        w.view()->clearSelection();
        w.view()->setCurrentItem(nullptr);
        QTreeWidgetItem* group = test::findRow(w.view(), QStringLiteral("Rock"));
        QTreeWidgetItem* station = test::findRow(w.view(), QStringLiteral("Beta"));
        QVERIFY(group && station);
        const int groupInk = leftmostInk(w.view(), group);
        const int stationInk = leftmostInk(w.view(), station);
        QVERIFY(groupInk >= 0);
        QVERIFY2(stationInk >= groupInk + 12,
                 qPrintable(QStringLiteral("%1 %2").arg(groupInk).arg(stationInk)));
        // A click on a group's image still opens and closes it where it is drawn.
        QVERIFY(w.view()->iconRect(group).left() <= groupInk + 4);
    }

    void theStatusBarFitsAtTheSmallestWidth_data() {
        QTest::addColumn<QString>("news");
        QTest::newRow("as it starts") << QString();
        QTest::newRow("a long news title")
            << QStringLiteral("Zażółć gęślą jaźń: nowe stacje w katalogu, lista przebojów "
                              "tygodnia i wywiad z autorem programu o tym, co dalej");
        QTest::newRow("one long word") << QString(300, u'W');
    }
    void theStatusBarFitsAtTheSmallestWidth() {
        QFETCH(QString, news);
        StationListWindow w;
        QVERIFY(w.settled);
        StatusBarWidget* bar = w.ui().statusBar;
        if (!news.isEmpty())
            bar->panels()[1].text = news;
        w.form().resize(w.form().minimumSize());
        QTRY_COMPARE(w.form().width(), w.form().minimumWidth());
        QVERIFY(bar->geometry().right() < w.form().width());
        bar->grab(); // painted once at this size
        for (int i = 0; i < bar->panels().size(); ++i) {
            const QString full = bar->panels()[i].text;
            const QString shown = bar->shownText(i);
            const QRect room = bar->textRect(i);
            QVERIFY(bar->rect().contains(room));
            QVERIFY2(QFontMetrics(bar->panelFont(i)).horizontalAdvance(shown) <= room.width(),
                     qPrintable(shown));
            QVERIFY(!shown.isEmpty());
            if (shown != full) {
                QVERIFY(shown.endsWith(QChar(0x2026)));
                QVERIFY(bar->toolTip().contains(full));
            }
        }
    }
};

QTEST_MAIN(TestNowPlayingView)
#include "test_now_playing_view.moc"
