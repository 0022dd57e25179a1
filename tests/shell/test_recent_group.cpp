// The recently selected group in the real window: what starting stations does to the group
// row, the list file and the start station of the next load.
#include "StationListWindow.h"

#include <QAction>
#include <QTest>

using namespace kalvena;
using test::findRow;
using test::groupXml;
using test::rowsOfGroup;
using test::StationListWindow;
using test::stationXml;

namespace {

// Title of the recently selected group's row, used to find that row in the tree and to check that
// it comes first.
const QString kRecent = QStringLiteral("Ostatnio wybierane");

// Rock: Alfa, Beta; Jazz: Gamma and a station named alfa; no recently selected group yet.
QByteArray listWithoutRecent() {
    // No group here has the recent title, so every entry the tests see in that group comes from
    // starts made during the test.
    return "<list>" +
           groupXml("Rock", stationXml("Alfa", "http://r/a") + stationXml("Beta", "http://r/b")) +
           groupXml("Jazz",
                    stationXml("Gamma", "http://j/g") + stationXml("alfa", "http://j/alfa")) +
           "</list>";
}

StationPtr stationOf(TStacje& stacje, const QString& groupAndName) {
    for (const StationPtr& s : stacje.Stations()) {
        if (s->Group() + u'/' + s->Name() == groupAndName)
            return s;
    }
    return nullptr;
}

// The recent group of the file as "name=address", newest first.
QStringList storedRecent(const QString& path) {
    // Reads the list file back from disk rather than asking the open window, so it shows what was
    // actually written.
    QStringList out;
    const auto stacje = test::readBack(path);
    for (const StationPtr& s : stacje->Recent())
        out << s->Name() + u'=' + s->DefUrl();
    return out;
}

} // namespace

class TestRecentGroup : public QObject {
    Q_OBJECT
private slots:
    void startsFillTheGroupNewestFirst_data() {
        QTest::addColumn<QStringList>("starts");
        QTest::addColumn<int>("recentMax");
        QTest::addColumn<int>("showLastSelected");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("stored");
        // Beta is started first and Alfa three times after it, so the repeats collapse into one
        // Alfa above Beta.
        QTest::newRow("the same station three times: once, at the top")
            << QStringList{"Rock/Beta", "Rock/Alfa", "Rock/Alfa", "Rock/Alfa"} << 10 << 1
            << QStringList{"Alfa", "Beta"} << QStringList{"Alfa=http://r/a", "Beta=http://r/b"};
        // The two stations differ in group and in letter case, yet only the later start,
        // Jazz/alfa, is expected to be kept.
        QTest::newRow("the same name in another group: only the later one")
            << QStringList{"Rock/Alfa", "Jazz/alfa"} << 10 << 1 << QStringList{"alfa"}
            << QStringList{"alfa=http://j/alfa"};
        // With LastSelectedCount at 2, the oldest of the three starts (Alfa) drops out and Gamma
        // and Beta remain.
        QTest::newRow("two kept of three")
            << QStringList{"Rock/Alfa", "Rock/Beta", "Jazz/Gamma"} << 2 << 1
            << QStringList{"Gamma", "Beta"} << QStringList{"Gamma=http://j/g", "Beta=http://r/b"};
        // With ShowLastSelected at 0 the tree has no recent row, but the file still records both
        // starts, newest first.
        QTest::newRow("not shown, still recorded")
            << QStringList{"Rock/Alfa", "Rock/Beta"} << 10 << 0 << QStringList{}
            << QStringList{"Beta=http://r/b", "Alfa=http://r/a"};
    }
    void startsFillTheGroupNewestFirst() {
        QFETCH(QStringList, starts);
        QFETCH(int, recentMax);
        QFETCH(int, showLastSelected);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, stored);
        StationListWindow w(listWithoutRecent(),
                            {{QStringLiteral("LastSelectedCount"), recentMax},
                             {QStringLiteral("ShowLastSelected"), showLastSelected}});
        QVERIFY(w.settled);
        QVERIFY(!findRow(w.view(), kRecent));
        w.open(QStringLiteral("Rock"));
        // Selects a station that is never started, so the checks after the loop can show that
        // writing the recent rows left the selection and current station where they were.
        QVERIFY(w.select(QStringLiteral("Beta")));
        QTreeWidgetItem* selected = w.view()->currentItem();

        // Starts each station through the core's playback rather than the tree, so the selection
        // made above is not touched by the starts themselves.
        for (const QString& start : starts) {
            const StationPtr station = stationOf(w.form().Core().stations(), start);
            QVERIFY2(station, qPrintable(start));
            QVERIFY(w.form().Core().playback().play(*station));
        }

        // The rows written in place did not move the selection.
        QCOMPARE(w.view()->currentItem(), selected);
        QCOMPARE(w.form().CurrentStation()->Name(), QStringLiteral("Beta"));
        if (showLastSelected) {
            QCOMPARE(w.view()->topLevelItem(0)->text(0), kRecent);
            QCOMPARE(rowsOfGroup(w.view(), kRecent), shown);
        } else {
            QVERIFY(!findRow(w.view(), kRecent));
        }
        QCOMPARE(storedRecent(w.path), stored);

        // Read again: the group holds what the file holds, and its newest entry is the
        // station to start with.
        QVERIFY(w.form().LoadList(w.path));
        QCOMPARE(w.form().Core().stations().Recent().size(), stored.size());
        QCOMPARE(w.form().CurrentStation()->Name(), stored.first().section(u'=', 0, 0));
        if (showLastSelected)
            QCOMPARE(rowsOfGroup(w.view(), kRecent), shown);
        else
            QVERIFY(!findRow(w.view(), kRecent));
    }

    void playingAStationRecordsIt() {
        StationListWindow w(listWithoutRecent());
        w.open(QStringLiteral("Jazz"));
        QVERIFY(w.select(QStringLiteral("Gamma")));
        // Starts the selected station the way a double-click in the tree does, to check that this
        // path records it as well.
        w.form().lv_StacjeDblClick();
        QCOMPARE(rowsOfGroup(w.view(), kRecent), QStringList{"Gamma"});
        QCOMPARE(storedRecent(w.path), QStringList{"Gamma=http://j/g"});
        w.form().tb_StopClick();
    }
};

QTEST_MAIN(TestRecentGroup)
#include "test_recent_group.moc"
