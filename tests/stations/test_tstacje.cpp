/*
 * Checks TStacje, the station container. The tests cover group queries that ignore case, identity
 * numbering across loads and reloads, binding to a file name, Add, Update, Delete and FindByID,
 * and the recent group with its cap and start station. Bound gives each test a temporary folder
 * with an empty list file and a cap of 10. Its add helper files a station through Add, and its
 * start helper starts one through AddToRecent. The container stores copies of the records it is
 * given, so the tests hold StationPtr references and check what those references still show after
 * later calls.
 */
#include "StationTestSupport.h"
#include "stations/StationListError.h"
#include "stations/TStacje.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kalvena;
using namespace kalvena::test;

namespace {

// The recent group's name: records started through AddToRecent are filed under it, and a group of
// this name in any letter case is left out of the editable group names.
const QString kRecent = QStringLiteral("Ostatnio wybierane");
// Like the recent group's name, this group name is left out of the editable names.
const QString kDefault = QStringLiteral("Domyślna stacja");

// A container bound to an empty list file of its own.
struct Bound {
    // Declared first: members are built in declaration order, so path can use dir, and list is
    // destroyed before the folder is removed.
    QTemporaryDir dir;
    TStacje list{kRecent, kDefault};
    QString path = dir.path() + QStringLiteral("/stacje.isr");

    Bound() {
        // Binds the container to a file it can write, since operations such as Add change the file
        // (the reload in identitiesAreHandedOutInReadingOrder reads back an added station).
        list.CreateEmptyFile(path);
        // A cap of 10 is high enough that no test is trimmed unless it sets its own cap.
        list.setRecentMax(10);
    }
    void add(const QString& group, const QString& name, const QString& url = "http://x",
             const QStringList& links = {}) {
        // The station is local and passed by pointer; Add files a copy, so it may go out of scope
        // afterwards.
        TStacja s(0, name, group, url, "", links);
        list.Add(&s);
    }
    void start(const QString& group, const QString& name, const QString& url = "http://x") {
        TStacja s(0, name, group, url, "");
        list.AddToRecent(&s);
    }
};

} // namespace

class TestTStacje : public QObject {
    Q_OBJECT
private slots:
    void groupQueries() {
        Bound b;
        b.add("Rock", "Radio Łódź");
        b.add("jazz", "J1");
        b.add("ROCK", "R2");
        b.add(kDefault, "D");
        b.add("ostatnio WYBIERANE", "O");
        b.add("Łódzkie", "L1");
        b.add("ŁÓDZKIE", "L2");
        b.add("", "Bez grupy");

        // "ROCK" and "ŁÓDZKIE" merge into the first-seen spellings, groups follow first
        // appearance, and the empty group reads as "Pozostałe".
        QCOMPARE(b.list.GroupNames(), QStringList({"Rock", "jazz", kDefault, "ostatnio WYBIERANE",
                                                   "Łódzkie", "Pozostałe"}));
        // The default-station group and the recent group's name (even as "ostatnio WYBIERANE") are
        // left out of the editable names.
        QCOMPARE(b.list.EditableGroupNames(),
                 QStringList({"Rock", "jazz", "Łódzkie", "Pozostałe"}));
        QCOMPARE(names(b.list.StationsOfGroup("rOcK")), QStringList({"Radio Łódź", "R2"}));
        QCOMPARE(names(b.list.StationsOfGroup("łódzkie")), QStringList({"L1", "L2"}));
        QCOMPARE(names(b.list.StationsOfGroup("pozostałe")), QStringList({"Bez grupy"}));
        QVERIFY(b.list.StationsOfGroup("Pop").isEmpty());
        QVERIFY(b.list.ExistsInGroup("RADIO ŁÓDŹ", "rock"));
        QVERIFY(!b.list.ExistsInGroup("Radio Łódź", "jazz"));
        // Letters with and without diacritics differ, so "Radio Lodz" does not match "Radio Łódź".
        QVERIFY(!b.list.ExistsInGroup("Radio Lodz", "Rock"));
        // Count includes the stations filed under both excluded group names.
        QCOMPARE(b.list.Count(), 8);
    }

    // The group queries are served from an index; a station moved to another group by
    // hand must show up there without any call on the container.
    void groupQueriesFollowStationsEditedInPlace() {
        Bound b;
        b.add("Rock", "A");
        b.add("Rock", "B");
        QCOMPARE(b.list.GroupNames(), QStringList({"Rock"}));
        // The returned pointer is the container's own record, so setGroup changes the filed
        // station directly.
        b.list.StationsOfGroup("Rock").first()->setGroup("Jazz");
        // Groups follow station order: A, now in Jazz, comes before B in Rock.
        QCOMPARE(b.list.GroupNames(), QStringList({"Jazz", "Rock"}));
        QCOMPARE(names(b.list.StationsOfGroup("jazz")), QStringList({"A"}));
        QCOMPARE(names(b.list.StationsOfGroup("rock")), QStringList({"B"}));
    }

    void identitiesAreHandedOutInReadingOrder() {
        QTemporaryDir dir;
        const QString path = dir.path() + "/awkward.isr";
        QVERIFY(QFile::copy(fixture("awkward.isr"), path));
        TStacje list(kRecent, kDefault);
        list.setRecentMax(10);
        list.Load(path);
        // Reading order decides identities: the two recent records get 1 and 2, the ordinary ones
        // 3 to 5, and the default station keeps 0.
        QCOMPARE(ids(list.Recent()), QList<int>({1, 2}));
        QCOMPARE(ids(list.Stations()), QList<int>({3, 4, 5}));
        QCOMPARE(list.DefaultStation()->ID(), 0);
        QCOMPARE(list.NextID(), 6);

        // Add skips a number after a load; the identity it uses is never handed out again,
        // not even by a reload of the same file.
        TStacja added(0, "New", "Rock", "http://n", "");
        list.Add(&added);
        // The next free number was 6, but Add gives 7 and leaves NextID at 8.
        QCOMPARE(list.Stations().last()->ID(), 7);
        QCOMPARE(list.NextID(), 8);

        // Reloading the same file gives every station a new, higher identity.
        list.Load(path);
        QCOMPARE(ids(list.Recent()), QList<int>({8, 9}));
        // Four ordinary stations now, because the added one was written to the file.
        QCOMPARE(ids(list.Stations()), QList<int>({10, 11, 12, 13}));

        const QString other = dir.path() + "/other.isr";
        QVERIFY(QFile::copy(fixture("awkward.isr"), other));
        // A different file name starts numbering over at 1.
        list.Load(other);
        QCOMPARE(ids(list.Recent()), QList<int>({1, 2}));
        QCOMPARE(ids(list.Stations()), QList<int>({3, 4, 5}));
    }

    void setFileName() {
        Bound b;
        b.add("Rock", "A");
        b.start("Rock", "A");
        const int next = b.list.NextID();
        // The same path, matched exactly, keeps the stations, the recent records and the identity
        // counter.
        b.list.SetFileName(b.path);
        QCOMPARE(b.list.Count(), 1);
        QCOMPARE(b.list.Recent().size(), 1);
        QCOMPARE(b.list.NextID(), next);

        // Only an exact match keeps the content.
        b.list.SetFileName(b.path.toUpper());
        // Differing only in case counts as another file: everything is cleared and numbering
        // restarts at 1.
        QCOMPARE(b.list.Count(), 0);
        QVERIFY(b.list.Recent().isEmpty());
        QVERIFY(!b.list.DefaultStation());
        QCOMPARE(b.list.NextID(), 1);
        QCOMPARE(b.list.FileName(), b.path.toUpper());
    }

    void addFilesACopyUnderANewIdentity() {
        Bound b;
        TStacja given(0, "Radio", "Rock", "http://a", "http://p");
        b.list.Add(&given);
        const StationPtr filed = b.list.Stations().last();
        // The first Add into a fresh Bound gives identity 2.
        QCOMPARE(filed->ID(), 2);
        // describe reads group/name<default address>[links].
        QCOMPARE(describe(filed), QStringLiteral("Rock/Radio<http://a>[http://a]"));
        QCOMPARE(filed->Program(), QStringLiteral("http://p"));
        given.setName("Changed later");
        // Changing the given record afterwards leaves the filed copy as it was.
        QCOMPARE(filed->Name(), QStringLiteral("Radio"));

        // Adding a filed station again moves a fresh copy to the end.
        b.add("Rock", "Other");
        // The record passed here belongs to the container; Add drops it and files a fresh copy at
        // the end.
        b.list.Add(filed.get());
        QCOMPARE(names(b.list.Stations()), QStringList({"Other", "Radio"}));
        // Each Add here uses up two numbers: Other gets 4, and the re-added Radio gets 6.
        QCOMPARE(ids(b.list.Stations()), QList<int>({4, 6}));
    }

    void update() {
        Bound b;
        b.add("Rock", "A", "http://a", {"http://alt"});
        const StationPtr filed = b.list.Stations().first();

        TStacja edited(filed->ID(), "A2", "Jazz", "http://b", "http://prog",
                       {"http://c", "HTTP://B"});
        b.list.Update(&edited);
        // Update finds the record by identity and changes it in place, so the filed pointer shows
        // the edit and Count stays 1.
        QCOMPARE(b.list.Count(), 1);
        QCOMPARE(describe(filed), QStringLiteral("Jazz/A2<http://b>[http://b, http://c]"));
        QCOMPARE(filed->Program(), QStringLiteral("http://prog"));
        // The group index follows the edit, so Rock disappears.
        QCOMPARE(b.list.GroupNames(), QStringList({"Jazz"}));

        // The editor changes the current station itself and then hands it over.
        filed->setName("A3");
        filed->AddLink("http://d");
        b.list.Update(filed.get());
        QCOMPARE(describe(b.list.Stations().first()),
                 QStringLiteral("Jazz/A3<http://b>[http://b, http://d, http://c]"));

        TStacja unknown(999, "New", "Pop", "http://n", "");
        // An identity found nowhere makes Update add the station under a new identity instead of
        // 999.
        b.list.Update(&unknown);
        QCOMPARE(names(b.list.Stations()), QStringList({"A3", "New"}));
        QVERIFY(b.list.Stations().last()->ID() != 999);
    }

    void deleteStation() {
        // Bound to a file in a folder that does not exist: a save would throw.
        TStacje empty(kRecent, kDefault);
        empty.SetFileName("/nonexistent-folder/stacje.isr");
        TStacja s(1, "A", "G", "http://a", "");
        // Neither an unknown station nor a null pointer makes Delete report success on an empty
        // container.
        QVERIFY(!empty.Delete(&s));
        QVERIFY(!empty.Delete(nullptr));

        Bound b;
        b.add("G", "A");
        b.add("G", "B");
        b.start("G", "A");
        const StationPtr a = b.list.Stations().first();
        QVERIFY(b.list.Delete(a.get()));
        // Deleting the ordinary A leaves the recent record A in place, as the check below shows.
        QCOMPARE(names(b.list.Stations()), QStringList({"B"}));

        // An identity found nowhere, or only in the recent group, removes nothing.
        TStacja stranger(12345, "X", "G", "http://x", "");
        // Delete returns true for an unknown identity, even though nothing is removed.
        QVERIFY(b.list.Delete(&stranger));
        QVERIFY(b.list.Delete(b.list.Recent().first().get()));
        QCOMPARE(names(b.list.Stations()), QStringList({"B"}));
        QCOMPARE(names(b.list.Recent()), QStringList({"A"}));
    }

    void findByID() {
        Bound b;
        b.add("G", "A");
        b.start("G", "Recent only");
        const StationPtr a = b.list.Stations().first();
        QCOMPARE(b.list.FindByID(a->ID()), a);
        QCOMPARE(b.list.FindByID(b.list.Recent().first()->ID()), b.list.Recent().first());
        // No record answers to 0 or to a negative identity here.
        QVERIFY(!b.list.FindByID(0));
        QVERIFY(!b.list.FindByID(-1));

        // A station filed under the recent group's name keeps its identity when started, so
        // two records share it; the ordinary list is searched first.
        b.add(kRecent, "Odd");
        const StationPtr odd = b.list.Stations().last();
        b.list.AddToRecent(odd.get());
        QCOMPARE(b.list.Recent().first()->ID(), odd->ID());
        QCOMPARE(b.list.FindByID(odd->ID()), odd);
    }

    void recentGroup_data() {
        QTest::addColumn<QStringList>("starts"); // group|name|url
        QTest::addColumn<int>("recentMax");
        QTest::addColumn<QStringList>("handedOut");
        QTest::addColumn<int>("held");
        QTest::addColumn<QString>("start");
        // The group|name|url strings are split and started in order.
        QTest::newRow("the same station three times")
            << QStringList{"G|A|http://a", "G|A|http://a", "G|A|http://a"} << 10 << QStringList{"A"}
            << 1 << "Ostatnio wybierane/A<http://a>[http://a]";
        QTest::newRow("the first again moves to the top")
            << QStringList{"G|A|http://a", "G|B|http://b", "G|A|http://a"} << 10
            << QStringList{"A", "B"} << 2 << "Ostatnio wybierane/A<http://a>[http://a]";
        // Names in different groups match ignoring case, so the later start replaces the earlier
        // one with its own spelling and address.
        QTest::newRow("one name in two groups, ignoring case")
            << QStringList{"Rock|Radio Łódź|http://1", "Pop|RADIO ŁÓDŹ|http://2"} << 10
            << QStringList{"RADIO ŁÓDŹ"} << 1
            << "Ostatnio wybierane/RADIO ŁÓDŹ<http://2>[http://2]";
        // Five records are held, but only the three newest, newest first, are handed out.
        QTest::newRow("RecentMax 3 with 5 stations")
            << QStringList{"G|A|1", "G|B|2", "G|C|3", "G|D|4", "G|E|5"} << 3
            << QStringList{"E", "D", "C"} << 5 << "Ostatnio wybierane/E<5>[5]";
        // A cap of 0 hands out nothing, yet the record is still held and still used as the start
        // station.
        QTest::newRow("RecentMax 0 hands out nothing")
            << QStringList{"G|A|1"} << 0 << QStringList{} << 1 << "Ostatnio wybierane/A<1>[1]";
    }
    void recentGroup() {
        QFETCH(QStringList, starts);
        QFETCH(int, recentMax);
        QFETCH(QStringList, handedOut);
        QFETCH(int, held);
        QFETCH(QString, start);
        Bound b;
        b.list.setRecentMax(recentMax);
        for (const QString& started : starts) {
            const QStringList parts = started.split(u'|');
            b.start(parts[0], parts[1], parts[2]);
        }
        // RecentStations applies the cap; Recent returns every held record.
        QCOMPARE(names(b.list.RecentStations()), handedOut);
        QCOMPARE(b.list.Recent().size(), held);
        QCOMPARE(describe(b.list.StartStation()), start);
        // The newest started record is also the default station.
        QCOMPARE(b.list.DefaultStation(), b.list.Recent().first());
        // Starting a station never files it in the ordinary list.
        QCOMPARE(b.list.Count(), 0);
    }

    void restartingARecentStationKeepsItsIdentity() {
        Bound b;
        b.start("G", "A");
        b.start("G", "B");
        const StationPtr a = b.list.Recent().last();
        const int id = a->ID();
        // Restarting the older record moves it to the top under the same identity.
        b.list.AddToRecent(a.get());
        QCOMPARE(names(b.list.Recent()), QStringList({"A", "B"}));
        QCOMPARE(b.list.Recent().first()->ID(), id);
        QVERIFY(b.list.Recent().first() != a); // a new record all the same
    }

    void startStationAndClearRecent() {
        Bound b;
        // An empty container has no start station.
        QVERIFY(!b.list.StartStation());
        b.start("G", "A");
        b.start("G", "B");
        const StationPtr last = b.list.DefaultStation();
        b.list.ClearRecent();
        QVERIFY(b.list.Recent().isEmpty());
        // ClearRecent empties the recent records but leaves the default station, which remains the
        // start station.
        QCOMPARE(b.list.StartStation(), last);

        // Without a default station the first recent one is where playback starts.
        QVERIFY(writeBytes(b.path, "<list><group description=\"Ostatnio wybierane\">"
                                   "<station def_url=\"1\" name=\"A\"/><station def_url=\"2\" "
                                   "name=\"B\"/></group></list>"));
        // Load replaces the whole content with the file just written.
        b.list.Load(b.path);
        QVERIFY(!b.list.DefaultStation());
        QCOMPARE(b.list.StartStation(), b.list.Recent().first());
        QCOMPARE(b.list.StartStation()->Name(), QStringLiteral("A"));
    }

    // A record handed back to the container may have the container as its only owner, and
    // the operation may drop it from the list on the way; under AddressSanitizer a read
    // after that drop would fail here. References kept outside stay usable throughout.
    void recordsOutliveTheirPlaceInTheLists() {
        Bound b;
        b.add("G", "A");
        b.add("G", "B");
        b.start("G", "A");
        b.start("G", "C");

        // The record passed has the container as its only other owner; Add drops it from the list
        // and files a copy at the end.
        b.list.Add(b.list.Stations().first().get());
        QCOMPARE(names(b.list.Stations()), QStringList({"B", "A"}));
        // Recent holds C then A, so this restarts A and moves it to the top.
        b.list.AddToRecent(b.list.Recent().last().get()); // not the default station
        QCOMPARE(names(b.list.Recent()), QStringList({"A", "C"}));

        const StationPtr current = b.list.Stations().first();
        const StationPtr recent = b.list.Recent().first();
        // Delete, start, Load and unbinding all replace or drop list entries, while these two
        // references must keep their records readable.
        QVERIFY(b.list.Delete(current.get()));
        b.start("Other", "a");
        b.list.Load(b.path);
        b.list.SetFileName(QString());
        // The list had B first after A was moved to the end, so current holds B.
        QCOMPARE(describe(current), QStringLiteral("G/B<http://x>[http://x]"));
        QCOMPARE(describe(recent), QStringLiteral("Ostatnio wybierane/A<http://x>[http://x]"));
    }
};

QTEST_GUILESS_MAIN(TestTStacje)
#include "test_tstacje.moc"
