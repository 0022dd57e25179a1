// What the station list allows for what is selected, without a window: the reserved groups'
// rules and the neighbours the desktop's next and previous play.
#include "TestEnvironment.h"
#include "stations/StationListController.h"
#include "stations/TStacje.h"

#include <QFile>
#include <QTest>

using namespace kalvena;

namespace {

// Rock: Alfa, Beta, Gamma; Jazz: Solo; Pop: Mike, Alfa, Zulu (not in order); the default
// station's group; the recent group: Alfa (of Rock) and Obca (of no group).
const QByteArray kList =
    "<list><group description=\"Rock\">"
    "<station def_url=\"http://r/a\" name=\"Alfa\"/><station def_url=\"http://r/b\" name=\"Beta\"/>"
    "<station def_url=\"http://r/g\" name=\"Gamma\"/></group>"
    "<group description=\"Jazz\"><station def_url=\"http://j/s\" name=\"Solo\"/></group>"
    "<group description=\"Pop\"><station def_url=\"http://p/m\" name=\"Mike\"/>"
    "<station def_url=\"http://p/a\" name=\"Alfa\"/><station def_url=\"http://p/z\" "
    "name=\"Zulu\"/></group>"
    "<group description=\"Domyślna stacja\"><station def_url=\"http://d/s\" name=\"Stała\"/>"
    "</group><group description=\"Ostatnio wybierane\">"
    "<station def_url=\"http://r/a\" name=\"Alfa\"/><station def_url=\"http://o/x\" "
    "name=\"Obca\"/></group></list>";

struct Fixture {
    Fixture() {
        QFile file(env.home() + QStringLiteral("/lista.isr"));
        if (file.open(QIODevice::WriteOnly))
            file.write(kList);
        file.close();
        stations.setRecentMax(10);
        stations.Load(file.fileName());
    }
    StationPtr station(const QString& group, const QString& name) { return list.find(group, name); }
    test::TestEnvironment env;
    TStacje stations;
    StationListController list{stations};
};

} // namespace

class TestStationListController : public QObject {
    Q_OBJECT
private slots:
    void whatTheSelectionAllows_data() {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("station"); // empty: the group row itself
        QTest::addColumn<bool>("canAdd");
        QTest::addColumn<bool>("canEditOrDelete");
        QTest::addColumn<bool>("canAddToSelectedGroup");
        QTest::addColumn<bool>("canEditSelected");
        QTest::addColumn<QString>("newStationGroup");
        QTest::newRow("station of a group") << "Rock"
                                            << "Beta" << true << true << true << true << "Rock";
        QTest::newRow("group row") << "Jazz"
                                   << "" << true << false << true << false << "Jazz";
        QTest::newRow("entry of the recent group")
            << "Ostatnio wybierane"
            << "Alfa" << false << false << false << false << "Ostatnio wybierane";
        QTest::newRow("the default station")
            << "Domyślna stacja"
            << "Stała" << false << true << false << false << "Domyślna stacja";
        QTest::newRow("the recent group's row")
            << "Ostatnio wybierane"
            << "" << false << false << false << false << "Ostatnio wybierane";
        QTest::newRow("nothing") << ""
                                 << "" << true << false << false << false << "";
    }
    void whatTheSelectionAllows() {
        QFETCH(QString, group);
        QFETCH(QString, station);
        Fixture f;
        if (!station.isEmpty()) {
            const StationPtr chosen = group == f.stations.RecentGroupName()
                                          ? f.stations.RecentStations().first()
                                          : f.station(group, station);
            QVERIFY(chosen);
            f.list.selectStation(chosen);
        } else if (!group.isEmpty()) {
            f.list.selectGroup(group);
        }
        QTEST(f.list.canAdd(), "canAdd");
        QTEST(f.list.canEditOrDelete(), "canEditOrDelete");
        QTEST(f.list.canAddToSelectedGroup(), "canAddToSelectedGroup");
        QTEST(f.list.canEditSelected(), "canEditSelected");
        QTEST(f.list.groupForNewStation(), "newStationGroup");
    }

    void neighboursInTheOrderShown_data() {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("of");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("sorted");
        QTest::addColumn<QString>("expected"); // group/name; empty: none
        const QString recent = QStringLiteral("Ostatnio wybierane");
        QTest::newRow("next") << "Rock"
                              << "Alfa"
                              << "http://r/a" << 1 << false << "Rock/Beta";
        QTest::newRow("next of the last") << "Rock"
                                          << "Gamma"
                                          << "http://r/g" << 1 << false << "Rock/Alfa";
        QTest::newRow("previous of the first") << "Rock"
                                               << "Alfa"
                                               << "http://r/a" << -1 << false << "Rock/Gamma";
        QTest::newRow("letter case ignored") << "Rock"
                                             << "beta"
                                             << "http://r/b" << -1 << false << "Rock/Alfa";
        QTest::newRow("alone in its group") << "Jazz"
                                            << "Solo"
                                            << "http://j/s" << 1 << false << "Jazz/Solo";
        QTest::newRow("not in the list") << "Rock"
                                         << "Delta"
                                         << "http://r/d" << 1 << false << "";
        // The list shows a group's stations by name when it sorts them.
        QTest::newRow("as the file has them") << "Pop"
                                              << "Mike"
                                              << "http://p/m" << 1 << false << "Pop/Alfa";
        QTest::newRow("by name") << "Pop"
                                 << "Mike"
                                 << "http://p/m" << 1 << true << "Pop/Zulu";
        // Auto-play and the tray's menu play entries of the recently selected group: their
        // neighbours are those of the list's station of that name and address.
        QTest::newRow("a recent entry of Rock") << recent << "Alfa"
                                                << "http://r/a" << 1 << false << "Rock/Beta";
        QTest::newRow("a recent entry of Pop") << recent << "Alfa"
                                               << "http://p/a" << 1 << true << "Pop/Mike";
        QTest::newRow("the default station of Jazz") << "Domyślna stacja"
                                                     << "Solo"
                                                     << "http://j/s" << 1 << false << "Jazz/Solo";
        QTest::newRow("a recent entry of no group")
            << recent << "Obca"
            << "http://o/x" << 1 << false << recent + "/Alfa";
    }
    void neighboursInTheOrderShown() {
        QFETCH(QString, group);
        QFETCH(QString, of);
        QFETCH(QString, address);
        QFETCH(int, step);
        QFETCH(bool, sorted);
        QFETCH(QString, expected);
        Fixture f;
        const StationPtr next = f.list.neighbour(TStacja(0, of, group, address, {}), step, sorted);
        QCOMPARE(next ? next->Group() + u'/' + next->Name() : QString(), expected);
    }

    // The editor's rules, first refusal first; the field named is where the user mends it.
    void theEditorsRules_data() {
        using Field = DraftRefusal::Field;
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<int>("field"); // -1: saved
        QTest::addColumn<QString>("says");
        const QStringList none;
        QTest::newRow("new station") << true << "Nowa"
                                     << "Rock"
                                     << "http://n/1" << none << -1 << "";
        QTest::newRow("a new group") << true << "Nowa"
                                     << "Blues"
                                     << "http://n/1" << none << -1 << "";
        QTest::newRow("recent group, any case")
            << true << "Nowa"
            << "ostatnio WYBIERANE"
            << "" << none << int(Field::Group)
            << "Pozycje do tej grupy dodawane są automatycznie !!!";
        QTest::newRow("no name") << true << ""
                                 << "Rock"
                                 << "http://n/1" << none << int(Field::Any)
                                 << "Podaj nazwę stacji, grupę i domyślny link !!!";
        QTest::newRow("no link") << false << "Alfa"
                                 << "Rock"
                                 << "" << none << int(Field::Any)
                                 << "Podaj nazwę stacji, grupę i domyślny link !!!";
        QTest::newRow("default link no address")
            << true << "Nowa"
            << "Rock"
            << "ftp://n/1" << none << int(Field::Url) << "ftp://n/1";
        QTest::newRow("alternate no address")
            << true << "Nowa"
            << "Rock"
            << "http://n/1" << QStringList{"http://n/2", "/etc/passwd"} << int(Field::Links)
            << "/etc/passwd";
        QTest::newRow("same name in the group, any case")
            << true << "BETA"
            << "Rock"
            << "http://n/1" << none << int(Field::Name)
            << "W wybranej grupie znajduje się już stacja o takiej nazwie !!!";
        QTest::newRow("same name, another group") << true << "Beta"
                                                  << "Jazz"
                                                  << "http://n/1" << none << -1 << "";
        QTest::newRow("editing keeps its own name") << false << "Beta"
                                                    << "Rock"
                                                    << "http://n/1" << none << -1 << "";
    }
    void theEditorsRules() {
        QFETCH(bool, adding);
        QFETCH(QString, name);
        QFETCH(QString, group);
        QFETCH(QString, url);
        QFETCH(QStringList, links);
        QFETCH(int, field);
        QFETCH(QString, says);
        Fixture f;
        const int before = f.stations.Count();
        if (adding) {
            f.list.selectGroup(QStringLiteral("Rock"));
            f.list.setEditorMode(StationListController::EditorMode::Adding);
        } else {
            f.list.selectStation(f.station(QStringLiteral("Rock"), QStringLiteral("Beta")));
            f.list.setEditorMode(StationListController::EditorMode::Editing);
        }
        const StationDraft draft{name, url, group, QString(), links};
        const std::optional<DraftRefusal> refusal = f.list.check(draft);
        if (field >= 0) {
            QVERIFY(refusal);
            QCOMPARE(int(refusal->field), field);
            QVERIFY2(refusal->text.contains(says), qPrintable(refusal->text));
            QCOMPARE(refusal->warning, field == int(DraftRefusal::Field::Group));
            QCOMPARE(refusal->closesEditor, field == int(DraftRefusal::Field::Name));
            return;
        }
        QVERIFY2(!refusal, refusal ? qPrintable(refusal->text) : "");
        const StationPtr saved = f.list.save(draft);
        QVERIFY(saved);
        QCOMPARE(saved->Name(), name);
        QCOMPARE(saved->DefUrl(), url);
        QCOMPARE(f.list.find(group, name), saved);
        QCOMPARE(f.stations.Count(), before + (adding ? 1 : 0));
    }
};

QTEST_GUILESS_MAIN(TestStationListController)
#include "test_station_list_controller.moc"
