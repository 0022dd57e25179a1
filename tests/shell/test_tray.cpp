// The tray icon of the real window: starting hidden, minimising and closing to the tray,
// the menu's items, the animation and the hint.
#include "StationListWindow.h"
#include "platform/AppPaths.h"
#include "platform/view/QtMessageBoxes.h"
#include "presentation/TrayIcon.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace kalvena;
using test::StationListWindow;

namespace {

QStringList visibleItems(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) {
        if (a->isVisible() && !a->isSeparator())
            out << a->text();
    }
    return out;
}

test::MainWindowFixture::Options withTray(bool tray) {
    test::MainWindowFixture::Options options;
    options.tray = tray;
    return options;
}

// The help page where the program looks for it first: beside the program file.
QString helpBesideProgram() {
    return QFileInfo(AppPaths::executablePath()).absolutePath() +
           QStringLiteral("/help/kalvena.html");
}

} // namespace

class TestTray : public QObject {
    Q_OBJECT
private slots:
    void startsHiddenInTheTrayWithAutoMinimize_data() {
        QTest::addColumn<bool>("tray");
        QTest::addColumn<int>("showTrayIcon");
        QTest::addColumn<int>("autoMinimize");
        QTest::addColumn<bool>("shown");
        QTest::newRow("icon and auto-minimise: hidden") << true << 1 << 1 << false;
        QTest::newRow("auto-minimise without the icon: shown") << true << 0 << 1 << true;
        QTest::newRow("the icon without auto-minimise: shown") << true << 1 << 0 << true;
        QTest::newRow("no notification area: shown") << false << 1 << 1 << true;
    }
    void startsHiddenInTheTrayWithAutoMinimize() {
        QFETCH(bool, tray);
        QFETCH(int, showTrayIcon);
        QFETCH(int, autoMinimize);
        QFETCH(bool, shown);
        test::MainWindowFixture f;
        f.rememberList(QStringLiteral("lista.isr"), test::sampleList());
        f.setInt(QStringLiteral("ShowTrayIcon"), showTrayIcon);
        f.setInt(QStringLiteral("AutoMinimize"), autoMinimize);
        Tf_MainForm& form = f.create(withTray(tray)); // the first showing waits for a show
        QSignalSpy firstShow(&form, &Tf_MainForm::firstShowFinished);
        // As the program's start does it.
        if (form.TrayIconStartup())
            form.show();
        QCOMPARE(form.isVisible(), shown);
        QCOMPARE(form.Tray().IconVisible(), tray && showTrayIcon);
        // Hidden or not, the list is opened at start.
        QVERIFY(form.FirstShowDone() || firstShow.wait(10000));
        QVERIFY(form.ui().lv_Stacje->topLevelItemCount() > 0);
        if (!shown) {
            emit form.Tray().DblClick();
            QVERIFY(form.isVisible());
        }
    }

    void minimisingGoesToTheTray_data() {
        QTest::addColumn<bool>("tray");
        QTest::addColumn<int>("minimizeToTry");
        QTest::addColumn<bool>("hides");
        QTest::newRow("minimise to the tray") << true << 1 << true;
        QTest::newRow("switched off") << true << 0 << false;
        QTest::newRow("no notification area") << false << 1 << false;
    }
    void minimisingGoesToTheTray() {
        QFETCH(bool, tray);
        QFETCH(int, minimizeToTry);
        QFETCH(bool, hides);
        test::MainWindowFixture::Options options = withTray(tray);
        options.firstShowLater = false; // keeps MinimizeToTry as the row stores it
        StationListWindow w(test::sampleList(), {{QStringLiteral("MinimizeToTry"), minimizeToTry}},
                            options);
        QVERIFY(w.settled);
        w.form().showMinimized();
        QCoreApplication::processEvents(); // the window hides itself once the change is done
        QCOMPARE(w.form().isVisible(), !hides);
        if (!hides)
            return;
        emit w.form().Tray().DblClick();
        QVERIFY(w.form().isVisible());
        QVERIFY(!w.form().isMinimized());
    }

    void closingGoesToTheTrayAndZamknijEnds_data() {
        QTest::addColumn<bool>("tray");
        QTest::addColumn<int>("closeToTry");
        QTest::addColumn<bool>("hides");
        QTest::newRow("close to the tray") << true << 1 << true;
        QTest::newRow("switched off") << true << 0 << false;
        QTest::newRow("no notification area") << false << 1 << false;
    }
    void closingGoesToTheTrayAndZamknijEnds() {
        QFETCH(bool, tray);
        QFETCH(int, closeToTry);
        QFETCH(bool, hides);
        StationListWindow w(test::sampleList(), {{QStringLiteral("CloseToTry"), closeToTry}},
                            withTray(tray));
        QSignalSpy closed(&w.form(), &Tf_MainForm::closed);
        w.form().close();
        QVERIFY(!w.form().isVisible());
        QCOMPARE(closed.size(), hides ? 0 : 1);
        if (!hides)
            return;
        w.ui().Zamknij1->trigger();
        QCOMPARE(closed.size(), 1);
    }

    // The program's own boxes are modal to the window, not to the program: showing one returns
    // at once (the tray, the desktop's media controls and the other windows go on), and a
    // window sent to the tray or minimised brings its open box back when it is restored.
    void anOpenBoxComesBackWithTheWindow_data() {
        QTest::addColumn<bool>("minimise");
        QTest::newRow("hidden in the tray") << false;
        QTest::newRow("minimised") << true;
    }
    void anOpenBoxComesBackWithTheWindow() {
        QFETCH(bool, minimise);
        StationListWindow w(test::sampleList(), {}, withTray(true));
        QtMessageBoxes boxes;
        boxes.show(&w.form(), QStringLiteral("BŁĄD !!!"), QStringLiteral("Coś poszło nie tak"),
                   MessageBoxes::Icon::Error);
        auto* box = w.form().findChild<QMessageBox*>(QStringLiteral("kalvenaMessageBox"));
        QVERIFY(box);
        QVERIFY(box->isVisible()); // still open: show() did not wait for it
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        QCOMPARE(box->text(), QStringLiteral("Coś poszło nie tak"));
        if (minimise)
            w.form().showMinimized();
        else
            w.form().hide();
        QTest::qWait(50);
        w.form().ShowFromTray();
        QTRY_VERIFY(w.form().isVisible() && !w.form().isMinimized());
        QTRY_VERIFY(box->isVisible());
        box->accept();
        QTRY_VERIFY(!w.form().findChild<QMessageBox*>(QStringLiteral("kalvenaMessageBox")));
    }

    void menuFollowsPlaybackAndTheHelpPage_data() {
        QTest::addColumn<bool>("playing");
        QTest::addColumn<bool>("help");
        QTest::addColumn<QStringList>("items");
        const QStringList rest{"O programie", "Strona WWW programu", "Opcje programu", "Zamknij"};
        // The list has a recently chosen station: its submenu shows.
        QTest::newRow("playing, help page present")
            << true << true
            << QStringList{"Wyłącz radio", "Ostatnio wybierane stacje", "Pomoc"} + rest;
        QTest::newRow("stopped, no help page")
            << false << false << QStringList{"Włącz radio", "Ostatnio wybierane stacje"} + rest;
    }
    void menuFollowsPlaybackAndTheHelpPage() {
        QFETCH(bool, playing);
        QFETCH(bool, help);
        QFETCH(QStringList, items);
        const QString page = helpBesideProgram();
        const bool ownPage = !QFileInfo::exists(page);
        if (help && ownPage) {
            QVERIFY(QDir().mkpath(QFileInfo(page).absolutePath()));
            QFile f(page);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<html><body>Pomoc</body></html>");
        }
        const auto removePage = qScopeGuard([&] {
            if (help && ownPage)
                QFile::remove(page);
        });
        if (!help && !AppPaths::findDataFile(QStringLiteral("help/kalvena.html")).isEmpty())
            QSKIP("a help page is installed on this machine");

        StationListWindow w(test::sampleList(), {}, withTray(true));
        // A server that takes the connection and never answers: the station stays connecting.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        if (playing)
            QVERIFY(w.form().Core().playback().play(TStacja(
                0, QStringLiteral("Cisza"), QStringLiteral("Rock"),
                QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort()), QString())));
        QMenu* menu = w.ui().PopupTryMenu;
        menu->popup(QPoint(0, 0)); // the menu asks the window before it shows
        QCOMPARE(visibleItems(menu), items);
        menu->hide();
    }

    void framesCycleWhilePlayingAndStopPutsTheIconBack() {
        // A server that takes the connection and never answers keeps the station connecting,
        // so no failure report stops the frames while the test watches them.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        const QString address = QStringLiteral("http://127.0.0.1:%1/b").arg(silent.serverPort());
        const QByteArray list = "<list>" +
                                test::groupXml("Rock", test::stationXml("Alfa", "http://r/a") +
                                                           test::stationXml("Beta", address)) +
                                "</list>";
        StationListWindow w(list, {}, withTray(true));
        TrayIcon& tray = w.form().Tray();
        QCOMPARE(tray.Hint(), TrayIcon::kDefaultHint);
        w.open(QStringLiteral("Rock"));
        QVERIFY(w.select(QStringLiteral("Beta")));
        w.form().lv_StacjeDblClick();
        QCOMPARE(tray.Hint(), QStringLiteral("Odtwarzam: Beta"));
        // The connecting report clears the station's name and puts the first frame back.
        QTRY_VERIFY_WITH_TIMEOUT(w.ui().l_NazwaStacji->text().isEmpty(), 5000);
        tray.setCycleIcons(true); // as the report that the stream plays does
        QTRY_VERIFY_WITH_TIMEOUT(tray.IconIndex() != 0, 3000);
        const int frame = tray.IconIndex();
        QTRY_VERIFY_WITH_TIMEOUT(tray.IconIndex() != frame, 3000);
        w.form().tb_StopClick();
        QVERIFY(!tray.CycleIcons());
        QCOMPARE(tray.IconIndex(), 0);
        QCOMPARE(tray.Hint(), TrayIcon::kDefaultHint);
    }
};

QTEST_MAIN(TestTray)
#include "test_tray.moc"
