/*
 * Tests the main window's station list against the fixed file kList. It covers group order and
 * sorting, the station sort rule, the recent group, TGroupItem expanding and collapsing rows in a
 * bare StationListWidget, and mouse and keyboard handling of rows. It also covers buttons and
 * context menu following the selection, and the list-file actions: open, save as, new list,
 * refresh and refusing an oversized group name. Most tests build a ListWindow, which stores kList
 * as lista.isr, writes integer settings, creates the form and waits for it to settle. Message
 * boxes and file dialogs go through the fixture's recorders f.boxes and f.files, whose answers and
 * chosen paths are queued before the action that asks.
 */
#include "MainWindowFixture.h"
#include "playback/StreamPlayer.h"
#include "presentation/TitleBand.h"
#include "settings/TOpcje.h"
#include "stations/TStacje.h"
#include "stations/view/StationListRows.h"
#include "stations/view/StationListWidget.h"
#include "stations/view/TGroupItem.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QSlider>
#include <QTest>
#include <QToolButton>

using namespace kalvena;
using Options = test::MainWindowFixture::Options;

namespace {

QByteArray station(const char* name, const char* url) {
    return QByteArray("<station def_url=\"") + url + "\" name=\"" + name +
           "\" program=\"http://program.example/" + name + "\"><url>" + url + "</url></station>";
}

// Groups in file order zeta, Alfa, Łódź, beta, a reserved default group and a recent group.
const QByteArray kList = "<list>"
                         "<group description=\"zeta\">" +
                         station("b", "http://z/b") + station("A", "http://z/A") +
                         station("Ab", "http://z/Ab") +
                         "</group>"
                         "<group description=\"Alfa\">" +
                         station("Źródło", "http://a/z") + station("Zet", "http://a/t") +
                         "</group>"
                         "<group description=\"Łódź\">" +
                         station("Radio Łódź", "http://l/r") +
                         "</group>"
                         "<group description=\"beta\">" +
                         station("x", "http://b/x") +
                         "</group>"
                         "<group description=\"Domyślna stacja\">" +
                         station("Stała", "http://d/s") +
                         "</group>"
                         "<group description=\"Ostatnio wybierane\">" +
                         station("A", "http://z/A") +
                         "</group>"
                         "</list>";

// The view keeps station rows as top-level items placed right after their group row. This flat
// list of captions therefore shows both groups and open stations in view order.
QStringList rowCaptions(QTreeWidget* view) {
    QStringList out;
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        out << view->topLevelItem(i)->text(0);
    return out;
}

// Keeps only rows StationListRows marks as groups, so open stations do not affect the result.
QStringList groupCaptions(QTreeWidget* view) {
    QStringList out;
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        if (StationListRows::kindOf(view->topLevelItem(i)) == StationListRows::Kind::Group)
            out << view->topLevelItem(i)->text(0);
    }
    return out;
}

// nth is decremented only for rows whose caption matches, because && stops at a mismatch. With nth
// 1, the first match turns it to 0 and is skipped, and the second match is returned. Gives null
// when there are fewer matches.
QTreeWidgetItem* row(QTreeWidget* view, const QString& caption, int nth = 0) {
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        if (view->topLevelItem(i)->text(0) == caption && nth-- == 0)
            return view->topLevelItem(i);
    }
    return nullptr;
}

// A window showing kList, settled after its first showing.
struct ListWindow {
    // Settings are written before create() so the form reads them while it builds the list.
    explicit ListWindow(const QList<QPair<QString, int>>& settings = {}) {
        f.rememberList(QStringLiteral("lista.isr"), kList);
        for (const auto& [name, value] : settings)
            test::MainWindowFixture::setInt(name, value);
        f.create();
        settled = f.showAndSettle();
    }
    Tf_MainForm& form() { return *f.form; }
    StationListWidget* view() { return f.form->ui().lv_Stacje; }
    // A caption with no row passes null to setCurrentItem.
    void select(const QString& caption, int nth = 0) {
        view()->setCurrentItem(row(view(), caption, nth));
    }

    test::MainWindowFixture f;
    bool settled = false;
};

} // namespace

class TestStationListView : public QObject {
    Q_OBJECT
private slots:
    // Same default locale for every test, set before the first window is built.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland)); }

    // Under both settings the recent group comes first. Sorted mode ignores case, so "beta"
    // follows "Alfa", and the locale puts "Łódź" after "Domyślna stacja" and before "zeta". In
    // file order the default group stays last.
    void groupsInFileOrderOrSortedByTheLocale_data() {
        QTest::addColumn<int>("sortGroups");
        QTest::addColumn<QStringList>("groups");
        QTest::newRow("file order")
            << 0
            << QStringList{"Ostatnio wybierane", "zeta", "Alfa", "Łódź", "beta", "Domyślna stacja"};
        QTest::newRow("sorted, ignoring case, Polish letters in their places")
            << 1
            << QStringList{"Ostatnio wybierane", "Alfa", "beta", "Domyślna stacja", "Łódź", "zeta"};
    }
    // With ExpandLastSelectedGroup off, no group is open, so the top-level rows are exactly the
    // group captions.
    void groupsInFileOrderOrSortedByTheLocale() {
        QFETCH(int, sortGroups);
        QFETCH(QStringList, groups);
        ListWindow w({{QStringLiteral("SortGroups"), sortGroups},
                      {QStringLiteral("ExpandLastSelectedGroup"), 0}});
        QVERIFY(w.settled);
        QCOMPARE(rowCaptions(w.view()), groups); // every group closed
        QCOMPARE(w.form().windowTitle(), QStringLiteral("Velmoor Kalvena [lista - 8 stacji]"));
        QVERIFY(row(w.view(), QStringLiteral("zeta"))->font(0).bold());
    }

    // Sorted, the stations compare by character code, so capitals come first: "A" < "Ab" < "b". In
    // file order they keep "b", "A", "Ab".
    void stationsOfAGroupFollowTheAsciiRuleWhenSorted_data() {
        QTest::addColumn<int>("sortItem");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("sorted") << 1 << QStringList{"zeta", "A", "Ab", "b"};
        QTest::newRow("file order") << 0 << QStringList{"zeta", "b", "A", "Ab"};
    }
    void stationsOfAGroupFollowTheAsciiRuleWhenSorted() {
        QFETCH(int, sortItem);
        QFETCH(QStringList, rows);
        // ShowLastSelected 0 hides the recent group, so zeta is row 0 and its three stations fill
        // rows 1 to 3.
        ListWindow w(
            {{QStringLiteral("SortItem"), sortItem}, {QStringLiteral("ShowLastSelected"), 0}});
        w.select(QStringLiteral("zeta"));
        w.form().lv_StacjeDblClick();
        QCOMPARE(rowCaptions(w.view()).mid(0, 4), rows);
        // "Zet" < "Źródło": past z the letters compare by their codes.
        w.select(QStringLiteral("Alfa"));
        w.form().lv_StacjeDblClick();
        // With zeta open, the Alfa row sits at index 4 and its stations at 5 and 6.
        if (sortItem)
            QCOMPARE(rowCaptions(w.view()).mid(4, 3), (QStringList{"Alfa", "Zet", "Źródło"}));
    }

    // With default settings the recent group is open on top, so its "A" is row 1 and zeta follows.
    // The start station "A" becomes current.
    void recentGroupComesFirstAndOpensAsConfigured() {
        ListWindow w; // ShowLastSelected and ExpandLastSelectedGroup are on by default
        QCOMPARE(rowCaptions(w.view()).mid(0, 3), (QStringList{"Ostatnio wybierane", "A", "zeta"}));
        QCOMPARE(w.form().CurrentStation()->Name(), QStringLiteral("A")); // the start station
    }

    // The second group row added after G shows that expanding inserts station rows directly below
    // the group row, ahead of the next group. Expanding an open group or collapsing a closed one
    // with false as argument changes nothing.
    void expandAndCollapseWithAndWithoutForce() {
        StationListWidget view;
        const QList<StationPtr> stations = {
            std::make_shared<TStacja>(1, QStringLiteral("Jeden"), QStringLiteral("G"),
                                      QStringLiteral("http://1"), QString()),
            std::make_shared<TStacja>(2, QStringLiteral("Dwa"), QStringLiteral("G"),
                                      QStringLiteral("http://2"), QString())};
        TGroupItem group(QStringLiteral("G"), false, stations);
        QTreeWidgetItem* groupRow = StationListRows::makeGroupRow(&group);
        groupRow->setText(0, QStringLiteral("G"));
        view.addTopLevelItem(groupRow);
        group.setListItem(groupRow);
        view.addTopLevelItem(StationListRows::makeGroupRow(nullptr)); // the next group's row

        group.Collapse(false); // already closed: nothing
        QCOMPARE(view.topLevelItemCount(), 2);
        group.Expand(false);
        QCOMPARE(view.topLevelItemCount(), 4);
        QCOMPARE(view.topLevelItem(1)->text(0), QStringLiteral("Jeden"));
        // itemOf returns the row's item data, whose IdText comes from the station id 2 given to
        // TStacja.
        QCOMPARE(StationListRows::itemOf(view.topLevelItem(2))->IdText, QStringLiteral("2"));
        group.Expand(false); // already open: nothing
        QCOMPARE(view.topLevelItemCount(), 4);

        // stations holds shared pointers, so renaming through it renames the object the group's
        // rows show. RefreshRows updates captions, adds a row for "Trzy" and drops rows for
        // stations no longer passed. With one station left there are three rows: G, Pierwszy and
        // the next group.
        stations.first()->setName(QStringLiteral("Pierwszy"));
        const QList<StationPtr> longer =
            stations + QList<StationPtr>{
                           std::make_shared<TStacja>(3, QStringLiteral("Trzy"), QStringLiteral("G"),
                                                     QStringLiteral("http://3"), QString())};
        group.RefreshRows(longer);
        QCOMPARE(rowCaptions(&view).mid(0, 4), (QStringList{"G", "Pierwszy", "Dwa", "Trzy"}));
        group.RefreshRows(stations.mid(0, 1));
        QCOMPARE(view.topLevelItemCount(), 3);

        group.Collapse(false);
        QCOMPARE(view.topLevelItemCount(), 2);
        QVERIFY(!group.Expanded());
        group.Collapse(true); // forced: runs again, nothing below to remove
        QCOMPARE(view.topLevelItemCount(), 2);

        // Despite two stations and true as second argument, a group made without a name has no
        // items and is not expanded.
        TGroupItem empty(QString(), true, stations); // no name: an empty, closed group
        QVERIFY(empty.Name().isEmpty() && empty.Items().isEmpty() && !empty.Expanded());
    }

    // With the recent group hidden there are five group rows. A click near the right end of zeta's
    // text only selects it. A click inside iconRect toggles it: 5 to 8 rows and back. A double
    // click on the text opens it again.
    void aClickOnTheIconTogglesAClickOnTheTextOnlySelects() {
        ListWindow w({{QStringLiteral("ShowLastSelected"), 0}});
        QTreeWidgetItem* zeta = row(w.view(), QStringLiteral("zeta"));
        const QRect text = w.view()->visualItemRect(zeta);
        QTest::mouseClick(w.view()->viewport(), Qt::LeftButton, {},
                          QPoint(text.right() - 5, text.center().y()));
        QCOMPARE(w.view()->currentItem(), zeta);
        QCOMPARE(w.view()->topLevelItemCount(), 5);
        const QRect icon = w.view()->iconRect(zeta);
        QVERIFY(icon.isValid());
        QTest::mouseClick(w.view()->viewport(), Qt::LeftButton, {}, icon.center());
        QCOMPARE(w.view()->topLevelItemCount(), 8);
        QTest::mouseClick(w.view()->viewport(), Qt::LeftButton, {}, icon.center());
        QCOMPARE(w.view()->topLevelItemCount(), 5);
        QTest::mouseDClick(w.view()->viewport(), Qt::LeftButton, {},
                           QPoint(text.right() - 5, text.center().y()));
        QCOMPARE(w.view()->topLevelItemCount(), 8);
        QVERIFY(!w.form().ui().tb_Play->isChecked()); // a group never plays
    }

    // Add is off anywhere in the recent group. Delete and Edit are on only for a station outside
    // the recent group, which includes the default group's station. For a group row, CurrentGroup
    // is its caption.
    void selectionSetsTheCurrentStationAndTheButtons_data() {
        QTest::addColumn<QString>("group");   // the group row to open first, if any
        QTest::addColumn<QString>("caption"); // the row then selected
        QTest::addColumn<int>("nth");
        QTest::addColumn<QString>("station"); // empty: none
        QTest::addColumn<QString>("currentGroup");
        QTest::addColumn<bool>("add");
        QTest::addColumn<bool>("deleteAndEdit");
        QTest::newRow("station") << "Alfa"
                                 << "Zet" << 0 << "Zet"
                                 << "Alfa" << true << true;
        QTest::newRow("group") << ""
                               << "beta" << 0 << ""
                               << "beta" << true << false;
        QTest::newRow("recent group") << ""
                                      << "Ostatnio wybierane" << 0 << ""
                                      << "Ostatnio wybierane" << false << false;
        QTest::newRow("recent station") << ""
                                        << "A" << 0 << "A"
                                        << "Ostatnio wybierane" << false << false;
        QTest::newRow("default group's station") << "Domyślna stacja"
                                                 << "Stała" << 0 << "Stała"
                                                 << "Domyślna stacja" << false << true;
    }
    // The default window has the recent group open, so "A" at nth 0 is the recent copy, not
    // zeta's.
    void selectionSetsTheCurrentStationAndTheButtons() {
        QFETCH(QString, group);
        QFETCH(QString, caption);
        QFETCH(int, nth);
        QFETCH(QString, station);
        QFETCH(QString, currentGroup);
        QFETCH(bool, add);
        QFETCH(bool, deleteAndEdit);
        ListWindow w;
        if (!group.isEmpty()) {
            w.select(group);
            w.form().lv_StacjeDblClick();
        }
        w.select(caption, nth);
        auto& ui = w.form().ui();
        QCOMPARE(w.form().CurrentStation() ? w.form().CurrentStation()->Name() : QString(),
                 station);
        QCOMPARE(w.form().CurrentGroup(), currentGroup);
        QCOMPARE(ui.sb_Dodaj->isEnabled(), add);
        QCOMPARE(ui.sb_Usun->isEnabled(), deleteAndEdit);
        QCOMPARE(ui.sb_Edytuj->isEnabled(), deleteAndEdit);
        // For a station, the title band names group and station. The programme button is enabled
        // because every station in kList has a programme link.
        if (!station.isEmpty()) {
            QCOMPARE(
                w.form().Band().Text(),
                QStringLiteral("Nie odtwarza, kliknij w przycisk PLAY aby rozpocząć odtwarzanie ") +
                    currentGroup + QStringLiteral(" - ") + station +
                    QStringLiteral(" lub wybierz inną stację z listy"));
            QVERIFY(ui.tb_Program->isEnabled());
        }
    }

    // The enabled states of the context menu's play, edit, delete and add entries, in that order.
    // A recent station may only be played, and the reserved group row allows none of them.
    void contextMenuFollowsTheSelection_data() {
        QTest::addColumn<QString>("caption");     // empty: no row
        QTest::addColumn<QList<bool>>("enabled"); // Odtwórz, Edytuj, Usuń, Dodaj
        QTest::newRow("ordinary station") << "Radio Łódź" << QList<bool>{true, true, true, true};
        QTest::newRow("group") << "beta" << QList<bool>{false, false, false, true};
        QTest::newRow("recent station") << "A" << QList<bool>{true, false, false, false};
        QTest::newRow("reserved group")
            << "Domyślna stacja" << QList<bool>{false, false, false, false};
    }
    void contextMenuFollowsTheSelection() {
        QFETCH(QString, caption);
        QFETCH(QList<bool>, enabled);
        ListWindow w;
        w.select(QStringLiteral("Łódź"));
        w.form().lv_StacjeDblClick();
        w.select(caption);
        // pm_PozycjePopup sets the entries' enabled states from the current selection without
        // showing the menu.
        w.form().pm_PozycjePopup();
        auto& ui = w.form().ui();
        QCOMPARE((QList<bool>{ui.Odtwrz1->isEnabled(), ui.Edytuj1->isEnabled(),
                              ui.Usu1->isEnabled(), ui.Dodaj1->isEnabled()}),
                 enabled);
    }

    // Starts from six closed group rows. Expanding all adds the nine station rows, and a second
    // expand must not add them twice. Collapsing all keeps "beta" chosen and current.
    void expandAllAndCollapseAll() {
        ListWindow w({{QStringLiteral("ExpandLastSelectedGroup"), 0}});
        QCOMPARE(w.view()->topLevelItemCount(), 6);
        w.form().ui().Rozwiwszystkiegrupy1->trigger();
        QCOMPARE(w.view()->topLevelItemCount(), 6 + 9);
        w.form().ui().Rozwiwszystkiegrupy1->trigger(); // again: still every row once
        QCOMPARE(w.view()->topLevelItemCount(), 6 + 9);
        w.select(QStringLiteral("beta"));
        w.form().ui().Zwiwszystkiegrupy1->trigger();
        QCOMPARE(w.view()->topLevelItemCount(), 6);
        QCOMPARE(w.view()->currentItem()->text(0), QStringLiteral("beta")); // still chosen
        QCOMPARE(w.form().CurrentGroup(), QStringLiteral("beta"));
    }

    // Enter on a station row plays it. The station then heads the recent stations even though the
    // connection fails.
    void enterPlaysTheSelectedStation() {
        ListWindow w;
        w.select(QStringLiteral("Łódź"));
        w.form().lv_StacjeDblClick();
        w.select(QStringLiteral("Radio Łódź"));
        w.view()->setFocus();
        QTest::keyClick(w.view(), Qt::Key_Return);
        QCOMPARE(w.form().CurrentStation()->Name(), QStringLiteral("Radio Łódź"));
        // Only the loopback is reachable here: the connection to that station ends offline.
        QTRY_VERIFY(!w.f.boxes.boxes.isEmpty());
        QCOMPARE(w.f.boxes.boxes.last().text,
                 QStringLiteral("Nie jesteś podłączony do Internetu !!!"));
        QCOMPARE(w.form().Core().stations().RecentStations().first()->Name(),
                 QStringLiteral("Radio Łódź"));
    }

    // The keyboard alone opens and closes a group row, and reaches its stations.
    void keysOpenAndCloseAGroup_data() {
        QTest::addColumn<int>("openKey");
        QTest::addColumn<int>("closeKey");
        QTest::newRow("arrows") << int(Qt::Key_Right) << int(Qt::Key_Left);
        QTest::newRow("plus and minus") << int(Qt::Key_Plus) << int(Qt::Key_Minus);
        QTest::newRow("Enter twice") << int(Qt::Key_Return) << int(Qt::Key_Return);
    }
    // The open key must leave "beta" chosen. Down then reaches its only station "x", which becomes
    // current. "beta" is selected again before the close key, since the current row is now the
    // station.
    void keysOpenAndCloseAGroup() {
        QFETCH(int, openKey);
        QFETCH(int, closeKey);
        ListWindow w({{QStringLiteral("ExpandLastSelectedGroup"), 0}});
        const int closed = w.view()->topLevelItemCount();
        w.select(QStringLiteral("beta"));
        w.view()->setFocus();
        QTest::keyClick(w.view(), Qt::Key(openKey));
        QVERIFY(w.view()->topLevelItemCount() > closed);
        QCOMPARE(w.view()->currentItem()->text(0), QStringLiteral("beta"));
        QTest::keyClick(w.view(), Qt::Key_Down);
        QVERIFY(w.form().CurrentStation());
        QCOMPARE(w.form().CurrentStation()->Group(), QStringLiteral("beta"));
        w.select(QStringLiteral("beta"));
        QTest::keyClick(w.view(), Qt::Key(closeKey));
        QCOMPARE(w.view()->topLevelItemCount(), closed);
        QVERIFY(w.f.boxes.boxes.isEmpty());
    }

    // With a group row chosen, the volume slider's arrows stay the slider's.
    void theVolumeSliderKeepsItsArrows() {
        // Right would open a chosen group row in the list, yet here it must only raise the slider
        // and leave the row count unchanged.
        ListWindow w({{QStringLiteral("ExpandLastSelectedGroup"), 0}});
        const int closed = w.view()->topLevelItemCount();
        w.select(QStringLiteral("beta"));
        QSlider* volume = w.form().ui().sb_Glos;
        volume->setValue(50);
        volume->setFocus();
        QTest::keyClick(volume, Qt::Key_Right);
        QVERIFY(volume->value() > 50);
        QCOMPARE(w.view()->topLevelItemCount(), closed);
    }

    // effect names the one visible result: "asked" for a question box, "editor" for the open
    // panel, "about" for the About window, "nothing" for none of them.
    void keysOfTheList_data() {
        QTest::addColumn<QString>("select"); // the row chosen first
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("effect");
        QTest::newRow("Delete asks, then removes")
            << "Radio Łódź" << int(Qt::Key_Delete) << "asked";
        QTest::newRow("Delete on a group does nothing")
            << "beta" << int(Qt::Key_Delete) << "nothing";
        QTest::newRow("Space opens the editor on the station")
            << "Radio Łódź" << int(Qt::Key_Space) << "editor";
        QTest::newRow("Space on a recent station does nothing")
            << "A" << int(Qt::Key_Space) << "nothing";
        QTest::newRow("F10 shows the About window") << "beta" << int(Qt::Key_F10) << "about";
    }
    void keysOfTheList() {
        QFETCH(QString, select);
        QFETCH(int, key);
        QFETCH(QString, effect);
        ListWindow w;
        w.select(QStringLiteral("Łódź"));
        w.form().lv_StacjeDblClick();
        w.select(select);
        // Answers No, so a Delete question removes nothing and later rows start from the same
        // list.
        w.f.boxes.answers = {false};
        QTest::keyClick(w.view(), Qt::Key(key));
        const bool asked = !w.f.boxes.boxes.isEmpty() && w.f.boxes.boxes.last().question;
        const bool editor = !w.form().ui().panel_DodajEdytuj->isHidden();
        QWidget* about = nullptr;
        // The About window is found among top-level widgets by its object name F_About, and must
        // be visible.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QStringLiteral("F_About") && top->isVisible())
                about = top;
        }
        QCOMPARE(asked, effect == u"asked");
        QCOMPARE(editor, effect == u"editor");
        QCOMPARE(about != nullptr, effect == u"about");
        // Closed here so it is not left open.
        if (about)
            about->close();
        // Space opens the editor filled with the chosen station. Esc sent to the list then closes
        // it again.
        if (editor) {
            QCOMPARE(w.form().ui().e_Add_Name->text(), QStringLiteral("Radio Łódź"));
            QTest::keyClick(w.view(), Qt::Key_Escape); // Esc closes the editor again
            QVERIFY(w.form().ui().panel_DodajEdytuj->isHidden());
        }
    }

    // Double-clicking the station row starts playback, and the refresh action must stop it: the
    // play button ends unchecked and the core reports no active playback.
    void refreshStopsPlayback() {
        ListWindow w;
        w.select(QStringLiteral("Łódź"));
        w.form().lv_StacjeDblClick();
        w.select(QStringLiteral("Radio Łódź"));
        w.form().lv_StacjeDblClick();
        w.form().ui().Odwie1->trigger();
        QVERIFY(!w.form().ui().tb_Play->isChecked());
        QVERIFY(!w.form().Core().playback().active());
    }

    // The extension check ignores letter case. ".xml" is refused with an error and the eight
    // stations stay, while ".ISR" is loaded and becomes DefStatLst. The file dialog's title is
    // recorded in f.files.titles.
    void openRefusesOtherExtensionsAndTakesIsrInAnyCase() {
        ListWindow w;
        const QString xml = w.f.env.home() + QStringLiteral("/stacje.xml");
        const QString upper = w.f.env.home() + QStringLiteral("/INNA.ISR");
        for (const QString& path : {xml, upper}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<list><group description=\"g\">" + station("Nowa", "http://n") +
                       "</group></list>");
        }
        w.f.files.chosen = {xml};
        w.form().ui().Otwrzlistodtwarzania1->trigger();
        QCOMPARE(w.f.boxes.boxes.size(), 1);
        QCOMPARE(w.f.boxes.boxes[0].text,
                 QStringLiteral("Wskazany plik posiada nieprawidłowe rozszerzenie !!!"));
        QCOMPARE(w.f.boxes.boxes[0].caption, QStringLiteral("BŁĄD !!!"));
        QCOMPARE(w.form().Core().stations().Count(), 8);

        w.f.files.chosen = {upper};
        w.form().ui().Otwrzlistodtwarzania1->trigger();
        QCOMPARE(w.form().Core().stations().Count(), 1);
        QCOMPARE(w.form().Core().settings().DefStatLst(), upper);
        QCOMPARE(w.f.files.titles.last(),
                 QStringLiteral("Otwórz listę internetowych stacji radiowych"));

        // An empty chosen path is a cancelled dialog and changes nothing.
        w.f.files.chosen = {QString()}; // cancelled: nothing changes
        w.form().ui().Otwrzlistodtwarzania1->trigger();
        QCOMPARE(w.form().Core().settings().DefStatLst(), upper);
    }

    // A name without an extension gets ".isr" added. An existing target asks first: No leaves its
    // bytes intact, Yes overwrites it with all eight stations. The core keeps lista.isr as its
    // file afterwards.
    void saveAsAddsTheExtensionAndAsksBeforeReplacing() {
        ListWindow w;
        const QString home = w.f.env.home();
        w.f.files.chosen = {home + QStringLiteral("/kopia")};
        w.form().ui().Zapiszlistodtwarzania1->trigger();
        QVERIFY(QFile::exists(home + QStringLiteral("/kopia.isr")));
        QVERIFY(w.f.boxes.boxes.isEmpty());

        const QString existing = home + QStringLiteral("/stara.isr");
        QFile old(existing);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("<list/>");
        old.close();
        w.f.files.chosen = {existing};
        w.f.boxes.answers = {false};
        w.form().ui().Zapiszlistodtwarzania1->trigger();
        QCOMPARE(w.f.boxes.boxes.last().text,
                 QStringLiteral("We wskazanej lokalizacji znajduje się już plik o takiej nazwie, "
                                "czy chcesz zastąpić go teraz ???"));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("<list/>"));
        old.close();

        w.f.files.chosen = {existing};
        w.f.boxes.answers = {true};
        w.form().ui().Zapiszlistodtwarzania1->trigger();
        // Loaded through a separate TStacje given the recent and default captions, so the check
        // reads the file, not the window.
        TStacje copy(QStringLiteral("Ostatnio wybierane"), QStringLiteral("Domyślna stacja"));
        copy.Load(existing);
        QCOMPARE(copy.Count(), 8);
        QCOMPARE(w.form().Core().stations().FileName(),
                 w.f.env.home() + QStringLiteral("/lista.isr"));
    }

    // A target folder that does not exist gives one box whose text starts with the shown phrase.
    void saveAsReportsAFolderItCannotWrite() {
        ListWindow w;
        w.f.files.chosen = {w.f.env.home() + QStringLiteral("/nie/ma/takiego/folderu/kopia")};
        w.form().ui().Zapiszlistodtwarzania1->trigger();
        QCOMPARE(w.f.boxes.boxes.size(), 1);
        QVERIFY(w.f.boxes.boxes[0].text.startsWith(
            QStringLiteral("Nie można zapisać pliku we wskazanej lokalizacji")));
    }

    // Save-as is enabled only while the DefStatLst file exists. pm_ListaPopup rechecks this each
    // time the menu is prepared. The export entry is not visible.
    void saveAsIsOfferedOnlyWhileTheListFileExists() {
        ListWindow w;
        w.form().pm_ListaPopup();
        QVERIFY(w.form().ui().Zapiszlistodtwarzania1->isEnabled());
        QVERIFY(!w.form().ui().Eksportujlistdopliku1->isVisible());
        QFile::remove(w.form().Core().settings().DefStatLst());
        w.form().pm_ListaPopup();
        QVERIFY(!w.form().ui().Zapiszlistodtwarzania1->isEnabled());
    }

    // New list asks first. No keeps the eight stations. Yes empties the list, the view and the
    // title count, and writes an empty list to lista.isr. With the view already empty no question
    // is asked, so the box count stays at 2.
    void newListAsksAndEmptiesButNotAnEmptyView() {
        ListWindow w;
        w.f.boxes.answers = {false};
        w.form().ui().Nowalista1->trigger();
        QCOMPARE(w.f.boxes.boxes.size(), 1);
        QVERIFY(w.f.boxes.boxes[0].question);
        QCOMPARE(w.form().Core().stations().Count(), 8);

        w.f.boxes.answers = {true};
        w.form().ui().Nowalista1->trigger();
        QCOMPARE(w.form().Core().stations().Count(), 0);
        QCOMPARE(w.view()->topLevelItemCount(), 0);
        QCOMPARE(w.form().windowTitle(), QStringLiteral("Velmoor Kalvena [lista - brak stacji]"));
        TStacje reread(QStringLiteral("Ostatnio wybierane"), QStringLiteral("Domyślna stacja"));
        reread.Load(w.f.env.home() + QStringLiteral("/lista.isr"));
        QCOMPARE(reread.Count(), 0);

        w.form().ui().Nowalista1->trigger(); // the view is empty now: no question
        QCOMPARE(w.f.boxes.boxes.size(), 2);
    }

    // A list whose group name is 10 MB is refused whole, as any list the window cannot read:
    // no station of it is shown, the user is told why, and the file stays as it was.
    void aListWithAGroupNameOf10MBIsRefusedWhole() {
        test::MainWindowFixture f;
        // The second group's description is 10 * 1024 * 1024 = 10485760 characters of 'x'.
        const QByteArray list = "<list><group description=\"Zwykła\">" +
                                station("Alfa", "http://a") + "</group><group description=\"" +
                                QByteArray(10 * 1024 * 1024, 'x') + "\">" +
                                station("Beta", "http://b") + "</group></list>";
        const QString path = f.rememberList(QStringLiteral("lista.isr"), list);
        f.create();
        QVERIFY(f.showAndSettle());
        QCOMPARE(f.form->Core().stations().Count(), 0);
        QCOMPARE(groupCaptions(f.form->ui().lv_Stacje), QStringList());
        QCOMPARE(f.boxes.boxes.size(), 1);
        QCOMPARE(f.boxes.boxes[0].caption, QStringLiteral("BŁĄD !!!"));
        // The error must name the file's path and contain "500 znaków". QVERIFY2 prints the actual
        // text when it does not.
        QVERIFY2(f.boxes.boxes[0].text.contains(path) &&
                     f.boxes.boxes[0].text.contains(QStringLiteral("500 znaków")),
                 qPrintable(f.boxes.boxes[0].text));
        // Closing the form must not rewrite the refused file, as the byte comparison below proves.
        QVERIFY(f.form->close());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == list);
    }

    // The file is replaced behind the window's back. F5 then reads it again, showing one group and
    // one station.
    void refreshShowsAFileChangedOutside() {
        ListWindow w;
        QFile list(w.f.env.home() + QStringLiteral("/lista.isr"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("<list><group description=\"Nowa\">" + station("Jedyna", "http://j") +
                   "</group></list>");
        list.close();
        w.form().activateWindow();
        // The key must go to an active window for the form to receive F5.
        QVERIFY(QTest::qWaitForWindowActive(&w.form()));
        QTest::keyClick(&w.form(), Qt::Key_F5);
        QCOMPARE(w.form().Core().stations().Count(), 1);
        QCOMPARE(groupCaptions(w.view()), QStringList{"Nowa"});
        QCOMPARE(w.form().windowTitle(), QStringLiteral("Velmoor Kalvena [lista - 1 stacja]"));
    }

    void firstRunMakesTheDesktopOpenIsrFilesWithTheProgram() {
        test::MainWindowFixture f;
        // Built with the options this test uses for a first run.
        f.create(Options{{}, false, false, false, true});
        const QString file = f.env.home() + QStringLiteral("/moje stacje.isr");
        QFile isr(file);
        QVERIFY(isr.open(QIODevice::WriteOnly));
        isr.write("<list/>");
        isr.close();
        // Runs xdg-mime with the fixture's environment so it sees the test's home. Waits up to
        // 20000 ms and returns the trimmed standard output.
        const auto query = [&f](const QStringList& args) {
            QProcess p;
            p.setProcessEnvironment(f.env.processEnvironment());
            p.start(QStringLiteral("xdg-mime"), args);
            p.waitForFinished(20000);
            return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        };
        // After the first run, a file ending in ".isr" must be typed as application/x-kalvena-isr,
        // and that type must open with kalvena.desktop.
        QCOMPARE(query({QStringLiteral("query"), QStringLiteral("filetype"), file}),
                 QStringLiteral("application/x-kalvena-isr"));
        QCOMPARE(query({QStringLiteral("query"), QStringLiteral("default"),
                        QStringLiteral("application/x-kalvena-isr")}),
                 QStringLiteral("kalvena.desktop"));
    }
};

// Creates the application object and runs the private slots of TestStationListView.
QTEST_MAIN(TestStationListView)
#include "test_station_list_view.moc"
