// Searches as the directory's parameters, the user's words for countries and languages, and
// the first list made of the most popular stations of the user's country.
#include "online/DirectoryQuery.h"
#include "online/PopularStations.h"

#include <QTest>

using namespace kalvena;

namespace {

DirectoryStation station(const QString& name, const QString& address, const QStringList& tags) {
    DirectoryStation s;
    s.name = name;
    s.address = address;
    s.tags = tags;
    s.homepage =
        QStringLiteral("https://") + name.toLower().remove(u' ') + QStringLiteral(".example/");
    return s;
}

} // namespace

class TestDirectoryQuery : public QObject {
    Q_OBJECT
private slots:
    void parametersAreTheDirectorys_data() {
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("broken");
        QTest::addColumn<QString>("expected");
        QTest::newRow("popular first, broken hidden")
            << int(DirectoryQuery::Order::Popularity) << false
            << "name=Tr%C3%B3jka&tag=rock&countrycode=PL&language=polish&order=clickcount&reverse="
               "true&hidebroken=true&offset=100&limit=51";
        QTest::newRow("by name, broken shown")
            << int(DirectoryQuery::Order::Name) << true
            << "name=Tr%C3%B3jka&tag=rock&countrycode=PL&language=polish&order=name&reverse=false&"
               "hidebroken=false&offset=100&limit=51";
        QTest::newRow("by votes") << int(DirectoryQuery::Order::Votes) << false
                                  << "name=Tr%C3%B3jka&tag=rock&countrycode=PL&language=polish&"
                                     "order=votes&reverse=true&hidebroken=true&offset=100&limit=51";
        QTest::newRow("by bit rate")
            << int(DirectoryQuery::Order::Bitrate) << false
            << "name=Tr%C3%B3jka&tag=rock&countrycode=PL&language=polish&order=bitrate&reverse="
               "true&hidebroken=true&offset=100&limit=51";
    }
    void parametersAreTheDirectorys() {
        QFETCH(int, order);
        QFETCH(bool, broken);
        QFETCH(QString, expected);
        DirectoryQuery q;
        q.name = QStringLiteral(" Trójka ");
        q.tag = QStringLiteral("rock");
        q.countryCode = QStringLiteral("PL");
        q.country = QStringLiteral("ignored when a code is given");
        q.language = QStringLiteral("polish");
        q.order = DirectoryQuery::Order(order);
        q.includeBroken = broken;
        q.offset = 100;
        q.limit = 51;
        QCOMPARE(q.urlQuery().toString(QUrl::FullyEncoded), expected);
    }

    void textThatCouldBreakTheQueryStaysInItsValue() {
        DirectoryQuery q;
        q.name = QStringLiteral("R&B + Soul=#1");
        const QUrlQuery query = q.urlQuery();
        QCOMPARE(query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded),
                 QStringLiteral("R&B + Soul=#1"));
        QVERIFY(!query.hasQueryItem(QStringLiteral("tag")));
        QVERIFY(!query.hasQueryItem(QStringLiteral("country")));
    }

    void countriesAsTheUserTypesThem_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("country");
        QTest::newRow("a code") << "pl"
                                << "PL"
                                << "";
        QTest::newRow("the country's own name") << "Polska"
                                                << "PL"
                                                << "";
        QTest::newRow("its own name in capitals") << "  DEUTSCHLAND "
                                                  << "DE"
                                                  << "";
        QTest::newRow("its English name") << "Germany"
                                          << "DE"
                                          << "";
        QTest::newRow("part of a name is searched as typed") << "Kingdom"
                                                             << ""
                                                             << "Kingdom";
        QTest::newRow("nothing") << "  "
                                 << ""
                                 << "";
    }
    void countriesAsTheUserTypesThem() {
        QFETCH(QString, typed);
        QFETCH(QString, code);
        QFETCH(QString, country);
        DirectoryQuery q;
        q.countryCode = QStringLiteral("XX");
        q.setCountryText(typed);
        QCOMPARE(q.countryCode, code);
        QCOMPARE(q.country, country);
    }

    void languagesAsTheUserTypesThem_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("language");
        QTest::newRow("its own name") << "polski"
                                      << "polish";
        QTest::newRow("its English name") << "German"
                                          << "german";
        QTest::newRow("another own name") << "français"
                                          << "french";
        QTest::newRow("anything else as typed") << "klingon"
                                                << "klingon";
    }
    void languagesAsTheUserTypesThem() {
        QFETCH(QString, typed);
        QFETCH(QString, language);
        DirectoryQuery q;
        q.setLanguageText(typed);
        QCOMPARE(q.language, language);
    }

    void theFirstListsCountryComesFromTheLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("Polish in Poland") << "pl_PL"
                                          << "PL"
                                          << "Polska";
        QTest::newRow("German in Austria") << "de_AT"
                                           << "AT"
                                           << "Österreich";
        QTest::newRow("English in Ireland") << "en_IE"
                                            << "IE"
                                            << "Ireland";
        QTest::newRow("no country: the program's own") << "C"
                                                       << "PL"
                                                       << "Polska";
    }
    void theFirstListsCountryComesFromTheLocale() {
        QFETCH(QString, locale);
        QFETCH(QString, code);
        QFETCH(QString, name);
        const PopularStations::Country country = PopularStations::countryOf(QLocale(locale));
        QCOMPARE(country.code, code);
        QCOMPARE(country.name, name);
        const QUrlQuery q = PopularStations::query(country).urlQuery();
        QCOMPARE(q.queryItemValue(QStringLiteral("countrycode")), code);
        QCOMPARE(q.queryItemValue(QStringLiteral("order")), QStringLiteral("clickcount"));
        QCOMPARE(q.queryItemValue(QStringLiteral("reverse")), QStringLiteral("true"));
        QCOMPARE(q.queryItemValue(QStringLiteral("hidebroken")), QStringLiteral("true"));
        QCOMPARE(q.queryItemValue(QStringLiteral("limit")),
                 QString::number(PopularStations::kCount));
    }

    void theFirstListGroupsByASharedFirstTag() {
        const QList<DirectoryStation> found{
            station("Jedynka", "http://a/1", {"news", "talk"}),
            station("Rock Jeden", "http://a/2", {"rock", "pop"}),
            station("Druga Informacyjna", "http://a/3", {"News"}),
            station("Bez Tagów", "http://a/4", {}),
            station("Jazz Sam", "http://a/5", {"jazz"}),
            station("Jedynka Znowu", "HTTP://A/1", {"news"}),
            station("Zastrzeżona", "http://a/6", {"ostatnio wybierane"}),
            station("Zastrzeżona Druga", "http://a/7", {"Ostatnio wybierane"}),
        };
        const QList<TStacja> entries = PopularStations::listEntries(
            found, QStringLiteral("Polska"), {"Ostatnio wybierane", "Domyślna stacja"});
        QStringList shown;
        for (const TStacja& s : entries)
            shown << s.Group() + u'/' + s.Name() + u'/' + s.DefUrl() + u'/' + s.Program();
        QCOMPARE(
            shown,
            (QStringList{"News/Jedynka/http://a/1/https://jedynka.example/",
                         "Polska/Rock Jeden/http://a/2/https://rockjeden.example/",
                         "News/Druga Informacyjna/http://a/3/https://drugainformacyjna.example/",
                         "Polska/Bez Tagów/http://a/4/https://beztagów.example/",
                         "Polska/Jazz Sam/http://a/5/https://jazzsam.example/",
                         "Polska/Zastrzeżona/http://a/6/https://zastrzeżona.example/",
                         "Polska/Zastrzeżona Druga/http://a/7/https://zastrzeżonadruga.example/"}));
    }
};

QTEST_GUILESS_MAIN(TestDirectoryQuery)
#include "test_directory_query.moc"
