/*
 * Builds the real main window through the fixture under chosen stored settings, list files, HTTP
 * answers, screen places and disk states, and reads back its layout, list, caption, message boxes
 * and what it writes to the user settings store. Each test makes its own fixture, sets values with
 * setInt or RegWriteString before create(), then calls create() with Options and usually
 * showAndSettle() to run the first showing. Stored values are read back through stored(), which
 * opens the settings file afresh each time. init and cleanup delete the list kept beside the
 * program, since several tests expect it absent at start or created during it. The last test calls
 * WindowCaption directly, with no window.
 */
#include "LocalHttpServer.h"
#include "MainWindowFixture.h"
#include "online/WebAddresses.h"
#include "platform/AppPaths.h"
#include "platform/RegistryStore.h"
#include "playback/PlaybackController.h"
#include "presentation/TitleBand.h"
#include "presentation/TrayIcon.h"
#include "settings/TOpcje.h"
#include "settings/U_WspolneFunkcje.h"
#include "shell/Tf_MainForm.h"
#include "shell/WindowCaption.h"
#include "stations/TStacje.h"
#include "stations/view/StationListWidget.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <climits>
#include <sys/mount.h>

using namespace kalvena;

namespace {

// Two stations in one group, each with its stream address; it is served as the download and
// written as lists, and the name "Alfa" lets a test see whether this content reached a file.
const QByteArray kTwoStations = "<list><group description=\"Rock\">"
                                "<station def_url=\"http://a.example/stream\" name=\"Alfa\" "
                                "program=\"\"><url>http://a.example/stream</url></station>"
                                "<station def_url=\"http://b.example/stream\" name=\"Beta\" "
                                "program=\"\"><url>http://b.example/stream</url></station>"
                                "</group></list>";

// The list the program keeps in its own folder; first starts create it or download into it.
QString programList() {
    return AppPaths::programFolder() + QStringLiteral("/stacje.isr");
}

// QVERIFY here leaves only this helper when the file cannot be opened; the calling test keeps
// running.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Opens the user settings file anew on each call and reads one value under the program's settings
// key; an empty optional means the value was never written, so comparisons tell an absent value
// from a wrong one.
std::optional<RegValue> stored(const QString& name) {
    return RegistryStore(RegistryStore::userFilePath())
        .value(QStringLiteral("HKEY_CURRENT_USER\\") + kSettingsKey, name);
}

// Tests call this before create() so the window reads the number as it starts.
void setInt(const QString& name, int value) {
    test::MainWindowFixture::setInt(name, value);
}

using Options = test::MainWindowFixture::Options;

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    // Run before and after every test, so no test sees a list another one left beside the program.
    void init() { QFile::remove(programList()); }
    void cleanup() { QFile::remove(programList()); }

    void layoutKeepsTheSizesOthersRelyOn() {
        test::MainWindowFixture f;
        setInt(QStringLiteral("MinimizeToTry"), 0); // keeps the first showing's work for later
        // Created but never shown, so these are the sizes and states the window has before its
        // first showing.
        auto* form = &f.create(Options{{}, false, false, true, false});
        auto& ui = form->ui();
        QCOMPARE(ui.pnl_ScrollText->height(), 17);
        QCOMPARE(ui.gb_Wizualizator->height(), 60);
        QCOMPARE(form->minimumWidth(), 400);
        QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
        // Nothing plays yet: recording is disabled and play unchecked, while the visualizer is on
        // by default.
        QVERIFY(!ui.tb_Rec->isEnabled());
        QVERIFY(ui.tb_Wizualizator->isChecked());
        QVERIFY(!ui.tb_Play->isChecked());
        for (const char* hidden : {"l_Recording", "l_NazwaStacji", "l_NazwaPiosenki",
                                   "BackImageRes", "panel_DodajEdytuj"})
            QVERIFY2(form->findChild<QWidget*>(QString::fromLatin1(hidden))->isHidden(), hidden);
        // The four list-panel buttons stay disabled until there is something to confirm, delete or
        // edit.
        for (QToolButton* b : {ui.sb_OK, ui.sb_OK2, ui.sb_Usun, ui.sb_Edytuj})
            QVERIFY(!b->isEnabled());
        // Intervals are in milliseconds: 33 for drawing (about 30 frames a second), 20 for the
        // scrolling band, 300000 (five minutes) for the update check and 1800000 (thirty minutes)
        // for tmr_Reklama; the last two start only with the first showing, as the offline
        // first-start test sees them running.
        QCOMPARE(ui.tmr_Render->interval(), 33);
        QVERIFY(ui.tmr_Render->isActive());
        QCOMPARE(ui.tmr_RunScroll->interval(), 20);
        QCOMPARE(ui.tmr_CheckForUpdate->interval(), 300000);
        QVERIFY(!ui.tmr_CheckForUpdate->isActive());
        QCOMPARE(ui.tmr_Reklama->interval(), 1800000);
        QVERIFY(!ui.tmr_Reklama->isActive());
        // Both list actions share Ctrl+N; each is checked on its own.
        QCOMPARE(ui.Nowalista1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
        QCOMPARE(ui.Nowalistastacji1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
        QCOMPARE(ui.Usu1->shortcut(), QKeySequence(Qt::Key_Delete));
        QCOMPARE(ui.tb_Play->toolTip(), QStringLiteral("Włącz radio (Ctrl+P)"));
        QCOMPARE(ui.gb_Gora->title(), QStringLiteral(" Teraz odtwarzane: "));
        // Every named control and item of the window can be found by its name.
        for (const char* name : {"gb_Gora",
                                 "pnl_ScrollText",
                                 "L1",
                                 "L2",
                                 "L3",
                                 "l_StatysLaczenia",
                                 "labBitrate",
                                 "Panel2",
                                 "Panel4",
                                 "Bar",
                                 "ToolBar1",
                                 "ToolBar2",
                                 "sb_Glos",
                                 "panel_BackViz",
                                 "PaintFrame",
                                 "gb_PlayList",
                                 "lv_Stacje",
                                 "Panel1",
                                 "Panel3",
                                 "e_Add_Name",
                                 "e_Add_URL",
                                 "sb_Play",
                                 "sb_AddLinkToList",
                                 "Label3",
                                 "lb_Add_Linki",
                                 "sb_DeleteLinkToList",
                                 "Label1",
                                 "e_Add_Group",
                                 "Label2",
                                 "e_Add_LinkDoProgramu",
                                 "sb_LinkDoProgramu",
                                 "AMHSensitiveLabel1",
                                 "sb_Cancel",
                                 "sb_Dodaj",
                                 "sb_Lista",
                                 "sb_ZamknijPasekEdycji",
                                 "statusBar",
                                 "panel6",
                                 "img_Gplus",
                                 "panel_FB",
                                 "Image1",
                                 "Label4",
                                 "PopupTryMenu",
                                 "pm_Lista",
                                 "pm_Pozycje",
                                 "pm_Internet"})
            QVERIFY2(form->findChild<QObject*>(QString::fromLatin1(name)), name);
    }

    // No list is remembered and no download answers, so the program writes an empty list beside
    // itself and makes it the default.
    void firstStartOfflineCreatesAnEmptyListBesideTheProgram() {
        test::MainWindowFixture f;
        auto* form = &f.create(Options{{}, false, false, true, false});
        QVERIFY(f.showAndSettle());
        QVERIFY(QFile::exists(programList()));
        QCOMPARE(form->Core().stations().FileName(), programList());
        QCOMPARE(form->Core().stations().Count(), 0);
        QCOMPARE(form->Core().settings().DefStatLst(), programList());
        // "(wybierz stację z listy)" gives way to the empty-list hint once the caption is set.
        QCOMPARE(form->Band().Text(),
                 QStringLiteral("lista stacji jest pusta, kliknij na przycisk DODAJ aby dodać "
                                "nową pozycję do listy"));
        // The caption takes the list's file name without its extension ("stacje" from stacje.isr)
        // and the text for a count of zero.
        QCOMPARE(form->windowTitle(), QStringLiteral("Velmoor Kalvena [stacje - brak stacji]"));
        // Both timers are started by the first showing.
        QVERIFY(form->ui().tmr_CheckForUpdate->isActive());
        QVERIFY(form->ui().tmr_Reklama->isActive());
    }

    void onlineStartFetchesTheMakersDefaultList() {
        test::MainWindowFixture f;
        test::LocalHttpServer server;
        // The download address in the settings is pointed at a local server that answers with the
        // two-station list.
        server.serve("/files/stacje.isr", {200, "application/xml", kTwoStations});
        RegWriteString(HKEY_CURRENT_USER, kAddressesKey, QStringLiteral("DefaultStationList"),
                       server.url("/files/stacje.isr"));
        auto* form = &f.create(Options{{}, false, false, true, false});
        QVERIFY(f.showAndSettle());
        // Exactly one request: the list is fetched once during the first start and then read from
        // the copy saved beside the program.
        QCOMPARE(server.requestCount("/files/stacje.isr"), 1);
        QCOMPARE(form->Core().stations().Count(), 2);
        QCOMPARE(form->Core().stations().FileName(), programList());
        QCOMPARE(form->windowTitle(), QStringLiteral("Velmoor Kalvena [stacje - 2 stacje]"));
    }

    void aFailedDefaultListDownloadLeavesAnEmptyValidList_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("fault");
        // The fault column holds the server's fault as an int; -1 marks the row whose answer is
        // status 200 with an HTML page in place of a list.
        QTest::newRow("not found") << 404 << int(test::LocalHttpServer::Fault::None);
        QTest::newRow("server error") << 500 << int(test::LocalHttpServer::Fault::None);
        QTest::newRow("cut halfway") << 200 << int(test::LocalHttpServer::Fault::CutHalfway);
        QTest::newRow("never answers, given up after 15 s")
            << 200 << int(test::LocalHttpServer::Fault::NeverAnswer);
        QTest::newRow("not a list") << 200 << -1;
    }
    void aFailedDefaultListDownloadLeavesAnEmptyValidList() {
        QFETCH(int, status);
        QFETCH(int, fault);
        test::MainWindowFixture f;
        test::LocalHttpServer server;
        // For the -1 row the body is the HTML page and no fault is set; other rows serve the real
        // list, which the status or fault keeps from arriving whole.
        const QByteArray body =
            fault < 0 ? QByteArray("<html><body>Strona<br></body></html>") : kTwoStations;
        server.serve("/files/stacje.isr", {status, "application/xml", body,
                                           fault < 0 ? test::LocalHttpServer::Fault::None
                                                     : test::LocalHttpServer::Fault(fault)});
        RegWriteString(HKEY_CURRENT_USER, kAddressesKey, QStringLiteral("DefaultStationList"),
                       server.url("/files/stacje.isr"));
        auto* form = &f.create(Options{{}, false, false, true, false});
        // Forty seconds covers the row that never answers, which the program gives up on after 15
        // s.
        QVERIFY(f.showAndSettle(40000));
        QCOMPARE(form->Core().stations().Count(), 0);
        QFile list(programList());
        QVERIFY(list.open(QIODevice::ReadOnly));
        const QByteArray written = list.readAll();
        // Neither the served list nor the HTML page may have been written; the file's bytes are
        // printed if either word is found.
        QVERIFY2(!written.contains("Alfa") && !written.contains("Strona"), written.constData());
        // A fresh TStacje reads the file, so its shape on disk is checked, not the window's copy
        // in memory.
        TStacje reread(QStringLiteral("Ostatnio wybierane"), QStringLiteral("Domyślna stacja"));
        reread.Load(programList()); // the replacement is a well-formed list
        QCOMPARE(reread.Count(), 0);
    }

    void windowStaysResponsiveWhileTheDefaultListDownloads() {
        test::MainWindowFixture f;
        test::LocalHttpServer server;
        // NeverAnswer keeps the download open, so the first showing cannot finish while the test
        // watches.
        server.serve("/files/stacje.isr", {200, "application/xml", kTwoStations,
                                           test::LocalHttpServer::Fault::NeverAnswer});
        RegWriteString(HKEY_CURRENT_USER, kAddressesKey, QStringLiteral("DefaultStationList"),
                       server.url("/files/stacje.isr"));
        auto* form = &f.create(Options{{}, false, false, true, false});
        form->show();
        // show() returned while the first showing still waits on the download.
        QVERIFY(!form->FirstShowDone());
        // The event loop keeps turning: the band moves while the download waits.
        const int before = form->ui().L1->x();
        // L1 moves with the band; its x changes within two seconds only if events keep being
        // handled during the wait.
        QTRY_VERIFY_WITH_TIMEOUT(form->ui().L1->x() != before, 2000);
    }

    void listNamedOnTheCommandLineIsOpenedInsteadOfTheRemembered() {
        test::MainWindowFixture f;
        auto& env = f.env;
        // Names with Polish letters and spaces check that paths go through unchanged.
        const QString remembered = env.home() + QStringLiteral("/pamiętana.isr");
        const QString named = env.home() + QStringLiteral("/z linii poleceń.isr");
        writeFile(remembered, "<list/>");
        writeFile(named, kTwoStations);
        RegWriteString(HKEY_CURRENT_USER, kSettingsKey, QStringLiteral("DefStatLst"), remembered);
        // The first Options field carries the command-line arguments; here it holds the named
        // list.
        auto* form = &f.create(Options{{named}, false, false, true, false});
        QVERIFY(f.showAndSettle());
        QCOMPARE(form->Core().stations().FileName(), named);
        QCOMPARE(form->Core().stations().Count(), 2);
        // The list named on the command line also becomes the remembered default, replacing the
        // one stored.
        QCOMPARE(form->Core().settings().DefStatLst(), named);
        QCOMPARE(form->windowTitle(),
                 QStringLiteral("Velmoor Kalvena [z linii poleceń - 2 stacje]"));
    }

    void firstRunIsRecognisedAndMarked_data() {
        QTest::addColumn<QString>("storedPath"); // "-" stores nothing, "#" a number
        QTest::addColumn<bool>("firstRun");
        QTest::newRow("nothing stored") << "-" << true;
        QTest::newRow("path of another type") << "#" << true;
        QTest::newRow("program moved away") << "/nie/ma/takiego/programu" << true;
        // An empty entry stores this program's own path, the only case not treated as a first run.
        QTest::newRow("this program") << "" << false;
    }
    void firstRunIsRecognisedAndMarked() {
        QFETCH(QString, storedPath);
        QFETCH(bool, firstRun);
        test::MainWindowFixture f;
        auto& env = f.env;
        // "#" stores Path as a number, a value of the wrong type for a path.
        if (storedPath == u"#")
            setInt(QStringLiteral("Path"), 5);
        else if (storedPath != u"-")
            RegWriteString(HKEY_CURRENT_USER, kSettingsKey, QStringLiteral("Path"),
                           storedPath.isEmpty() ? AppPaths::executablePath() : storedPath);
        // Not shown: the first-run check and its warning run inside create().
        f.create(Options{{}, false, false, false, false});
        // Only a box with that caption, that start and end of text and a warning icon counts, so
        // any other box raised at start is left out.
        const auto warnings =
            std::count_if(f.boxes.boxes.begin(), f.boxes.boxes.end(), [](const auto& b) {
                return b.caption == QStringLiteral("UWAGA !!!") &&
                       b.text.startsWith(QStringLiteral("UWAGA. Programy odtwarzające radio przez "
                                                        "Internet ZUŻYWAJĄ TRANSFER.\n")) &&
                       b.text.endsWith(QStringLiteral("minimum 60MB.")) &&
                       b.icon == MessageBoxes::Icon::Warning;
            });
        QCOMPARE(warnings, firstRun ? 1 : 0);
        // In every row Path is rewritten to this program's path, so the next start is no first
        // run.
        QCOMPARE(stored(QStringLiteral("Path")),
                 std::optional(RegValue::fromString(AppPaths::executablePath())));
        // Only a first run stores the version and name and registers the file type and desktop
        // entry under the data home.
        if (firstRun) {
            QCOMPARE(stored(QStringLiteral("Version")),
                     std::optional(RegValue::fromString(FileVersionText())));
            QCOMPARE(stored(QStringLiteral("Name")),
                     std::optional(RegValue::fromString(
                         QStringLiteral("Kalvena - Internetowe radio na Twoim komputerze"))));
            QVERIFY(
                QFile::exists(env.dataHome() + QStringLiteral("/mime/packages/kalvena-isr.xml")));
            QVERIFY(
                QFile::exists(env.dataHome() + QStringLiteral("/applications/kalvena.desktop")));
        }
    }

    // A settings file of random bytes: the program starts with the defaults, keeps the file
    // aside and says so, naming both files, instead of greeting a first start.
    void damagedSettingsAreSaidWithWhereTheirCopyIs() {
        test::MainWindowFixture f;
        const QString settings = RegistryStore::userFilePath();
        QVERIFY(QDir().mkpath(QFileInfo(settings).absolutePath()));
        // Random bytes, so no fixed content could happen to parse as settings.
        QByteArray noise(4096, Qt::Uninitialized);
        for (char& c : noise)
            c = char(QRandomGenerator::global()->bounded(256));
        noise.prepend("\xff\xfe\x00"); // never a registry export
        QFile file(settings);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(noise);
        file.close();
        // The damaged file is read, kept aside and replaced during create().
        f.create(Options{{}, false, false, false, false});
        // The copy is the settings path with ".damaged" added and must hold the same bytes, prefix
        // included.
        const QString copy = settings + QStringLiteral(".damaged");
        QFile kept(copy);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), noise);
        // Exactly one box, whose text names the settings file first and the copy second.
        QCOMPARE(f.boxes.boxes.size(), 1);
        QCOMPARE(f.boxes.boxes[0].caption, QStringLiteral("UWAGA !!!"));
        QCOMPARE(f.boxes.boxes[0].text,
                 QStringLiteral("Plik ustawień programu „%1” był uszkodzony i nie dało się go "
                                "odczytać. Program uruchomił się z ustawieniami domyślnymi.\n"
                                "Uszkodzony plik zachowano jako „%2”.")
                     .arg(settings, copy));
        // A new settings file is written afterwards and holds this program's path.
        QCOMPARE(stored(QStringLiteral("Path")),
                 std::optional(RegValue::fromString(AppPaths::executablePath())));
    }

    void withTrayAndMinimiseToTrayTheFirstShowRunsOnceDuringCreation_data() {
        QTest::addColumn<bool>("minimizeToTray");
        QTest::addColumn<bool>("doneInCreation");
        QTest::newRow("tray and minimise to tray") << true << true;
        QTest::newRow("minimise to tray off") << false << false;
    }
    void withTrayAndMinimiseToTrayTheFirstShowRunsOnceDuringCreation() {
        QFETCH(bool, minimizeToTray);
        QFETCH(bool, doneInCreation);
        test::MainWindowFixture f;
        auto& env = f.env;
        const QString list = env.home() + QStringLiteral("/lista.isr");
        writeFile(list, kTwoStations);
        RegWriteString(HKEY_CURRENT_USER, kSettingsKey, QStringLiteral("DefStatLst"), list);
        setInt(QStringLiteral("MinimizeToTry"), minimizeToTray);
        // The second Options field is true here, so a tray is available to minimise into.
        auto* form = &f.create(Options{{}, true, false, true, false});
        // With minimise-to-tray on the first showing already ran inside create(); with it off it
        // waits for show().
        QCOMPARE(form->FirstShowDone(), doneInCreation);
        // The list is read before the window is built either way; the view shows it with the
        // first showing.
        QCOMPARE(form->Core().stations().Count(), 2);
        // The view is filled by the first showing, so it has items only where that already ran.
        QCOMPARE(form->ui().lv_Stacje->topLevelItemCount() > 0, doneInCreation);
        // Overwriting the file with an empty list makes a second reading visible: a count still at
        // 2 after showing proves the list was not read again.
        writeFile(list, "<list/>"); // a second reading would find this
        QVERIFY(f.showAndSettle());
        QCOMPARE(form->Core().stations().Count(), 2);
        QVERIFY(form->ui().lv_Stacje->topLevelItemCount() > 0);
    }

    void autoMinimiseStartsInTheTrayOnlyWithTheIcon_data() {
        QTest::addColumn<int>("showTray");
        QTest::addColumn<int>("autoMinimize");
        QTest::addColumn<bool>("trayAvailable");
        QTest::addColumn<bool>("windowShown");
        // The window starts hidden only when the icon is on, auto-minimise is on and the desktop
        // has a tray; each other row lacks one of the three.
        QTest::newRow("icon and auto-minimise") << 1 << 1 << true << false;
        QTest::newRow("no icon") << 0 << 1 << true << true;
        QTest::newRow("desktop without a tray") << 1 << 1 << false << true;
        QTest::newRow("auto-minimise off") << 1 << 0 << true << true;
    }
    void autoMinimiseStartsInTheTrayOnlyWithTheIcon() {
        QFETCH(int, showTray);
        QFETCH(int, autoMinimize);
        QFETCH(bool, trayAvailable);
        QFETCH(bool, windowShown);
        test::MainWindowFixture f;
        setInt(QStringLiteral("ShowTrayIcon"), showTray);
        setInt(QStringLiteral("AutoMinimize"), autoMinimize);
        auto* form = &f.create(Options{{}, trayAvailable, false, true, false});
        // TrayIconStartup is compared with windowShown, which is true in every row but the first.
        QCOMPARE(form->TrayIconStartup(), windowShown);
        // The icon shows only when it is asked for and a tray exists.
        QCOMPARE(form->Tray().IconVisible(), showTray == 1 && trayAvailable);
    }

    void closeToTrayHidesAndZamknijEnds() {
        test::MainWindowFixture f;
        // CloseToTry=1 turns closing the window into hiding it.
        setInt(QStringLiteral("CloseToTry"), 1);
        auto* form = &f.create(Options{{}, true, false, true, false});
        QVERIFY(f.showAndSettle());
        QSignalSpy closed(form, &Tf_MainForm::closed);
        // close() returns false: the close is refused, the window hides and closed is not emitted.
        QVERIFY(!form->close());
        QVERIFY(!form->isVisible());
        QCOMPARE(closed.count(), 0);
        form->ShowFromTray();
        QVERIFY(form->isVisible());
        // Moved and resized so the stored values below are known: 123, 45 and 700.
        form->move(123, 45);
        form->resize(form->width(), 700);
        // Zamknij1 ends the program even with close-to-tray on, emits closed once and writes the
        // place and height.
        form->ui().Zamknij1->trigger();
        QCOMPARE(closed.count(), 1);
        QCOMPARE(stored(QStringLiteral("X")), std::optional(RegValue::fromDword(123)));
        QCOMPARE(stored(QStringLiteral("Y")), std::optional(RegValue::fromDword(45)));
        QCOMPARE(stored(QStringLiteral("Height")), std::optional(RegValue::fromDword(700)));
    }

    void sessionEndClosesWithoutAQuestion() {
        test::MainWindowFixture f;
        setInt(QStringLiteral("CloseToTry"), 1);
        auto* form = &f.create(Options{{}, true, false, true, false});
        QVERIFY(f.showAndSettle());
        QSignalSpy closed(form, &Tf_MainForm::closed);
        // EndSession closes at once even with close-to-tray on, emits closed and raises no box.
        form->EndSession();
        QCOMPARE(closed.count(), 1);
        QVERIFY(f.boxes.boxes.isEmpty());
        QVERIFY(stored(QStringLiteral("Volume")).has_value()); // the settings were written
    }

    void settingsShapeTheWindow_data() {
        QTest::addColumn<int>("showList");
        QTest::addColumn<int>("showViz");
        QTest::addColumn<int>("minHeight");
        QTest::addColumn<int>("maxHeight"); // -1: the screen's
        // With the list shown the minimum is 600 and the maximum at least 600; a hidden list fixes
        // the height at 170, and with the visualizer also hidden at 110.
        QTest::newRow("everything shown") << 1 << 1 << 600 << -1;
        QTest::newRow("list hidden") << 0 << 1 << 170 << 170;
        QTest::newRow("list and visualizer hidden") << 0 << 0 << 110 << 110;
    }
    void settingsShapeTheWindow() {
        QFETCH(int, showList);
        QFETCH(int, showViz);
        QFETCH(int, minHeight);
        QFETCH(int, maxHeight);
        test::MainWindowFixture f;
        setInt(QStringLiteral("ShowList"), showList);
        setInt(QStringLiteral("ShowWizualization"), showViz);
        // BackColor 255 is the value read back as pure red at the end of the test.
        setInt(QStringLiteral("BackColor"), 255);
        setInt(QStringLiteral("MinimizeToTry"), 0); // the first showing waits for show()
        auto* form = &f.create(Options{{}, false, false, true, false});
        // The limit is set during create(), before any showing, and is checked only for rows with
        // a fixed height.
        if (maxHeight > 0)
            QCOMPARE(form->maximumHeight(), maxHeight);
        // The toolbar toggles follow the stored settings before the first showing.
        QCOMPARE(form->ui().tb_PlayList->isChecked(), showList == 1);
        QCOMPARE(form->ui().tb_Wizualizator->isChecked(), showViz == 1);
        QVERIFY(f.showAndSettle());
        if (maxHeight < 0) {
            QCOMPARE(form->minimumHeight(), minHeight);
            QVERIFY(form->maximumHeight() >= 600);
        } else {
            // Without the list the window grows past its limit of maxHeight until it is exactly
            // as tall as what it shows, and stays that tall.
            QCOMPARE(form->minimumHeight(), form->maximumHeight());
            QCOMPARE(form->height(), form->maximumHeight());
            QCOMPARE(form->height(), form->sizeHint().height());
        }
        QCOMPARE(form->palette().color(QPalette::Window), QColor(255, 0, 0));
        // Both panels keep their own white and black whatever BackColor holds.
        QCOMPARE(form->ui().panel_FB->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(form->ui().panel_BackViz->palette().color(QPalette::Window), QColor(Qt::black));
    }

    // A stored place off every screen, or any number the settings file holds, puts the
    // window wholly on the primary screen, and that place is what closing stores.
    void aStoredPlaceOffTheScreensComesBackOnThePrimaryScreen_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("kept");
        QTest::newRow("on the screen") << 123 << 45 << true;
        // 2000 lies off the test's primary screen; the rows with -32768, INT_MAX and INT_MIN check
        // extreme values the settings can hold, where adding the window's size would leave int
        // range.
        QTest::newRow("X=2000") << 2000 << 100 << false;
        QTest::newRow("X=-32768") << -32768 << 100 << false;
        QTest::newRow("X=2147483647") << INT_MAX << 100 << false;
        QTest::newRow("Y=-32768") << 100 << -32768 << false;
        QTest::newRow("X=2147483647, Y=-2147483648") << INT_MAX << INT_MIN << false;
    }
    void aStoredPlaceOffTheScreensComesBackOnThePrimaryScreen() {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(bool, kept);
        test::MainWindowFixture f;
        setInt(QStringLiteral("X"), x);
        setInt(QStringLiteral("Y"), y);
        // Default Options, with X and Y stored beforehand.
        auto* form = &f.create();
        QVERIFY(f.showAndSettle());
        // availableGeometry leaves out the desktop's panels, so the whole window must fit in the
        // usable area.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        if (kept)
            QCOMPARE(form->pos(), QPoint(x, y));
        else
            QVERIFY2(screen.contains(QRect(form->pos(), form->size())),
                     qPrintable(QStringLiteral("%1,%2 %3x%4")
                                    .arg(form->x())
                                    .arg(form->y())
                                    .arg(form->width())
                                    .arg(form->height())));
        // The place actually shown is what closing must store, so a corrected place replaces the
        // bad one in the settings.
        const QPoint shown = form->pos();
        QVERIFY(form->close());
        // The place is read back as a DWORD equal to the shown coordinates.
        QCOMPARE(stored(QStringLiteral("X")), std::optional(RegValue::fromDword(shown.x())));
        QCOMPARE(stored(QStringLiteral("Y")), std::optional(RegValue::fromDword(shown.y())));
    }

    // A write that fails during the first showing (which runs while the window is made, before
    // the event loop) is told in the error box and the program goes on with its list.
    void theFirstShowingGoesOnWhenTheSettingsCannotBeWritten() {
        test::MainWindowFixture f;
        const QString list = f.env.home() + QStringLiteral("/lista.isr");
        writeFile(list, kTwoStations);
        RegWriteString(HKEY_CURRENT_USER, kSettingsKey, QStringLiteral("DefStatLst"), list);
        setInt(QStringLiteral("MinimizeToTry"), 1); // the first showing runs in the creation
        // Path is this program's, so no first-run warning comes before the error box.
        RegWriteString(HKEY_CURRENT_USER, kSettingsKey, QStringLiteral("Path"),
                       AppPaths::executablePath());
        // Every write of the settings fails from now on: the lock file's name is a folder.
        const QString lock = RegistryStore::userFilePath() + QStringLiteral(".lock");
        // A leftover file of that name is removed first so mkpath can make a folder there.
        QFile::remove(lock);
        QVERIFY(QDir().mkpath(lock));
        Tf_MainForm* form = nullptr;
        // create() is wrapped so an exception from the failed write ends the test with its message
        // instead of ending the whole run.
        try {
            form = &f.create(Options{{}, true, false, false, false});
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
        // The first showing finished and the list was still read despite the failed write.
        QVERIFY(form->FirstShowDone());
        QCOMPARE(form->Core().stations().Count(), 2);
        QVERIFY(!f.boxes.boxes.isEmpty());
        // The first box raised is the error.
        QCOMPARE(f.boxes.boxes[0].caption, QStringLiteral("BŁĄD !!!"));
    }

    // Auto-play puts the station into the recently selected group, which writes the list: on a
    // full disk that is said, and the station plays all the same.
    void theFirstShowingGoesOnWhenTheListCannotBeWritten() {
        test::MainWindowFixture f;
        const QString folder = f.env.home() + QStringLiteral("/pelny");
        QVERIFY(QDir().mkpath(folder));
        // A 16 KB tmpfs is mounted on the folder so the filler below can use up all of its space.
        const QByteArray options = "size=16k";
        // Mounting needs root; without it the test is skipped, not failed.
        if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0,
                    options.constData()) != 0)
            QSKIP("mounting a tmpfs needs root");
        // A lazy unmount at scope exit, also when a check returns early.
        const auto unmount =
            qScopeGuard([&] { ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH); });
        const QString list = folder + QStringLiteral("/lista.isr");
        // A default entry named Alfa with a local address is added, so auto-play has a station to
        // start.
        writeFile(list,
                  QByteArray(kTwoStations)
                      .replace("</list>", "<default name=\"Alfa\"><url>http://127.0.0.1:9/</url>"
                                          "</default></list>"));
        QFile filler(folder + QStringLiteral("/wypelnienie"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        // Writes 1 KB blocks until a write or flush falls short, leaving no room for the list to
        // be rewritten.
        while (filler.write(QByteArray(1024, 'x')) == 1024 && filler.flush()) {
        }
        filler.close();
        RegWriteString(HKEY_CURRENT_USER, kSettingsKey, QStringLiteral("DefStatLst"), list);
        // AutoPlay and ShowLastSelected make the first showing play the default station and add it
        // to the recently selected group, which rewrites the list on the full disk.
        setInt(QStringLiteral("AutoPlay"), 1);
        setInt(QStringLiteral("ShowLastSelected"), 1);
        Tf_MainForm& form = f.create();
        QVERIFY(f.showAndSettle());
        QCOMPARE(form.Core().stations().Count(), 2);
        // The failed list write did not stop playback from starting: the controller is active or
        // has reached Failed.
        QVERIFY(form.Core().playback().active() ||
                form.Core().playback().state() == PlaybackController::State::Failed);
        QVERIFY(!f.boxes.boxes.isEmpty());
        QCOMPARE(f.boxes.boxes[0].caption, QStringLiteral("BŁĄD !!!"));
        // The error text names the list file that could not be written.
        QVERIFY2(f.boxes.boxes[0].text.contains(list), qPrintable(f.boxes.boxes[0].text));
    }

    void captionCountsStationsInPolish_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QString>("caption");
        // With no file there is no list name in the brackets; with a file the count follows the
        // Polish plural: 1 stacja; 2 to 4, 22, 34 and 102 stacje; 5, 12, 14, 21, 112 and 10000
        // stacji.
        QTest::newRow("no file") << 0 << false << "Velmoor Kalvena [brak stacji]";
        QTest::newRow("empty file") << 0 << true << "Velmoor Kalvena [radio - brak stacji]";
        QTest::newRow("1") << 1 << true << "Velmoor Kalvena [radio - 1 stacja]";
        QTest::newRow("2") << 2 << true << "Velmoor Kalvena [radio - 2 stacje]";
        QTest::newRow("4") << 4 << true << "Velmoor Kalvena [radio - 4 stacje]";
        QTest::newRow("5") << 5 << true << "Velmoor Kalvena [radio - 5 stacji]";
        QTest::newRow("12") << 12 << true << "Velmoor Kalvena [radio - 12 stacji]";
        QTest::newRow("14") << 14 << true << "Velmoor Kalvena [radio - 14 stacji]";
        QTest::newRow("21") << 21 << true << "Velmoor Kalvena [radio - 21 stacji]";
        QTest::newRow("22") << 22 << true << "Velmoor Kalvena [radio - 22 stacje]";
        QTest::newRow("34") << 34 << true << "Velmoor Kalvena [radio - 34 stacje]";
        QTest::newRow("102") << 102 << true << "Velmoor Kalvena [radio - 102 stacje]";
        QTest::newRow("112") << 112 << true << "Velmoor Kalvena [radio - 112 stacji]";
        QTest::newRow("10000") << 10000 << true << "Velmoor Kalvena [radio - 10000 stacji]";
    }
    void captionCountsStationsInPolish() {
        QFETCH(int, count);
        QFETCH(bool, fileExists);
        QFETCH(QString, caption);
        // WindowCaption is called directly with the count, whether the file exists and the list
        // name "radio".
        QCOMPARE(WindowCaption(count, fileExists, QStringLiteral("radio")), caption);
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
