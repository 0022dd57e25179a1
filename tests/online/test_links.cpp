// Which outside addresses may be opened, the song-search addresses and the access phrase.
#include "TestEnvironment.h"
#include "online/AccessPhrase.h"
#include "online/LinkPolicy.h"
#include "online/SongSearch.h"
#include "settings/TOpcje.h"
#include "settings/U_WspolneFunkcje.h"

#include <QTest>
#include <QUrlQuery>

using namespace kalvena;

class TestLinks : public QObject {
    Q_OBJECT
private slots:
    void onlyWebAddressesOpen_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("opened"); // empty: refused
        QTest::newRow("http") << "http://radio.example/ramowka"
                              << "http://radio.example/ramowka";
        QTest::newRow("https in capitals") << "HTTPS://Radio.Example/"
                                           << "https://radio.example/";
        QTest::newRow("blanks around") << "  https://a.example/x  "
                                       << "https://a.example/x";
        QTest::newRow("blank and Polish letter inside") << "http://a.example/ramówka dnia"
                                                        << "http://a.example/ram%C3%B3wka%20dnia";
        QTest::newRow("typed without scheme") << "www.radio.example/ramowka"
                                              << "http://www.radio.example/ramowka";
        QTest::newRow("host and port without scheme") << "radio.example:8000/x"
                                                      << "http://radio.example:8000/x";
        QTest::newRow("local file") << "file:///etc/passwd"
                                    << "";
        QTest::newRow("bare path") << "/usr/bin/xterm"
                                   << "";
        QTest::newRow("script") << "javascript:alert(1)"
                                << "";
        QTest::newRow("file without slashes") << "file:/etc/passwd"
                                              << "";
        QTest::newRow("e-mail where a page is meant") << "mailto:a@b.example"
                                                      << "";
        QTest::newRow("ftp") << "ftp://files.example/setup.exe"
                             << "";
        QTest::newRow("network share") << "smb://server/share"
                                       << "";
        QTest::newRow("data") << "data:text/html,<b>x</b>"
                              << "";
        QTest::newRow("no host") << "http://"
                                 << "";
        QTest::newRow("word") << "ramowka"
                              << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void onlyWebAddressesOpen() {
        QFETCH(QString, text);
        QFETCH(QString, opened);
        QCOMPARE(QString::fromLatin1(LinkPolicy::WebLink(text).toEncoded()), opened);
    }

    void otherSchemesOnlyWhereMeant() {
        QVERIFY(!LinkPolicy::MailLink(QStringLiteral("mailto:kalvena@velmoor.pl")).isEmpty());
        QVERIFY(LinkPolicy::MailLink(QStringLiteral("http://velmoor.pl/")).isEmpty());
        QVERIFY(LinkPolicy::MailLink(QStringLiteral("mailto:")).isEmpty());
        QVERIFY(!LinkPolicy::LinkOfScheme(QStringLiteral("gg:4213377"), QStringLiteral("gg"))
                     .isEmpty());
        QVERIFY(
            LinkPolicy::LinkOfScheme(QStringLiteral("file:///x"), QStringLiteral("gg")).isEmpty());
    }

    void songSearchesEncodeTheTitle_data() {
        QTest::addColumn<int>("site");
        QTest::addColumn<QString>("siteAddress");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("address");
        const int engine = int(SongSearch::Site::SearchEngine);
        const int youtube = int(SongSearch::Site::YouTube);
        const int mp3 = int(SongSearch::Site::Mp3);
        const int lyrics = int(SongSearch::Site::Lyrics);
        QTest::newRow("search engine, blanks")
            << engine << "https://www.google.pl/"
            << "Kult - Arahja"
            << "https://www.google.pl/search?hl=pl&q=Kult%20-%20Arahja";
        QTest::newRow("ampersand stays in the query value")
            << engine << "https://www.google.pl/"
            << "Simon & Garfunkel"
            << "https://www.google.pl/search?hl=pl&q=Simon%20%26%20Garfunkel";
        QTest::newRow("Polish letters as UTF-8")
            << youtube << "https://www.youtube.com/"
            << "Zażółć gęślą jaźń"
            << "https://www.youtube.com/results?search_query=Za%C5%BC%C3%B3%C5%82%C4%87%20g"
               "%C4%99%C5%9Bl%C4%85%20ja%C5%BA%C5%84&aq=f";
        QTest::newRow("query characters")
            << mp3 << "https://mp3.example/"
            << "a+b=c?#d"
            << "https://mp3.example/index.html?text=a%2Bb%3Dc%3F%23d&strona=0&file=global_test"
               "&name=eplik&dalej=Szukaj";
        QTest::newRow("lyrics, site without the closing slash")
            << lyrics << "https://mp3.example"
            << "Perfect"
            << "https://mp3.example/teksty/szukaj.html?szukam=Perfect&tryb=1";
        QTest::newRow("nothing playing") << engine << "https://www.google.pl/"
                                         << ""
                                         << "https://www.google.pl/search?hl=pl&q=";
        QTest::newRow("site that is not a web address") << engine << "file:///home/user/search"
                                                        << "x"
                                                        << "";
    }
    void songSearchesEncodeTheTitle() {
        QFETCH(int, site);
        QFETCH(QString, siteAddress);
        QFETCH(QString, title);
        QFETCH(QString, address);
        const QUrl url = SongSearch::SongSearchUrl(SongSearch::Site(site), siteAddress, title);
        QCOMPARE(QString::fromLatin1(url.toEncoded()), address);
        static const char* const keys[] = {"q", "search_query", "text", "szukam"};
        if (!address.isEmpty()) // the site reads back exactly the title
            QCOMPARE(QUrlQuery(url).queryItemValue(QLatin1String(keys[site]), QUrl::FullyDecoded),
                     title);
    }

    void stationSearchHasItsFixedQuery() {
        QCOMPARE(SongSearch::StationSearchUrl(QStringLiteral("https://www.google.pl")).toEncoded(),
                 QByteArray("https://www.google.pl/search?hl=pl&q=internetowe+stacje+radiowe"));
    }

    void accessPhraseMatchesOnlyExactly_data() {
        QTest::addColumn<QString>("verifier");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("matches");
        const QString phrase = QStringLiteral("Zielone jabłko, 7 dni");
        const QString good = AccessPhrase::MakeVerifier(phrase, "0123456789abcdef", 1000);
        QTest::newRow("the phrase") << good << phrase << true;
        QTest::newRow("other case") << good << phrase.toLower() << false;
        QTest::newRow("one blank more") << good << phrase + u' ' << false;
        QTest::newRow("a prefix") << good << phrase.left(10) << false;
        QTest::newRow("empty") << good << "" << false;
        QTest::newRow("wrong scheme")
            << QString(good).replace(QStringLiteral("pbkdf2-sha256"), QStringLiteral("plain"))
            << phrase << false;
        QTest::newRow("parts missing") << good.section(u'$', 0, 2) << phrase << false;
        QTest::newRow("rounds beyond the limit")
            << AccessPhrase::MakeVerifier(phrase, "salt", 1)
                   .replace(QStringLiteral("$1$"), QStringLiteral("$2000001$"))
            << phrase << false;
        QTest::newRow("no rounds")
            << QString(good).replace(QStringLiteral("$1000$"), QStringLiteral("$0$")) << phrase
            << false;
        QTest::newRow("key cut short") << good.chopped(2) << phrase << false;
        QTest::newRow("the phrase in the clear") << phrase << phrase << false;
    }
    void accessPhraseMatchesOnlyExactly() {
        QFETCH(QString, verifier);
        QFETCH(QString, entry);
        QFETCH(bool, matches);
        QCOMPARE(AccessPhrase::Matches(entry, verifier), matches);
    }

    void accessPhraseComesFromTheSettings() {
        test::TestEnvironment env;
        const QString phrase = QStringLiteral("fraza testowa");
        QVERIFY(!AccessPhrase::IsAccessPhrase(phrase)); // the built-in one is another
        RegWriteString(HKEY_CURRENT_USER, kSettingsKey,
                       TOpcje::StoredName(TOpcje::Key::AccessPhraseVerifier),
                       AccessPhrase::MakeVerifier(phrase, "sól", 500));
        QVERIFY(AccessPhrase::IsAccessPhrase(phrase));
        QVERIFY(!AccessPhrase::IsAccessPhrase(QStringLiteral("Fraza testowa")));
    }
};

QTEST_MAIN(TestLinks)
#include "test_links.moc"
