// The options dialog as the toolbar opens it from the real window: its filling, OK and the
// other ways of closing, the colour bars, the clear link, the folder and the autostart
// entry; and the window's colour theme.
#include "StationListWindow.h"
#include "platform/AppPaths.h"
#include "platform/view/DesktopIntegration.h"
#include "presentation/ClickableLabel.h"
#include "presentation/StatusBarWidget.h"
#include "presentation/TrayIcon.h"
#include "settings/U_WspolneFunkcje.h"
#include "settings/view/Tf_Opcje.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

using namespace kalvena;
using test::findRow;
using test::StationListWindow;

namespace {

const QString kRecent = QStringLiteral("Ostatnio wybierane");
// The packed colour with all three channels at 255, which is the window's colour when BackColor
// has never been stored (see colourTheme's first row) and what cancelling a preview goes back to.
constexpr std::int32_t kWhite = 0xFFFFFF;

// Turns each "Name=value" string into a name and number pair for StationListWindow; section(u'=',
// 1) keeps everything after the first '=', and text that is not a number becomes 0 through toInt.
QList<QPair<QString, int>> settingsOf(const QStringList& pairs) {
    QList<QPair<QString, int>> out;
    for (const QString& p : pairs)
        out.append({p.section(u'=', 0, 0), p.section(u'=', 1).toInt()});
    return out;
}

// The order here fixes the order of Shown::ticked, so every expected list in
// fillsFromTheCurrentState_data must name its boxes in this same order.
QList<QCheckBox*> boxesOf(Tf_Opcje& d) {
    return {d.sb_ShowTryIcon,       d.cb_MinToTry,
            d.cb_CloseToTry,        d.cb_AutoMinimize,
            d.cb_AutoPlay,          d.cb_JednaKopiaProgramu,
            d.sb_AutoStart,         d.cb_SortGroups,
            d.cb_ExpandGroup,       d.cb_SortItem,
            d.cb_LastTen,           d.cb_ExpandLastSelected,
            d.cb_SongNotifications, d.cb_SplitRecordingBySong};
}

// What the dialog showed while it was open.
struct Shown {
    QStringList ticked;
    QStringList disabled;
    // The counter's value as shown, which is compared with LastSelectedCount.
    int counter = 0;
    int red = 0, green = 0, blue = 0, grey = 0;
    // Stays -1 until snapshot fills it; any opening that ran the snapshot leaves a real page index
    // here.
    int tab = -1;
    bool clearLinkVisible = false;
    QString saveDir;
    bool openFolderEnabled = false;
};

// Only reads the widgets and changes none of them, so taking it at the moment of opening does not
// disturb what the dialog itself filled in.
Shown snapshot(Tf_Opcje& d) {
    Shown s;
    for (QCheckBox* box : boxesOf(d)) {
        if (box->isChecked())
            s.ticked << box->objectName();
    }
    // Only these seven widgets are tested for being disabled, and in this order; the expected
    // disabled lists in the data rows follow it.
    for (QWidget* w : std::initializer_list<QWidget*>{
             d.sb_ShowTryIcon, d.cb_MinToTry, d.cb_CloseToTry, d.cb_AutoMinimize, d.Label2,
             d.se_SelectedCounter, d.cb_ExpandLastSelected}) {
        if (!w->isEnabled())
            s.disabled << w->objectName();
    }
    s.counter = d.se_SelectedCounter->value();
    s.red = d.scrlbr_Red->value();
    s.green = d.scrlbr_Green->value();
    s.blue = d.scrlbr_Blue->value();
    s.grey = d.scrlbr_GreyScale->value();
    s.tab = d.pageControl->currentIndex();
    s.clearLinkVisible = d.l_ClearLSList->isVisible();
    s.saveDir = d.e_SaveDir->text();
    s.openFolderEnabled = d.sb_OtworzFolder->isEnabled();
    return s;
}

// Opens the dialog with the toolbar's button and runs `during` while it is shown; whatever
// `during` leaves open is cancelled. Returns what the dialog showed on opening.
Shown runDialog(StationListWindow& w, const std::function<void(Tf_Opcje&)>& during) {
    // The window hands out one dialog object that is reused between openings, which is why the
    // tests that open it twice can check what the second opening refills.
    Tf_Opcje& d = w.form().OpcjeDialog();
    Shown shown;
    // Queued before the trigger so that it runs from inside the dialog's own loop while the dialog
    // is shown; the lambda captures `shown` by reference, so this relies on trigger returning only
    // after the dialog has closed.
    QTimer::singleShot(0, &d, [&] {
        shown = snapshot(d);
        if (during)
            during(d);
        // A QVERIFY that fails inside `during` returns from the lambda early; rejecting here keeps
        // the modal dialog from staying open and stalling the test.
        if (d.isVisible())
            d.reject();
    });
    // Returns once the dialog has been closed by `during` or by the reject above.
    w.ui().tb_Opcje->trigger();
    return shown;
}

bool readBool(const QString& name) {
    // Reads the stored value itself rather than what the window holds, and falls back to false
    // when the name was never written.
    return RegReadBool(HKEY_CURRENT_USER, kSettingsKey, name, false);
}

int readInt(const QString& name) {
    // A -1 result means the name was never stored.
    return RegReadInt(HKEY_CURRENT_USER, kSettingsKey, name, -1);
}

QString autostartText() {
    // An empty string when no autostart entry file exists.
    QFile f(DesktopIntegration::autostartEntryPath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// Each slot builds its own StationListWindow, so settings stored by one slot are not carried into
// the next.
class TestOptionsDialog : public QObject {
    Q_OBJECT
private slots:
    // Every setting the dialog shows comes back as it was: a field the dialog forgets to fill
    // or to store would change a user's setting at the next OK.
    void settingsComeBackThroughTheDialogUnchanged() {
        test::TestEnvironment env;
        TOpcje before;
        before.Load();
        // The test environment's home exists, so SaveFolder round-trips a real folder.
        before.setSaveFileTo(env.home());
        // Each field below is set opposite to its default where it has one, so a field the dialog
        // leaves untouched shows up as a difference.
        before.setShowTrayIcon(false);
        before.setMinimizeToTry(false);
        before.setCloseToTry(true);
        before.setAutoMinimize(true);
        before.setAutoPlay(true);
        before.setRunOnlyOnece(false);
        before.setSortGroups(true);
        before.setExpandGroup(true);
        before.setSortItem(false);
        before.setShowLastSelected(false);
        before.setLastSelectedCount(7);
        before.setExpandLastSelectedGroup(false);
        // Built on its own without the window, with empty dependencies.
        Tf_Opcje dialog({});
        dialog.load(before, true, true);
        // `after` is loaded fresh rather than copied from `before`, so any field that store()
        // skips keeps the stored value and fails its comparison.
        TOpcje after;
        after.Load();
        dialog.store(after);
        QCOMPARE(after.SaveFolder(), before.SaveFolder());
        QCOMPARE(after.ShowTrayIcon(), false);
        QCOMPARE(after.MinimizeToTry(), false);
        QCOMPARE(after.CloseToTry(), true);
        QCOMPARE(after.AutoMinimize(), true);
        QCOMPARE(after.AutoPlay(), true);
        QCOMPARE(after.RunOnlyOnece(), false);
        QCOMPARE(after.SortGroups(), true);
        QCOMPARE(after.ExpandGroup(), true);
        QCOMPARE(after.SortItem(), false);
        QCOMPARE(after.ShowLastSelected(), false);
        QCOMPARE(after.LastSelectedCount(), 7);
        QCOMPARE(after.ExpandLastSelectedGroup(), false);
        QVERIFY(dialog.autostartChosen());
        QCOMPARE(dialog.windowModality(), Qt::WindowModal);
    }

    void fillsFromTheCurrentState_data() {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<bool>("tray");
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QStringList>("disabled");
        QTest::addColumn<int>("counter");
        QTest::newRow("defaults")
            << QStringList{} << true
            << QStringList{"sb_ShowTryIcon",      "cb_MinToTry", "cb_JednaKopiaProgramu",
                           "cb_SortItem",         "cb_LastTen",  "cb_ExpandLastSelected",
                           "cb_SongNotifications"}
            << QStringList{} << 10;
        // RunOnlyOnece=100 is the number an unticked single-copy box stores (see
        // okStoresEverythingAndSaves), so cb_JednaKopiaProgramu shows unticked; ShowLastSelected=0
        // unticks cb_LastTen and disables the label, the counter and the expand box that depend on
        // it.
        QTest::newRow("every setting the other way")
            << QStringList{"MinimizeToTry=0",      "CloseToTry=1",
                           "AutoMinimize=1",       "RunOnlyOnece=100",
                           "SortGroups=1",         "ExpandGroup=1",
                           "SortItem=0",           "ShowLastSelected=0",
                           "LastSelectedCount=37", "ExpandLastSelectedGroup=0",
                           "SongNotifications=0",  "SplitRecordingBySong=1"}
            << true << QStringList{"sb_ShowTryIcon", "cb_CloseToTry",  "cb_AutoMinimize",
                                   "cb_SortGroups",  "cb_ExpandGroup", "cb_SplitRecordingBySong"}
            << QStringList{"Label2", "se_SelectedCounter", "cb_ExpandLastSelected"} << 37;
        // With the icon hidden, the three tray options keep their stored ticks but cannot be
        // changed.
        QTest::newRow("tray icon hidden: its options shown disabled with their ticks")
            << QStringList{"ShowTrayIcon=0", "MinimizeToTry=1", "CloseToTry=1", "AutoMinimize=1"}
            << true
            << QStringList{"cb_MinToTry",           "cb_CloseToTry",       "cb_AutoMinimize",
                           "cb_JednaKopiaProgramu", "cb_SortItem",         "cb_LastTen",
                           "cb_ExpandLastSelected", "cb_SongNotifications"}
            << QStringList{"cb_MinToTry", "cb_CloseToTry", "cb_AutoMinimize"} << 10;
        // Without a notification area, the icon box shows the stored (default) tick and is
        // disabled together with the three options that depend on it.
        QTest::newRow("no notification area: the stored choice, unchangeable")
            << QStringList{} << false
            << QStringList{"sb_ShowTryIcon",      "cb_MinToTry", "cb_JednaKopiaProgramu",
                           "cb_SortItem",         "cb_LastTen",  "cb_ExpandLastSelected",
                           "cb_SongNotifications"}
            << QStringList{"sb_ShowTryIcon", "cb_MinToTry", "cb_CloseToTry", "cb_AutoMinimize"}
            << 10;
    }
    void fillsFromTheCurrentState() {
        QFETCH(QStringList, settings);
        QFETCH(bool, tray);
        QFETCH(QStringList, ticked);
        QFETCH(QStringList, disabled);
        QFETCH(int, counter);
        test::MainWindowFixture::Options options;
        options.tray = tray;
        options.firstShowLater = false; // which keeps MinimizeToTry as the row stores it
        StationListWindow w(test::sampleList(), settingsOf(settings), options);
        QVERIFY(w.settled);
        // With no `during`, the dialog is only opened, read and cancelled.
        const Shown shown = runDialog(w, nullptr);
        QCOMPARE(shown.ticked, ticked);
        QCOMPARE(shown.disabled, disabled);
        QCOMPARE(shown.counter, counter);
        QCOMPARE(shown.tab, 0);
        QVERIFY(shown.clearLinkVisible); // the list file exists
        QCOMPARE(shown.saveDir, w.form().Core().settings().SaveFolder());
        QVERIFY(shown.saveDir.endsWith(u'/'));
        // The open-folder button is enabled exactly when the save folder exists as a directory.
        QCOMPARE(shown.openFolderEnabled, QFileInfo(shown.saveDir).isDir());
    }

    void okStoresEverythingAndSaves_data() {
        QTest::addColumn<bool>("showTray");
        QTest::newRow("with the tray icon") << true;
        QTest::newRow("without it: its options stored as ticked, the tray told no") << false;
    }
    void okStoresEverythingAndSaves() {
        QFETCH(bool, showTray);
        test::MainWindowFixture::Options options;
        // The notification area is always present here; showTray only decides the dialog's icon
        // box.
        options.tray = true;
        StationListWindow w(test::sampleList(), {}, options);
        // Its path has no trailing '/', while the stored SaveFileTo is expected to end with one.
        QTemporaryDir recordings;
        std::int32_t previewed = 0;
        runDialog(w, [&](Tf_Opcje& d) {
            for (QCheckBox* box : {d.cb_MinToTry, d.cb_CloseToTry, d.cb_AutoMinimize, d.cb_AutoPlay,
                                   d.cb_SortGroups, d.cb_ExpandGroup, d.cb_SplitRecordingBySong})
                box->setChecked(true);
            for (QCheckBox* box : {d.cb_JednaKopiaProgramu, d.cb_SortItem, d.cb_LastTen,
                                   d.cb_ExpandLastSelected, d.cb_SongNotifications})
                box->setChecked(false);
            d.sb_ShowTryIcon->setChecked(showTray);
            d.se_SelectedCounter->setValue(3);
            d.e_SaveDir->setText(recordings.path());
            // Only the red bar moves from white, so the preview is 10 | 0xFF << 8 | 0xFF << 16,
            // that is 10 | 0xFFFF00.
            d.scrlbr_Red->setValue(10);
            // Read while the dialog is still open: moving a bar already recolours the window.
            previewed = w.form().WindowColor();
            // OK hides the dialog, so runDialog's reject afterwards is skipped and the preview is
            // kept.
            QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
        });
        QCOMPARE(previewed, 10 | 0xFFFF00);
        QCOMPARE(w.form().WindowColor(), previewed);

        TrayIcon& tray = w.form().Tray();
        // With the box unticked the tray is told no even though cb_MinToTry was ticked above; the
        // stored MinimizeToTry below still keeps the tick.
        QCOMPARE(tray.IconVisible(), showTray);
        QCOMPARE(tray.MinimizeToTray(), showTray);
        QCOMPARE(tray.Tag(), showTray ? 1 : 0);
        // The counter set to 3 reaches the stations' limit on recent entries.
        QCOMPARE(w.form().Core().stations().RecentMax(), 3);

        // Stored, not only held.
        QCOMPARE(readBool(QStringLiteral("ShowTrayIcon")), showTray);
        for (const char* on : {"MinimizeToTry", "CloseToTry", "AutoMinimize", "AutoPlay",
                               "SortGroups", "ExpandGroup", "SplitRecordingBySong"})
            QVERIFY2(readBool(QString::fromLatin1(on)), on);
        for (const char* off :
             {"SortItem", "ShowLastSelected", "ExpandLastSelectedGroup", "SongNotifications"})
            QVERIFY2(!readBool(QString::fromLatin1(off)), off);
        // cb_JednaKopiaProgramu was unticked, which is stored as 100.
        QCOMPARE(readInt(QStringLiteral("RunOnlyOnece")), 100);
        QCOMPARE(readInt(QStringLiteral("LastSelectedCount")), 3);
        QCOMPARE(readInt(QStringLiteral("BackColor")), previewed);
        QCOMPARE(RegReadString(HKEY_CURRENT_USER, kSettingsKey, QStringLiteral("SaveFileTo"), {}),
                 recordings.path() + u'/');
    }

    void otherWaysOfClosingRestoreTheColourOnly_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Anuluj") << "Anuluj";
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("close box") << "close box";
    }
    void otherWaysOfClosingRestoreTheColourOnly() {
        QFETCH(QString, how);
        StationListWindow w;
        std::int32_t previewed = 0;
        runDialog(w, [&](Tf_Opcje& d) {
            // Leaves the dialog on another page, so the next opening can show that it goes back to
            // the first page.
            d.pageControl->setCurrentWidget(d.ts3);
            // Red 0 with green and blue still at 255 gives the preview 0xFFFF00.
            d.scrlbr_Red->setValue(0);
            previewed = w.form().WindowColor();
            // A setting changed before cancelling must neither reach the window's settings nor be
            // stored.
            d.cb_AutoPlay->setChecked(true);
            if (how == QStringLiteral("Anuluj"))
                QTest::mouseClick(d.BitBtn2, Qt::LeftButton);
            else if (how == QStringLiteral("Escape"))
                QTest::keyClick(&d, Qt::Key_Escape);
            else
                d.close();
        });
        QCOMPARE(previewed, 0xFFFF00);
        // Every way of closing except OK puts the window back to its colour from before the
        // preview.
        QCOMPARE(w.form().WindowColor(), kWhite);
        // This panel's colour stays fixed and does not follow the preview or its undoing.
        QCOMPARE(w.ui().panel_FB->palette().color(QPalette::Window), QColor(Qt::white));
        QVERIFY(!w.form().Core().settings().AutoPlay());
        QVERIFY(!readBool(QStringLiteral("AutoPlay")));
        // The next opening starts on the first tab again, with the window's colour.
        const Shown again = runDialog(w, nullptr);
        QCOMPARE(again.tab, 0);
        // The bars are refilled from the restored white, not left at the previewed 0.
        QCOMPARE(again.red, 255);
        QVERIFY(!again.ticked.contains(QStringLiteral("cb_AutoPlay")));
    }

    void barsShowTheWindowColour_data() {
        QTest::addColumn<int>("backColor");
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("green");
        QTest::addColumn<int>("blue");
        QTest::addColumn<int>("grey");
        QTest::newRow("(153, 102, 51): the grey bar keeps its place")
            << (153 | 102 << 8 | 51 << 16) << 153 << 102 << 51 << 226;
        // All three channels are 64, so the grey bar is set to 64 as well.
        QTest::newRow("a grey window moves the grey bar too") << 0x404040 << 64 << 64 << 64 << 64;
        QTest::newRow("white") << kWhite << 255 << 255 << 255 << 255;
    }
    void barsShowTheWindowColour() {
        QFETCH(int, backColor);
        QFETCH(int, red);
        QFETCH(int, green);
        QFETCH(int, blue);
        QFETCH(int, grey);
        StationListWindow w(test::sampleList(), {{QStringLiteral("BackColor"), backColor}});
        QCOMPARE(w.form().WindowColor(), backColor);
        const Shown shown = runDialog(w, nullptr);
        QCOMPARE(shown.red, red);
        QCOMPARE(shown.green, green);
        QCOMPARE(shown.blue, blue);
        QCOMPARE(shown.grey, grey);
        QCOMPARE(w.form().WindowColor(), backColor); // opening previews nothing
    }

    void greyBarPreviewsGreyAndCancelPutsTheColourBack() {
        const int brown = 153 | 102 << 8 | 51 << 16;
        StationListWindow w(test::sampleList(), {{QStringLiteral("BackColor"), brown}});
        std::int32_t previewed = 0;
        QList<int> bars;
        runDialog(w, [&](Tf_Opcje& d) {
            // Moving the grey bar sets all three channel bars to its value and previews 128 in
            // each channel, which is 0x808080.
            d.scrlbr_GreyScale->setValue(128);
            previewed = w.form().WindowColor();
            bars = {d.scrlbr_Red->value(), d.scrlbr_Green->value(), d.scrlbr_Blue->value()};
            QTest::mouseClick(d.BitBtn2, Qt::LeftButton);
        });
        QCOMPARE(previewed, 0x808080);
        QCOMPARE(bars, (QList<int>{128, 128, 128}));
        // Cancel brings the stored brown back after the grey preview.
        QCOMPARE(w.form().WindowColor(), brown);
        const Shown again = runDialog(w, nullptr);
        QCOMPARE((QList<int>{again.red, again.green, again.blue}), (QList<int>{153, 102, 51}));
        QCOMPARE(again.grey, 128); // not a grey window: the bar stays where it was left
    }

    // The clear link empties the recent group at once, and cancelling the dialog does not bring it
    // back.
    void clearLinkThenCancelLeavesTheGroupEmpty() {
        StationListWindow w;
        QVERIFY(findRow(w.view(), kRecent));
        bool rowGoneAtOnce = false;
        runDialog(w, [&](Tf_Opcje& d) {
            QTest::mouseClick(d.l_ClearLSList, Qt::LeftButton);
            // Checked while the dialog is still open: the recent group's row is already gone from
            // the list.
            rowGoneAtOnce = !findRow(w.view(), kRecent);
            QTest::mouseClick(d.BitBtn2, Qt::LeftButton);
        });
        QVERIFY(rowGoneAtOnce);
        QVERIFY(w.form().Core().stations().Recent().isEmpty());
        // The emptied recent group is also written to the list file on disk, not only held in
        // memory.
        QVERIFY(test::readBack(w.path)->Recent().isEmpty());
        QCOMPARE(test::readBack(w.path)->Count(), 4); // the stations themselves stay
    }

    // "self" stands for this program's own executable path; an empty string means no entry is
    // written beforehand.
    void autostartEntry_data() {
        QTest::addColumn<QString>("existing"); // the program an entry names beforehand
        QTest::addColumn<bool>("tickedOnOpening");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<bool>("entryAfter");
        QTest::addColumn<bool>("startsUsAfter");
        QTest::newRow("ticking writes the entry") << "" << false << true << true << true;
        // Unticking keeps the entry file but switches it off (Hidden=true), so the entry no longer
        // starts the program.
        QTest::newRow("unticking switches ours off") << "self" << true << false << true << false;
        QTest::newRow("unticked without an entry: none written")
            << "" << false << false << false << false;
        // An entry naming an existing program file shows ticked on opening; OK with the box ticked
        // then rewrites it to name this program.
        QTest::newRow("an entry naming another program file that exists counts")
            << "/bin/sh" << true << true << true << true;
        // An entry naming a missing file shows unticked; unticking leaves the file in place
        // without it starting this program.
        QTest::newRow("an entry naming a missing file does not")
            << "/nonexistent/kalvena" << false << false << true << false;
    }
    void autostartEntry() {
        QFETCH(QString, existing);
        QFETCH(bool, tickedOnOpening);
        QFETCH(bool, tick);
        QFETCH(bool, entryAfter);
        QFETCH(bool, startsUsAfter);
        StationListWindow w;
        const QString self = AppPaths::executablePath();
        // Written after the window is built but before the dialog opens, since the dialog reads
        // the entry on each opening.
        if (!existing.isEmpty())
            QVERIFY(DesktopIntegration::enableAutostart(existing == "self" ? self : existing));
        const Shown shown = runDialog(w, [&](Tf_Opcje& d) {
            d.sb_AutoStart->setChecked(tick);
            d.BitBtn1->click();
        });
        QCOMPARE(shown.ticked.contains(QStringLiteral("sb_AutoStart")), tickedOnOpening);
        QCOMPARE(QFileInfo::exists(DesktopIntegration::autostartEntryPath()), entryAfter);
        QCOMPARE(DesktopIntegration::autostartProgram() == self, startsUsAfter);
        if (entryAfter && !tick)
            QVERIFY(autostartText().contains(QStringLiteral("\nHidden=true")));
        // The next opening reads the entry again and shows the tick that was chosen.
        const Shown next = runDialog(w, nullptr);
        QCOMPARE(next.ticked.contains(QStringLiteral("sb_AutoStart")), tick);
    }

    // Each row's path must survive the Exec line's quoting and come back unchanged from
    // autostartProgram().
    void autostartExecNamesTheProgramWhole_data() {
        QTest::addColumn<QString>("program");
        QTest::newRow("plain") << "/usr/bin/kalvena";
        QTest::newRow("blanks") << "/home/jan kowalski/Programy/kalvena";
        QTest::newRow("quotes, dollar, backquote, backslash")
            << "/opt/it's \"$HOME\" `x`\\y/kalvena";
    }
    void autostartExecNamesTheProgramWhole() {
        QFETCH(QString, program);
        test::TestEnvironment env;
        QVERIFY(DesktopIntegration::enableAutostart(program));
        QCOMPARE(DesktopIntegration::autostartProgram(), program);
        // Switching off leaves an entry that autostartProgram() no longer reports.
        QVERIFY(DesktopIntegration::disableAutostart());
        QVERIFY(DesktopIntegration::autostartProgram().isEmpty());
        // Switched off, an entry keeps naming the program for the desktop's own settings.
        QVERIFY(autostartText().contains(QStringLiteral("Exec=") +
                                         DesktopIntegration::quoteForExec(program) + u'\n'));
    }

    void folderChooserAndOpenFolder() {
        test::TestEnvironment env;
        QTemporaryDir folder;
        QStringList asked;
        QString answer = folder.path();
        QList<QUrl> opened;
        OpcjeDependencies deps;
        // Records the folder the chooser was opened at and returns `answer`; an empty answer
        // stands for a cancelled chooser.
        deps.chooseFolder = [&](QWidget*, const QString& start) {
            asked << start;
            return answer;
        };
        deps.openUrl = [&](const QUrl& url) {
            opened << url;
            return true;
        };
        Tf_Opcje d(deps);
        // A folder that does not exist keeps the open-folder button disabled.
        d.e_SaveDir->setText(QStringLiteral("/nonexistent/folder/"));
        QVERIFY(!d.sb_OtworzFolder->isEnabled());
        QTest::mouseClick(d.e_SaveDirButton, Qt::LeftButton);
        QCOMPARE(asked, QStringList{"/nonexistent/folder/"});
        // The chosen path gets a trailing '/' added.
        QCOMPARE(d.e_SaveDir->text(), folder.path() + u'/');
        QVERIFY(d.sb_OtworzFolder->isEnabled());
        QTest::mouseClick(d.sb_OtworzFolder, Qt::LeftButton);
        // The folder is opened as a local-file URL built from the path without the trailing '/'.
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(folder.path())});
        answer.clear(); // the chooser cancelled: the text stays
        QTest::mouseClick(d.e_SaveDirButton, Qt::LeftButton);
        QCOMPARE(d.e_SaveDir->text(), folder.path() + u'/');
    }

    void colourTheme_data() {
        QTest::addColumn<int>("backColor"); // -1: never stored, the first start
        QTest::addColumn<bool>("lightText");
        QTest::newRow("first start: white") << -1 << false;
        QTest::newRow("red (255)") << 255 << false;
        QTest::newRow("mid grey") << 0x808080 << false;
        QTest::newRow("black") << 0 << true;
        // 128 << 16 puts 128 in the blue channel only; this and black are the two rows expected to
        // get light text.
        QTest::newRow("navy") << (128 << 16) << true;
    }
    void colourTheme() {
        QFETCH(int, backColor);
        QFETCH(bool, lightText);
        QList<QPair<QString, int>> settings;
        if (backColor >= 0)
            settings.append({QStringLiteral("BackColor"), backColor});
        StationListWindow w(test::sampleList(), settings);
        // Unpacks red from the low byte, green from the next and blue from the third, the same
        // packing the bars tests use.
        const QColor back = backColor < 0 ? QColor(Qt::white)
                                          : QColor(backColor & 0xFF, (backColor >> 8) & 0xFF,
                                                   (backColor >> 16) & 0xFF);
        const QPalette system = QApplication::palette();
        // A dark window gets white text; otherwise the text stays the system palette's WindowText.
        const QColor text =
            lightText ? QColor(Qt::white) : system.color(QPalette::Active, QPalette::WindowText);
        Tf_MainFormUi& ui = w.ui();
        QCOMPARE(w.form().palette().color(QPalette::Window), back);
        // What lies on the window colour follows it, and its text stays readable.
        for (QWidget* follows : std::initializer_list<QWidget*>{
                 ui.gb_PlayList, ui.gb_Gora, ui.l_StatysLaczenia, ui.L1, ui.Label3, ui.statusBar})
            QCOMPARE(follows->palette().color(QPalette::Active, QPalette::WindowText), text);
        // The button on the window colour follows through ButtonText rather than WindowText.
        QCOMPARE(ui.sb_Usun->palette().color(QPalette::Active, QPalette::ButtonText), text);
        // Fixed colours.
        QCOMPARE(ui.panel_BackViz->palette().color(QPalette::Window), QColor(Qt::black));
        QCOMPARE(ui.panel_FB->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(ui.Label4->palette().color(QPalette::WindowText), QColor(Qt::black));
        // Lists and edits keep the system's colours.
        for (QWidget* own : std::initializer_list<QWidget*>{ui.lv_Stacje, ui.lb_Add_Linki,
                                                            ui.e_Add_Name, ui.e_Add_Group}) {
            // Compared role by role with the application palette, so none of these widgets takes
            // on the window colour.
            for (QPalette::ColorRole role :
                 {QPalette::Base, QPalette::Text, QPalette::Window, QPalette::WindowText})
                QCOMPARE(own->palette().color(QPalette::Active, role),
                         system.color(QPalette::Active, role));
        }
    }
};

QTEST_MAIN(TestOptionsDialog)
#include "test_options_dialog.moc"
