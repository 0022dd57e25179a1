// The directory client against the directory's stand-in on loopback: searches as the
// directory answers them, the mirrors found through the directory's own list and tried in
// turn, the program's User-Agent, the click counter, and every kind of broken answer ending
// in the program's message within the time-out.
#include "DirectoryFixture.h"
#include "online/StationDirectory.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace kalvena;
using test::DirectoryFixture;

namespace {

// Station names in the order they were received, so every comparison also checks the order.
QStringList names(const QList<DirectoryStation>& stations) {
    QStringList out;
    for (const DirectoryStation& s : stations)
        out << s.name;
    return out;
}

// Searches once; the stations found, or the failure's message in `failure`.
QList<DirectoryStation> searchOnce(StationDirectory& directory, const DirectoryQuery& query,
                                   QString* failure = nullptr, int waitMs = 30000) {
    // Both spies are attached before search(), so a signal emitted at once is still caught.
    QSignalSpy found(&directory, &StationDirectory::stationsFound);
    QSignalSpy failed(&directory, &StationDirectory::searchFailed);
    directory.search(query);
    // Waits for either signal. When neither comes in time, the failure text records the wait and
    // an empty list is returned.
    if (!QTest::qWaitFor([&] { return found.size() + failed.size() > 0; }, waitMs)) {
        if (failure)
            *failure = QStringLiteral("(no answer within %1 ms)").arg(waitMs);
        return {};
    }
    // The failure is empty when only stationsFound fired; otherwise it is the first argument of
    // the first searchFailed.
    if (failure)
        *failure = failed.isEmpty() ? QString() : failed.first().first().toString();
    // Uses the first emission only; any later emission is ignored.
    return found.isEmpty() ? QList<DirectoryStation>{}
                           : found.first().first().value<QList<DirectoryStation>>();
}

// The order in which the mirrors were listed by the stand-in: a test that must know which
// one is tried first.
void keepOrder(QList<QUrl>&) {
}

} // namespace

class TestStationDirectory : public QObject {
    Q_OBJECT
private slots:
    // Stops the run with the fixture's own error text when the fixture cannot be set up, before
    // any test relies on it.
    void initTestCase() {
        QVERIFY2(DirectoryFixture().isValid(), qPrintable(DirectoryFixture().error()));
    }

    // Each row is a query and the station names expected, in order. The country is given as a user
    // would type it: the code "PL", the name "Polska", lower-case "pl" or part of a name,
    // "Kingdom". Offset and limit select a page: offset 2 with limit 2 gives the third and fourth
    // names of the first row.
    void searchesFindWhatTheDirectoryHolds_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("country"); // as the user types it
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("broken");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("found");
        const int popular = int(DirectoryQuery::Order::Popularity);
        QTest::newRow("most popular of a country, broken hidden")
            << ""
            << ""
            << "PL"
            << "" << popular << false << 0 << 5
            << QStringList{"Radio Testowe Jedynka", "Radio Testowe Trójka", "Radio Testowe Dwójka",
                           "Kraków Jazz Stacja", "Wrocław Rock Test"};
        // With broken stations included, a broken one ranks first at limit 2 and pushes Jedynka
        // into second place.
        QTest::newRow("broken shown when asked")
            << ""
            << ""
            << "Polska"
            << "" << popular << true << 0 << 2
            << QStringList{"Radio Zepsute PL", "Radio Testowe Jedynka"};
        QTest::newRow("the second page")
            << ""
            << ""
            << "pl"
            << "" << popular << false << 2 << 2
            << QStringList{"Radio Testowe Dwójka", "Kraków Jazz Stacja"};
        // Name order is alphabetical, and a station whose name lacks "Jazz" is found through its
        // tag.
        QTest::newRow("a tag, by name")
            << ""
            << "jazz"
            << ""
            << "" << int(DirectoryQuery::Order::Name) << false << 0 << 10
            << QStringList{"Essai Jazz Lyon", "Kraków Jazz Stacja", "Test Blues Chicago",
                           "Test Radio Jazz London"};
        // The lower-case "testfunk" finds names spelled "Testfunk", so the name match ignores
        // case.
        QTest::newRow("part of a name") << "testfunk"
                                        << ""
                                        << ""
                                        << "" << popular << false << 0 << 10
                                        << QStringList{"Testfunk Eins", "Testfunk Klassik"};
        QTest::newRow("a language in its own words")
            << ""
            << ""
            << ""
            << "Deutsch" << int(DirectoryQuery::Order::Votes) << false << 0 << 3
            << QStringList{"Testfunk Eins", "Testfunk Klassik", "Berlin Beat Probe"};
        QTest::newRow("part of a country's name")
            << ""
            << ""
            << "Kingdom"
            << "" << popular << false << 0 << 10
            << QStringList{"Test Radio One", "Test Radio Jazz London", "Manchester Indie Test"};
        // Bitrate order with limit 1 keeps only the station in Deutschland with the highest
        // bitrate.
        QTest::newRow("best sound first") << ""
                                          << ""
                                          << "Deutschland"
                                          << "" << int(DirectoryQuery::Order::Bitrate) << false << 0
                                          << 1 << QStringList{"Berlin Beat Probe"};
        // An empty list with no failure message: finding nothing is not an error.
        QTest::newRow("nothing found") << "nie ma takiej"
                                       << ""
                                       << ""
                                       << "" << popular << false << 0 << 10 << QStringList{};
    }
    void searchesFindWhatTheDirectoryHolds() {
        QFETCH(QString, name);
        QFETCH(QString, tag);
        QFETCH(QString, country);
        QFETCH(QString, language);
        QFETCH(int, order);
        QFETCH(bool, broken);
        QFETCH(int, offset);
        QFETCH(int, limit);
        QFETCH(QStringList, found);
        DirectoryFixture fixture;
        // A directory with no parent, using the fixture's base address as its starting server.
        StationDirectory directory(nullptr, fixture.base());
        DirectoryQuery query;
        query.name = name;
        query.tag = tag;
        query.setCountryText(country);
        query.setLanguageText(language);
        query.order = DirectoryQuery::Order(order);
        query.includeBroken = broken;
        query.offset = offset;
        query.limit = limit;
        QString failure;
        // The failure text is filled in by searchOnce and must stay empty on success.
        QCOMPARE(names(searchOnce(directory, query, &failure)), found);
        QCOMPARE(failure, QString());
    }

    // A search by exact name returns a single station with every field filled in.
    void aStationArrivesWithWhatPlaysAndItsPage() {
        DirectoryFixture fixture;
        StationDirectory directory(nullptr, fixture.base());
        DirectoryQuery query;
        query.name = QStringLiteral("Radio Testowe Trójka");
        const QList<DirectoryStation> found = searchOnce(directory, query);
        QCOMPARE(found.size(), 1);
        const DirectoryStation& s = found[0];
        const test::FixtureInfo icecast(QStringLiteral("icecast"));
        // The expected address is built from the local stream server's URL, its AAC mount and
        // "?station=2", all read from the fixture's info.
        QCOMPARE(s.address, icecast.value(QStringLiteral("ICECAST_URL")) +
                                icecast.value(QStringLiteral("ICECAST_AAC")) +
                                QStringLiteral("?station=2"));
        QCOMPARE(s.homepage, QStringLiteral("https://radio2.example/"));
        // The tags arrive split into a list, in the order the directory holds them.
        QCOMPARE(s.tags, (QStringList{"rock", "pop", "alternative"}));
        QCOMPARE(s.countryCode, QStringLiteral("PL"));
        QCOMPARE(s.codec, QStringLiteral("AAC"));
        QCOMPARE(s.bitrate, 96);
        QCOMPARE(s.clickCount, 3900);
        // 36 characters is the textual UUID form with hyphens.
        QCOMPARE(s.uuid.size(), 36);
    }

    // Two searches are made. Every request the fixture recorded, the mirror lookup included, must
    // carry "Kalvena/" followed by the build's version as its User-Agent.
    void everyRequestNamesTheProgramAndItsVersion() {
        DirectoryFixture fixture;
        StationDirectory directory(nullptr, fixture.base());
        searchOnce(directory, DirectoryQuery());
        searchOnce(directory, DirectoryQuery());
        const QList<QJsonObject> requests = fixture.requests();
        // The mirrors are looked up once, then only searched.
        QCOMPARE(fixture.requestsTo(QStringLiteral("json/servers")).size(), 1);
        QCOMPARE(fixture.requestsTo(QStringLiteral("json/stations/search")).size(), 2);
        for (const QJsonObject& r : requests)
            QCOMPARE(r.value(QStringLiteral("user_agent")).toString(),
                     QStringLiteral("Kalvena/" KALVENA_VERSION_TEXT));
    }

    void aFailingMirrorGivesWayToTheNext() {
        DirectoryFixture fixture(QStringLiteral("failover"));
        StationDirectory directory(nullptr, fixture.base());
        // keepOrder leaves the mirrors in the order the fixture listed them, so the order in which
        // they are tried is known.
        directory.setShuffle(&keepOrder); // nothing listens at the first, the second is sick
        DirectoryQuery query;
        query.countryCode = QStringLiteral("FR");
        QString failure;
        QCOMPARE(names(searchOnce(directory, query, &failure)).size(), 3);
        QCOMPARE(failure, QString());
        // Three mirrors are known, and the first listed is 127.0.0.2.
        QCOMPARE(directory.servers().size(), 3);
        QCOMPARE(directory.servers().first().host(), QStringLiteral("127.0.0.2"));
        // Counts the search requests by the "local" field the fixture records for each one, which
        // is the loopback address that received it.
        const auto searchesAt = [&fixture](const QString& address) {
            int n = 0;
            for (const QJsonObject& r : fixture.requestsTo(QStringLiteral("json/stations/search")))
                n += r.value(QStringLiteral("local")).toString() == address;
            return n;
        };
        QCOMPARE(searchesAt(QStringLiteral("127.0.0.3")), 1);
        QCOMPARE(searchesAt(QStringLiteral("127.0.0.1")), 1);
        // The mirror that answered is asked first from then on.
        QCOMPARE(names(searchOnce(directory, query)).size(), 3);
        // The sick mirror stays at one request and the working one rises to two, so the second
        // search went straight to it.
        QCOMPARE(searchesAt(QStringLiteral("127.0.0.3")), 1);
        QCOMPARE(searchesAt(QStringLiteral("127.0.0.1")), 2);
    }

    // Without keepOrder the mirrors are tried in a random order. Six fresh directories must each
    // still reach the working mirror and know all three hosts, which are sorted before comparing
    // because their order varies.
    void inAnyRandomOrderTheWorkingMirrorIsFound() {
        DirectoryFixture fixture(QStringLiteral("failover"));
        for (int i = 0; i < 6; ++i) {
            StationDirectory directory(nullptr, fixture.base());
            DirectoryQuery query;
            query.countryCode = QStringLiteral("IT");
            QString failure;
            QCOMPARE(names(searchOnce(directory, query, &failure)),
                     (QStringList{"Radio Prova Roma", "Prova Opera Milano"}));
            QCOMPARE(failure, QString());
            QStringList hosts;
            for (const QUrl& server : directory.servers())
                hosts << server.host();
            hosts.sort();
            QCOMPARE(hosts, (QStringList{"127.0.0.1", "127.0.0.2", "127.0.0.3"}));
        }
    }

    // The mirror list is either missing or unusable.
    void withoutAListOfMirrorsTheAddressServesItself_data() {
        QTest::addColumn<QString>("scenario");
        QTest::newRow("the list is missing") << "noservers";
        QTest::newRow("the list is broken") << "badservers";
    }
    // In both cases the directory uses its base address as its only server, and the search still
    // succeeds.
    void withoutAListOfMirrorsTheAddressServesItself() {
        QFETCH(QString, scenario);
        DirectoryFixture fixture(scenario);
        StationDirectory directory(nullptr, fixture.base());
        DirectoryQuery query;
        query.countryCode = QStringLiteral("SK");
        QCOMPARE(names(searchOnce(directory, query)), QStringList{"Rádio Skúšobné Bratislava"});
        QCOMPARE(directory.servers(), QList<QUrl>{fixture.base()});
    }

    void brokenAnswersEndInTheProgramsMessage_data() {
        QTest::addColumn<QString>("scenario"); // "sick:" or "dead:": another base address
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<QString>("message");
        const QString broken = QStringLiteral("Odpowiedź katalogu stacji radiowych jest uszkodzona "
                                              "(to nie jest poprawny JSON) i została odrzucona.");
        const QString shape = QStringLiteral("Odpowiedź katalogu stacji radiowych ma nieoczekiwaną "
                                             "postać i została odrzucona.");
        const QString slow = QStringLiteral("Katalog stacji radiowych nie odpowiedział w ciągu 3 "
                                            "s. Spróbuj ponownie później.");
        QTest::newRow("not JSON") << "hostile-invalid" << 15000 << broken;
        QTest::newRow("50 MB") << "hostile-huge" << 15000
                               << "Odpowiedź katalogu stacji radiowych jest zbyt duża (ponad 4 MB) "
                                  "i została odrzucona.";
        QTest::newRow("50 MB without a length")
            << "hostile-flood" << 15000
            << "Odpowiedź katalogu stacji radiowych jest zbyt duża (ponad 4 MB) i została "
               "odrzucona.";
        QTest::newRow("fields of the wrong types") << "hostile-types" << 15000 << shape;
        QTest::newRow("an object for a list") << "hostile-object" << 15000 << shape;
        QTest::newRow("nested too deep") << "hostile-deep" << 15000 << broken;
        QTest::newRow("a list that never ends") << "hostile-endless" << 3000 << slow;
        QTest::newRow("no answer at all") << "hostile-silent" << 3000 << slow;
        QTest::newRow("a server that answers only errors")
            << "sick:" << 15000
            << "Katalog stacji radiowych odpowiedział błędem (kod 503). Spróbuj ponownie później.";
        QTest::newRow("nobody listening")
            << "dead:" << 15000
            << "Nie udało się połączyć z katalogiem stacji radiowych. Sprawdź połączenie z "
               "Internetem i spróbuj ponownie.";
    }
    void brokenAnswersEndInTheProgramsMessage() {
        QFETCH(QString, scenario);
        QFETCH(int, timeoutMs);
        QFETCH(QString, message);
        // An empty scenario name gives the default fixture.
        DirectoryFixture fixture(scenario.endsWith(u':') ? QString() : scenario);
        QUrl base = fixture.base();
        if (scenario == u"sick:")
            base.setHost(QStringLiteral("127.0.0.3"));
        else if (scenario == u"dead:")
            base.setHost(QStringLiteral("127.0.0.2"));
        StationDirectory directory(nullptr, base);
        // The time-out applies to each request, so a 3000 ms setting ends the slow rows with the
        // "3 s" message.
        directory.setTimeoutMs(timeoutMs);
        QString failure;
        // Bounded by the time-out for the answer and the one for the list of mirrors.
        const QList<DirectoryStation> found =
            searchOnce(directory, DirectoryQuery(), &failure, 2 * timeoutMs + 10000);
        QVERIFY(found.isEmpty());
        QCOMPARE(failure, message);
        // After the failure nothing is still searching, so a new search can start without a
        // cancel.
        QVERIFY(!directory.isSearching());
    }

    // A mirror whose header never ends: the request ends, its connection with it, rather than
    // reading on behind the message.
    void aHeaderWithoutEndEndsTheConnection_data() {
        // The two fast floods end as a damaged answer. The slow header runs into the 2000 ms
        // time-out the test sets, giving the "2 s" message.
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("message");
        const QString broken = QStringLiteral("Odpowiedź katalogu stacji radiowych jest "
                                              "uszkodzona i została odrzucona.");
        QTest::newRow("one line, fast") << "hostile-header" << broken;
        QTest::newRow("line after line, fast") << "hostile-headers" << broken;
        QTest::newRow("one line, slow") << "hostile-header-slow"
                                        << QStringLiteral("Katalog stacji radiowych nie "
                                                          "odpowiedział w ciągu 2 s. Spróbuj "
                                                          "ponownie później.");
    }
    // Exactly one search request is made; the failure gives the row's message, and the fixture's
    // count of open header connections must fall to zero within 5 s.
    void aHeaderWithoutEndEndsTheConnection() {
        QFETCH(QString, scenario);
        QFETCH(QString, message);
        DirectoryFixture fixture(scenario);
        StationDirectory directory(nullptr, fixture.base());
        directory.setTimeoutMs(2000);
        QString failure;
        QVERIFY(searchOnce(directory, DirectoryQuery(), &failure, 15000).isEmpty());
        QCOMPARE(failure, message);
        QCOMPARE(fixture.requestsTo(QStringLiteral("json/stations/search")).size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.openHeaders(), 0, 5000);
    }

    // A click on a station is reported as a request to json/url/ followed by its uuid. Only the
    // first report for a station goes out: the repeat, the upper-case form of the same uuid and a
    // value shaped like a path all send nothing.
    void aPlayIsCountedOnce() {
        DirectoryFixture fixture;
        StationDirectory directory(nullptr, fixture.base());
        DirectoryQuery query;
        query.countryCode = QStringLiteral("CZ");
        const QList<DirectoryStation> found = searchOnce(directory, query);
        QCOMPARE(found.size(), 2);
        const auto clicksOf = [&fixture](const QString& uuid) {
            return fixture.requestsTo(QStringLiteral("json/url/") + uuid).size();
        };
        directory.reportClick(found[0].uuid);
        // Waits for the first report to arrive before the repeats are tried.
        QTRY_COMPARE_WITH_TIMEOUT(clicksOf(found[0].uuid), 1, 10000);
        directory.reportClick(found[0].uuid);
        directory.reportClick(found[0].uuid.toUpper());
        // Not a uuid. No request may reach any path from it, which the check on "x" below
        // confirms.
        directory.reportClick(QStringLiteral("../../json/vote/x"));
        directory.reportClick(found[1].uuid);
        // The second station's report arrives after the repeats were made, so those repeats have
        // had their chance to reach the fixture.
        QTRY_COMPARE_WITH_TIMEOUT(clicksOf(found[1].uuid), 1, 10000);
        QCOMPARE(clicksOf(found[0].uuid), 1);
        QCOMPARE(fixture.requestsTo(QStringLiteral("x")).size(), 0);
        // The click report carries the same User-Agent as the searches.
        const QJsonObject click =
            fixture.requestsTo(QStringLiteral("json/url/") + found[1].uuid)[0];
        QCOMPARE(click.value(QStringLiteral("user_agent")).toString(),
                 QStringLiteral("Kalvena/" KALVENA_VERSION_TEXT));
    }

    // The first search, for ES, is held open on a slow fixture. Once the fixture has received it,
    // a search for PT replaces it, and stationsFound fires once, with the Portuguese station only.
    void aNewSearchReplacesTheOneUnderWay() {
        DirectoryFixture slow(QStringLiteral("slow-2"));
        StationDirectory directory(nullptr, slow.base());
        QSignalSpy found(&directory, &StationDirectory::stationsFound);
        QSignalSpy failed(&directory, &StationDirectory::searchFailed);
        DirectoryQuery first;
        first.countryCode = QStringLiteral("ES");
        directory.search(first);
        // Waiting until the fixture has the first request ensures the replacement happens while an
        // answer is still pending.
        QTRY_COMPARE_WITH_TIMEOUT(slow.requestsTo(QStringLiteral("json/stations/search")).size(), 1,
                                  10000);
        DirectoryQuery second;
        second.countryCode = QStringLiteral("PT");
        directory.search(second);
        QVERIFY(found.wait(10000));
        QCOMPARE(names(found.first().first().value<QList<DirectoryStation>>()),
                 QStringList{"Radio Teste Lisboa"});
        // The replaced search never reports, not even after its answer would have come.
        directory.cancel();
        // Gives a late answer to the first search 2.5 s to arrive.
        QTest::qWait(2500);
        QCOMPARE(found.size(), 1);
        QCOMPARE(failed.size(), 0);
    }
};

// No widgets are needed, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TestStationDirectory)
#include "test_station_directory.moc"
