// The station editor panel of the real window: its states, Save's checks in their order,
// the keys of its fields, the alternate addresses, the programme link and Delete.
#include "StationListWindow.h"
#include "platform/MessageBoxes.h"
#include "stations/StationListController.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

using namespace kalvena;
using test::findRow;
using test::rowsOfGroup;
using test::StationListWindow;

namespace {

// Caption of the recent group. The row "a recent entry is only shown" expects e_Add_Group to show
// it. Save refuses a group matching it in any letter case, as the row with "ostatnio WYBIERANE"
// shows.
const QString kRecent = QStringLiteral("Ostatnio wybierane");
// Caption of the reserved default group. Selecting one of its stations shows the panel locked with
// no save button. It is never offered in e_Add_Group: the offered list holds only "Jazz" and
// "Rock".
const QString kDefaultGroup = QStringLiteral("Domyślna stacja");
// One error text for every empty-field case of Save. It covers an empty name, address or group,
// and a name made only of blanks.
const QString kMissingFields = QStringLiteral("Podaj nazwę stacji, grupę i domyślny link !!!");
// Shown only when adding a name the chosen group already holds, compared regardless of case
// ("GAMMA" against "Gamma"). The panel then closes and the file is left unchanged.
const QString kDuplicate =
    QStringLiteral("W wybranej grupie znajduje się już stacja o takiej nazwie !!!");
// Shown in edit mode when the typed alternate address is empty, or is already listed in other
// letters.
const QString kLinkRefused =
    QStringLiteral("Nie udało się dodać linku do listy alternatywnych adresów URL. Sprawdź czy "
                   "podany link nie znajduje się już na liście !!!");
const QString kDeleteLink =
    QStringLiteral("Czy jesteś pewien że chcesz usunąć wybrany adres URL z listy - link zostanie "
                   "usunięty bezpowrotnie ???");
// Question asked by Delete on the station list. The test also checks that the recorded box is
// marked as a question.
const QString kDeleteStation =
    QStringLiteral("Czy jesteś pewien że chcesz usunąć wybraną pozycję z listy stacji - pozycja "
                   "zostanie usunięta bezpowrotnie ???");

// Every station of the file as "group/name", sorted.
QStringList storedStations(const QString& path) {
    QStringList out;
    // Reads the list file afresh through test::readBack. The result therefore shows what Save or
    // Delete wrote to disk, not what the window holds in memory.
    const auto stacje = test::readBack(path);
    for (const StationPtr& s : stacje->Stations())
        out << s->Group() + u'/' + s->Name();
    // The default QStringList sort compares by character code, so capitals come first. For
    // example, "Rock/ALFA" precedes "Rock/Alfa" because 'L' is below 'l'. Every expected list in
    // the tables is written in this order.
    out.sort();
    return out;
}

// Matches by name alone, ignoring the group. The first station in file order with that name wins.
// Returns an empty list when no stored station has the name.
QStringList storedLinks(const QString& path, const QString& name) {
    const auto stacje = test::readBack(path);
    for (const StationPtr& s : stacje->Stations()) {
        if (s->Name() == name)
            return s->Links();
    }
    return {};
}

// Texts of the list widget's rows in row order. Used to compare lb_Add_Linki with the expected
// alternates, including their order.
QStringList entries(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// What storedStations reports before any change. Rows that expect nothing stored, including
// refused saves and cancels, compare against it.
const QStringList kSampleStations = {"Domyślna stacja/Stała", "Jazz/Gamma", "Rock/Alfa",
                                     "Rock/Beta"};

// Runs steps such as "open:Rock", "select:Alfa#1" (the second row of that caption), "add",
// "edit", "cancel".
bool run(StationListWindow& w, const QStringList& steps) {
    for (const QString& step : steps) {
        const QString what = step.section(u':', 0, 0);
        const QString arg = step.section(u':', 1);
        if (what == QStringLiteral("open")) {
            w.open(arg);
        } else if (what == QStringLiteral("select")) {
            // For "Alfa#1", section('#', 1) gives "1", so the second row captioned "Alfa" is
            // chosen. Without '#' the first match (0) is used. A non-numeric suffix also gives 0
            // through toInt.
            const int nth = arg.contains(u'#') ? arg.section(u'#', 1).toInt() : 0;
            if (!w.select(arg.section(u'#', 0, 0), nth))
                return false;
        } else if (what == QStringLiteral("add")) {
            w.form().sb_DodajClick();
        } else if (what == QStringLiteral("edit")) {
            w.form().sb_EdytujClick();
        } else if (what == QStringLiteral("cancel")) {
            w.form().sb_CancelClick();
        } else {
            return false;
        }
    }
    return true;
}

// The tables expect sb_OK while adding, sb_OK2 while editing and "none" for locked or closed
// panels. "both" is never expected, so two visible buttons fail the QCOMPARE.
QString visibleSaveButton(Tf_MainFormUi& ui) {
    if (ui.sb_OK->isVisible() && ui.sb_OK2->isVisible())
        return QStringLiteral("both");
    if (ui.sb_OK->isVisible())
        return QStringLiteral("sb_OK");
    if (ui.sb_OK2->isVisible())
        return QStringLiteral("sb_OK2");
    return QStringLiteral("none");
}

// setEditText puts text in the editable combo without choosing one of its items. This lets a group
// not yet in the list, such as "Blues" or "Nowa grupa", be typed in.
void fill(Tf_MainFormUi& ui, const QString& name, const QString& url, const QString& group) {
    ui.e_Add_Name->setText(name);
    ui.e_Add_URL->setText(url);
    ui.e_Add_Group->setEditText(group);
}

} // namespace

class TestStationEditor : public QObject {
    Q_OBJECT
private slots:
    // Makes Polish (Poland) the default QLocale before any window is built. Every locale-dependent
    // result, such as the window title, is then produced under the same locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland)); }

    // Each row is a step sequence and the panel state it must leave. The columns are: panel
    // visibility, the visible save button, the controller's adding() flag, whether name and group
    // are locked, whether a save button is enabled, and the texts of the name and group fields. A
    // group row chosen while editing switches to adding in that group. A station chosen while
    // adding switches to editing it.
    void statesFollowTheButtonsAndTheSelection_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("save");
        QTest::addColumn<bool>("addMode");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("saveEnabled");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("group");
        QTest::newRow("closed at start")
            << QStringList{} << false << "none" << false << false << false << ""
            << "";
        QTest::newRow("Add on a station row adds to its group")
            << QStringList{"open:Rock", "select:Beta", "add"} << true << "sb_OK" << true << false
            << false << ""
            << "Rock";
        QTest::newRow("Add on a group row adds to that group")
            << QStringList{"select:Jazz", "add"} << true << "sb_OK" << true << false << false << ""
            << "Jazz";
        QTest::newRow("Edit shows the station")
            << QStringList{"open:Rock", "select:Beta", "edit"} << true << "sb_OK2" << false << false
            << true << "Beta"
            << "Rock";
        QTest::newRow("editing, a group row is chosen: adding there")
            << QStringList{"open:Rock", "select:Beta", "edit", "select:Jazz"} << true << "sb_OK"
            << true << false << false << ""
            << "Jazz";
        QTest::newRow("adding, a station is chosen: editing it")
            << QStringList{"open:Rock", "select:Rock", "add", "select:Beta"} << true << "sb_OK2"
            << false << false << true << "Beta"
            << "Rock";
        // Selecting the recent Alfa (row #0) after editing Beta locks the panel and hides both
        // save buttons. The adding flag is expected to be true here.
        QTest::newRow("a recent entry is only shown")
            << QStringList{"open:Rock", "select:Beta", "edit", "select:Alfa#0"} << true << "none"
            << true << true << false << "Alfa" << kRecent;
        QTest::newRow("a station of the default station's group is only shown")
            << QStringList{"open:" + kDefaultGroup, QStringLiteral("select:Stała"), "edit"} << true
            << "none" << true << true << false << QStringLiteral("Stała") << kDefaultGroup;
        // After edit then cancel, adding() stays false, because Cancel does not reset the mode the
        // last button set.
        QTest::newRow("Cancel closes, keeping the last mode")
            << QStringList{"open:Rock", "select:Beta", "edit", "cancel"} << false << "none" << false
            << false << false << ""
            << "";
    }
    // w.settled is true only once the window finished its first showing. Without it, visibility
    // and geometry checks would read a window still being laid out.
    void statesFollowTheButtonsAndTheSelection() {
        QFETCH(QStringList, steps);
        QFETCH(bool, open);
        QFETCH(QString, save);
        QFETCH(bool, addMode);
        QFETCH(bool, locked);
        QFETCH(bool, saveEnabled);
        QFETCH(QString, name);
        QFETCH(QString, group);
        StationListWindow w;
        QVERIFY(w.settled);
        QVERIFY(run(w, steps));
        Tf_MainFormUi& ui = w.ui();
        QCOMPARE(ui.panel_DodajEdytuj->isVisible(), open);
        QCOMPARE(w.form().Core().stationList().adding(), addMode);
        // A closed panel gives Panel1 the height of Panel3. An open one sets it to a fixed 295,
        // checked below.
        if (!open) {
            QCOMPARE(ui.Panel1->height(), ui.Panel3->height());
            return;
        }
        QCOMPARE(ui.Panel1->height(), 295);
        QCOMPARE(visibleSaveButton(ui), save);
        QCOMPARE(ui.e_Add_Name->isReadOnly(), locked);
        QCOMPARE(ui.e_Add_Group->isEnabled(), !locked);
        QCOMPARE(ui.sb_OK->isEnabled() || ui.sb_OK2->isEnabled(), saveEnabled);
        QCOMPARE(ui.e_Add_Name->text(), name);
        QCOMPARE(ui.e_Add_Group->currentText(), group);
        // None of these state changes may raise a message box.
        QVERIFY(w.f.boxes.boxes.isEmpty());
    }

    // Clicking Add twice must not list a group twice. The group combo offers the ordinary groups
    // sorted, with neither reserved caption.
    void addingListsEachOrdinaryGroupOnceAndTypingEnablesSave() {
        StationListWindow w;
        w.select(QStringLiteral("Jazz"));
        w.form().sb_DodajClick();
        w.form().sb_DodajClick();
        QComboBox* groups = w.ui().e_Add_Group;
        QStringList offered;
        for (int i = 0; i < groups->count(); ++i)
            offered << groups->itemText(i);
        QCOMPARE(offered, (QStringList{"Jazz", "Rock"})); // sorted, no reserved names
        QCOMPARE(w.form().focusWidget(), w.ui().e_Add_Name);
        // Save needs name, address and group. With the group prefilled as "Jazz": a name alone
        // leaves sb_OK disabled, the address enables it, and clearing the group disables it again.
        QVERIFY(!w.ui().sb_OK->isEnabled());
        QTest::keyClicks(w.ui().e_Add_Name, QStringLiteral("Nowa"));
        QVERIFY(!w.ui().sb_OK->isEnabled());
        QTest::keyClicks(w.ui().e_Add_URL, QStringLiteral("http://n"));
        QVERIFY(w.ui().sb_OK->isEnabled());
        // By the time an address is typed, the play and add-to-list buttons are enabled as well.
        QVERIFY(w.ui().sb_Play->isEnabled() && w.ui().sb_AddLinkToList->isEnabled());
        w.ui().e_Add_Group->setEditText(QString());
        QVERIFY(!w.ui().sb_OK->isEnabled());
    }

    // The rows fix the order of Save's checks. The recent-group warning comes first: the first row
    // leaves name and address empty yet gets the warning, not the missing-fields error. The
    // empty-field checks come next, treating a name of blanks as empty. The duplicate name check
    // applies only when adding. A refused duplicate closes the panel, while the other refusals
    // keep it open.
    void saveChecksInOrder_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::addColumn<bool>("staysOpen");
        QTest::addColumn<QStringList>("stored");
        const QStringList addToJazz{"select:Jazz", "add"};
        const QStringList editBeta{"open:Rock", "select:Beta", "edit"};
        // The icon column holds the MessageBoxes::Icon as an int. Rows with no message put 0
        // there, and it is then never compared.
        const int error = int(MessageBoxes::Icon::Error);
        QTest::newRow("the recent group in any case, before the empty fields")
            << addToJazz << ""
            << ""
            << "ostatnio WYBIERANE"
            << "UWAGA !!!"
            << "Pozycje do tej grupy dodawane są automatycznie !!!"
            << int(MessageBoxes::Icon::Warning) << true << kSampleStations;
        QTest::newRow("no name") << addToJazz << ""
                                 << "http://n"
                                 << "Jazz"
                                 << "BŁĄD !!!" << kMissingFields << error << true
                                 << kSampleStations;
        QTest::newRow("a name of blanks")
            << addToJazz << "   "
            << "http://n"
            << "Jazz"
            << "BŁĄD !!!" << kMissingFields << error << true << kSampleStations;
        QTest::newRow("no address")
            << addToJazz << "Nowa"
            << ""
            << "Jazz"
            << "BŁĄD !!!" << kMissingFields << error << true << kSampleStations;
        QTest::newRow("no group") << addToJazz << "Nowa"
                                  << "http://n"
                                  << ""
                                  << "BŁĄD !!!" << kMissingFields << error << true
                                  << kSampleStations;
        QTest::newRow("adding a name the group has, in other letters: refused, closed")
            << addToJazz << "GAMMA"
            << "http://n"
            << "Jazz"
            << "BŁĄD !!!" << kDuplicate << error << false << kSampleStations;
        QTest::newRow("adding files the station")
            << addToJazz << "Delta"
            << "http://j/d"
            << "Jazz"
            << ""
            << "" << 0 << false
            << QStringList{"Domyślna stacja/Stała", "Jazz/Delta", "Jazz/Gamma", "Rock/Alfa",
                           "Rock/Beta"};
        // Renaming Beta to "ALFA" in Rock is accepted even though Rock holds "Alfa". Both are
        // stored, showing the duplicate check does not run while editing.
        QTest::newRow("editing to a name the group has is allowed")
            << editBeta << "ALFA"
            << "http://r/b"
            << "Rock"
            << ""
            << "" << 0 << false
            << QStringList{"Domyślna stacja/Stała", "Jazz/Gamma", "Rock/ALFA", "Rock/Alfa"};
        // Typing a group that does not exist moves the station there. "Rock/Beta" becomes
        // "Blues/Beta" and Rock keeps only Alfa.
        QTest::newRow("editing moves the station to a new group")
            << editBeta << "Beta"
            << "http://r/b"
            << "Blues"
            << ""
            << "" << 0 << false
            << QStringList{"Blues/Beta", "Domyślna stacja/Stała", "Jazz/Gamma", "Rock/Alfa"};
    }
    void saveChecksInOrder() {
        QFETCH(QStringList, steps);
        QFETCH(QString, name);
        QFETCH(QString, url);
        QFETCH(QString, group);
        QFETCH(QString, caption);
        QFETCH(QString, message);
        QFETCH(int, icon);
        QFETCH(bool, staysOpen);
        QFETCH(QStringList, stored);
        StationListWindow w;
        QVERIFY(run(w, steps));
        fill(w.ui(), name, url, group);
        w.form().sb_OKClick();
        // An empty message means Save must show no box at all. Otherwise exactly one box with the
        // given caption, text and icon.
        if (message.isEmpty()) {
            QVERIFY(w.f.boxes.boxes.isEmpty());
        } else {
            QCOMPARE(w.f.boxes.boxes.size(), 1);
            QCOMPARE(w.f.boxes.boxes[0].caption, caption);
            QCOMPARE(w.f.boxes.boxes[0].text, message);
            QCOMPARE(int(w.f.boxes.boxes[0].icon), icon);
        }
        QCOMPARE(w.ui().panel_DodajEdytuj->isVisible(), staysOpen);
        QCOMPARE(storedStations(w.path), stored);
        if (!staysOpen) {
            // The list was read again from the file.
            QCOMPARE(w.form().focusWidget(), w.view());
            // The core's station count equals the number of stations read back from the file.
            QCOMPARE(w.form().Core().stations().Count(), stored.size());
        }
    }

    // An empty "<list/>" has no group rows to select. Add must still be enabled and must open an
    // unlocked panel with sb_OK.
    void addingWorksInAListWithoutGroups() {
        StationListWindow w("<list/>");
        QVERIFY(w.settled);
        QVERIFY(w.ui().sb_Dodaj->isEnabled());
        w.form().sb_DodajClick();
        QVERIFY(!w.ui().e_Add_Name->isReadOnly());
        QVERIFY(w.ui().e_Add_Group->isEnabled());
        QCOMPARE(visibleSaveButton(w.ui()), QStringLiteral("sb_OK"));
        fill(w.ui(), QStringLiteral("Pierwsza"), QStringLiteral("http://p/1"),
             QStringLiteral("Nowa grupa"));
        QVERIFY(w.ui().sb_OK->isEnabled());
        // A real mouse click, not the slot, so the button's enabled state is part of what is
        // tested.
        QTest::mouseClick(w.ui().sb_OK, Qt::LeftButton);
        QVERIFY(w.f.boxes.boxes.isEmpty());
        QCOMPARE(storedStations(w.path), QStringList{"Nowa grupa/Pierwsza"});
        QVERIFY(findRow(w.view(), QStringLiteral("Nowa grupa")));
        // The new group gets its own row, and the title counts one station.
        QCOMPARE(w.form().windowTitle(), QStringLiteral("Velmoor Kalvena [lista - 1 stacja]"));
    }

    // Enter in the name field runs Save's checks even while sb_OK is disabled. The missing-fields
    // error appears and the panel stays open for correction.
    void enterInTheNameFieldSavesEvenWithTheButtonDisabled() {
        StationListWindow w;
        w.select(QStringLiteral("Jazz"));
        w.form().sb_DodajClick();
        QVERIFY(!w.ui().sb_OK->isEnabled());
        QTest::keyClick(w.ui().e_Add_Name, Qt::Key_Return);
        QCOMPARE(w.f.boxes.boxes.size(), 1);
        QCOMPARE(w.f.boxes.boxes[0].text, kMissingFields);
        QVERIFY(w.ui().panel_DodajEdytuj->isVisible());
        QVERIFY(!w.ui().tb_Play->isChecked()); // Enter never reached the list's play key
    }

    // field is the object name of a widget inside panel_DodajEdytuj. A non-empty group or url is
    // typed before the key. Esc cancels without storing the "Blues" group. Enter in the group
    // field saves and moves Alfa to Blues. In lb_Add_Linki, Delete removes the chosen alternate
    // and Enter adds the typed address at the top. Both are stored at once, while the panel stays
    // open.
    void keysOfTheEditorFields_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("staysOpen");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("alfaLinks");
        const QStringList alfaLinks{"http://r/a", "http://r/a2"};
        QTest::newRow("Esc in the name field cancels")
            << "e_Add_Name" << int(Qt::Key_Escape) << "Blues"
            << "" << false << kSampleStations << alfaLinks;
        QTest::newRow("Enter in the group field saves")
            << "e_Add_Group" << int(Qt::Key_Return) << "Blues"
            << "" << false
            << QStringList{"Blues/Alfa", "Domyślna stacja/Stała", "Jazz/Gamma", "Rock/Beta"}
            << alfaLinks;
        QTest::newRow("Esc in the address list cancels")
            << "lb_Add_Linki" << int(Qt::Key_Escape) << ""
            << "" << false << kSampleStations << alfaLinks;
        QTest::newRow("Delete in the address list deletes the address, not the station")
            << "lb_Add_Linki" << int(Qt::Key_Delete) << ""
            << "" << true << kSampleStations << QStringList{"http://r/a"};
        QTest::newRow("Enter in the address list adds the address")
            << "lb_Add_Linki" << int(Qt::Key_Return) << ""
            << "http://r/new" << true << kSampleStations
            << QStringList{"http://r/new", "http://r/a", "http://r/a2"};
    }
    void keysOfTheEditorFields() {
        QFETCH(QString, field);
        QFETCH(int, key);
        QFETCH(QString, group);
        QFETCH(QString, url);
        QFETCH(bool, staysOpen);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, alfaLinks);
        StationListWindow w;
        // "Alfa#1" is Rock's Alfa. Row #0 is the locked recent entry, which could not be edited.
        QVERIFY(run(w, {"open:Rock", "select:Alfa#1", "edit"}));
        if (!group.isEmpty())
            w.ui().e_Add_Group->setEditText(group);
        if (!url.isEmpty())
            w.ui().e_Add_URL->setText(url);
        w.ui().lb_Add_Linki->setCurrentRow(1); // http://r/a2
        // findChild looks the widget up by object name, so the table can name the field as plain
        // text.
        QWidget* target = w.ui().panel_DodajEdytuj->findChild<QWidget*>(field);
        QVERIFY(target);
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key));
        QCOMPARE(w.ui().panel_DodajEdytuj->isVisible(), staysOpen);
        QVERIFY(!w.ui().tb_Play->isChecked()); // no key reached the list's play key
        QCOMPARE(storedStations(w.path), stored);
        QCOMPARE(storedLinks(w.path, QStringLiteral("Alfa")), alfaLinks);
    }

    void alternatesInAddModeStayOnceAtTheTopUntilSaved() {
        StationListWindow w;
        w.select(QStringLiteral("Jazz"));
        w.form().sb_DodajClick();
        for (const char* url : {"http://x/1", "http://x/2", "HTTP://X/1"}) {
            w.ui().e_Add_URL->setText(QString::fromLatin1(url));
            QTest::mouseClick(w.ui().sb_AddLinkToList, Qt::LeftButton);
        }
        QCOMPARE(entries(w.ui().lb_Add_Linki), (QStringList{"HTTP://X/1", "http://x/2"}));
        QCOMPARE(storedStations(w.path), kSampleStations); // nothing stored yet
        fill(w.ui(), QStringLiteral("Nowa"), QStringLiteral("http://x/def"),
             QStringLiteral("Jazz"));
        w.form().sb_OKClick();
        QVERIFY(w.f.boxes.boxes.isEmpty());
        // The default address joins the list at its end, as the station record keeps it.
        QCOMPARE(storedLinks(w.path, QStringLiteral("Nowa")),
                 (QStringList{"HTTP://X/1", "http://x/2", "http://x/def"}));
    }

    // In edit mode each change is written to the file at once. A new address goes to the top of
    // the list. A case variant of a listed address, or an empty address, is refused with
    // kLinkRefused and leaves both list and file unchanged. Deleting asks kDeleteLink: Yes removes
    // the address, No keeps it. The answer column matters only for the delete rows.
    void alternatesInEditModeAreStoredAtOnce_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("stored");
        const QStringList before{"http://r/a", "http://r/a2"};
        QTest::newRow("a new address") << "add"
                                       << "http://r/a3" << true << ""
                                       << QStringList{"http://r/a3", "http://r/a", "http://r/a2"}
                                       << QStringList{"http://r/a3", "http://r/a", "http://r/a2"};
        QTest::newRow("an address listed in other letters is refused")
            << "add"
            << "HTTP://R/A2" << true << kLinkRefused << before << before;
        QTest::newRow("an empty address is refused")
            << "add"
            << "" << true << kLinkRefused << before << before;
        QTest::newRow("deleting, Yes") << "delete"
                                       << "http://r/a2" << true << kDeleteLink
                                       << QStringList{"http://r/a"} << QStringList{"http://r/a"};
        QTest::newRow("deleting, No") << "delete"
                                      << "http://r/a2" << false << kDeleteLink << before << before;
    }
    void alternatesInEditModeAreStoredAtOnce() {
        QFETCH(QString, action);
        QFETCH(QString, address);
        QFETCH(bool, answer);
        QFETCH(QString, message);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, stored);
        StationListWindow w;
        QVERIFY(run(w, {"open:Rock", "select:Alfa#1", "edit"}));
        QCOMPARE(entries(w.ui().lb_Add_Linki), (QStringList{"http://r/a", "http://r/a2"}));
        // Queued before the action so the question box, if any, takes this answer instead of a
        // default.
        w.f.boxes.answers = {answer};
        if (action == QStringLiteral("add")) {
            w.ui().e_Add_URL->setText(address);
            w.form().sb_AddLinkToListClick();
        } else {
            // Takes the first exact match. The table only names addresses present in the list.
            QListWidgetItem* entry = w.ui().lb_Add_Linki->findItems(address, Qt::MatchExactly)[0];
            w.ui().lb_Add_Linki->setCurrentItem(entry);
            QVERIFY(w.ui().sb_DeleteLinkToList->isEnabled());
            QTest::mouseClick(w.ui().sb_DeleteLinkToList, Qt::LeftButton);
        }
        if (message.isEmpty()) {
            QVERIFY(w.f.boxes.boxes.isEmpty());
        } else {
            QCOMPARE(w.f.boxes.boxes.size(), 1);
            QCOMPARE(w.f.boxes.boxes[0].text, message);
        }
        QCOMPARE(entries(w.ui().lb_Add_Linki), shown);
        // Stored at once: cancelling the edit keeps the change.
        w.form().sb_CancelClick();
        QCOMPARE(storedLinks(w.path, QStringLiteral("Alfa")), stored);
    }

    // A double click on an alternate copies it into e_Add_URL and moves it to the top of the list.
    // Nothing reaches the file until Save.
    void aDoubleClickedAlternateBecomesTheAddress() {
        StationListWindow w;
        QVERIFY(run(w, {"open:Rock", "select:Alfa#1", "edit"}));
        QListWidget* list = w.ui().lb_Add_Linki;
        const QRect second = list->visualItemRect(list->item(1));
        // A view takes a double click only on the row the first press chose.
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, second.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(w.ui().e_Add_URL->text(), QStringLiteral("http://r/a2"));
        QCOMPARE(entries(list), (QStringList{"http://r/a2", "http://r/a"}));
        QCOMPARE(storedLinks(w.path, QStringLiteral("Alfa")),
                 (QStringList{"http://r/a", "http://r/a2"})); // only Save stores it
    }

    void programmeLinkOpensOnlyWebPages_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("opened");
        QTest::newRow("http") << "http://radio.example/ramowka"
                              << "http://radio.example/ramowka";
        QTest::newRow("https") << "https://radio.example/"
                               << "https://radio.example/";
        QTest::newRow("a host without a scheme") << "www.radio.example/r"
                                                 << "http://www.radio.example/r";
        QTest::newRow("a local file") << "file:///etc/passwd"
                                      << "";
        QTest::newRow("a script") << "javascript:alert(1)"
                                  << "";
        QTest::newRow("a command") << "/usr/bin/xterm"
                                   << "";
    }
    // The link button is disabled while the programme field is empty and enabled once it holds
    // text. w.f.opened records each URL the window asked to open.
    void programmeLinkOpensOnlyWebPages() {
        QFETCH(QString, link);
        QFETCH(QString, opened);
        StationListWindow w;
        QVERIFY(run(w, {"open:Rock", "select:Beta", "edit"}));
        QVERIFY(!w.ui().sb_LinkDoProgramu->isEnabled());
        w.ui().e_Add_LinkDoProgramu->setText(link);
        QVERIFY(w.ui().sb_LinkDoProgramu->isEnabled());
        QTest::mouseClick(w.ui().sb_LinkDoProgramu, Qt::LeftButton);
        if (opened.isEmpty()) {
            QVERIFY(w.f.opened.isEmpty());
            QCOMPARE(w.f.boxes.boxes.size(), 1);
            QCOMPARE(w.f.boxes.boxes[0].caption, QStringLiteral("BŁĄD !!!"));
        } else {
            QCOMPARE(w.f.opened, QList<QUrl>{QUrl(opened)});
            QVERIFY(w.f.boxes.boxes.isEmpty());
        }
    }

    // rowsAfter lists the station rows under the group after Delete. Deleting Jazz's only station
    // leaves its group row with no stations below it.
    void deleteAsksRemovesTheRowAndKeepsTheGroupRow_data() {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("station");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("rowsAfter");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("the last station of its group")
            << "Jazz"
            << "Gamma" << true << QStringList{}
            << QStringList{"Domyślna stacja/Stała", "Rock/Alfa", "Rock/Beta"};
        QTest::newRow("one of two")
            << "Rock"
            << "Beta" << true << QStringList{"Alfa"}
            << QStringList{"Domyślna stacja/Stała", "Jazz/Gamma", "Rock/Alfa"};
        QTest::newRow("No keeps it")
            << "Rock"
            << "Beta" << false << QStringList{"Alfa", "Beta"} << kSampleStations;
    }
    // The editor is opened first so the test can check that a confirmed Delete closes it. Focus
    // moves to the view so the Delete key goes to the list, not to the panel.
    void deleteAsksRemovesTheRowAndKeepsTheGroupRow() {
        QFETCH(QString, group);
        QFETCH(QString, station);
        QFETCH(bool, answer);
        QFETCH(QStringList, rowsAfter);
        QFETCH(QStringList, stored);
        StationListWindow w;
        w.open(group);
        QVERIFY(w.select(station));
        w.form().sb_EdytujClick();
        w.view()->setFocus();
        w.f.boxes.answers = {answer};
        QTest::keyClick(w.view(), Qt::Key_Delete);
        QCOMPARE(w.f.boxes.boxes.size(), 1);
        QCOMPARE(w.f.boxes.boxes[0].text, kDeleteStation);
        QVERIFY(w.f.boxes.boxes[0].question);
        QCOMPARE(storedStations(w.path), stored);
        QVERIFY(findRow(w.view(), group)); // the group row stays until the next rebuild
        QCOMPARE(rowsOfGroup(w.view(), group), rowsAfter);
        if (!answer)
            return;
        QVERIFY(!w.ui().panel_DodajEdytuj->isVisible());
        QVERIFY(!w.ui().sb_Usun->isEnabled() && !w.ui().sb_Edytuj->isEnabled());
        QVERIFY(!w.form().CurrentStation());
        // Four stored stations minus the deleted one gives the count of 3 in the title.
        QCOMPARE(w.form().windowTitle(), QStringLiteral("Velmoor Kalvena [lista - 3 stacje]"));
        // Closing and opening the group does not bring the station back.
        w.view()->setCurrentItem(findRow(w.view(), group));
        // lv_StacjeDblClick on a group row toggles it. The first call closes the group and the
        // second rebuilds its rows from the group's own stations, which must no longer hold the
        // deleted one.
        w.form().lv_StacjeDblClick();
        QVERIFY(rowsOfGroup(w.view(), group).isEmpty());
        w.form().lv_StacjeDblClick();
        QCOMPARE(rowsOfGroup(w.view(), group), rowsAfter);
    }
};

// QTEST_MAIN creates the application object the widgets need and runs every private slot, each
// _data slot feeding its test.
QTEST_MAIN(TestStationEditor)
#include "test_station_editor.moc"
