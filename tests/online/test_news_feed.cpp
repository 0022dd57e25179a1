// The programme news: which channel children become entries, the order in which they
// rotate, the fall-backs to the default entry, and the download that leaves no file.
#include "LocalHttpServer.h"
#include "TestEnvironment.h"
#include "online/NewsFeed.h"
#include "online/OnlineServices.h"
#include "online/WebAddresses.h"
#include "settings/U_WspolneFunkcje.h"

#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kalvena;

namespace {

const QString kAll = QStringLiteral("https://all.example/");

QByteArray fixture(const char* name) {
    QFile f(QStringLiteral(ONLINE_TEST_DATA "/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray rss(const QByteArray& channelChildren) {
    return "<rss version=\"2.0\"><channel>" + channelChildren + "</channel></rss>";
}

QByteArray item(const QByteArray& title, const QByteArray& link) {
    QByteArray xml = "<item>";
    if (!title.isNull())
        xml += "<title>" + title + "</title>";
    if (!link.isNull())
        xml += "<link>" + link + "</link>";
    return xml + "</item>";
}

// "title|link" for each tick.
QStringList rotate(NewsFeed& news, int ticks) {
    QStringList shown;
    for (int i = 0; i < ticks; ++i) {
        const QString title = news.NextNewsItem();
        shown << title + u'|' + news.CurrentNewsLink();
    }
    return shown;
}

const QString kDefault = NewsFeed::kDefaultTitle + u'|' + kAll;

} // namespace

class TestNewsFeed : public QObject {
    Q_OBJECT
private slots:
    void entriesRotateInChannelOrder_data() {
        QTest::addColumn<QByteArray>("feed");
        QTest::addColumn<int>("entries");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("header of three, then two items")
            << fixture("feed-header-two-items.xml") << 5
            << QStringList{"Kalvena 2 - radio w Twoim komputerze|https://www.velmoor.pl/programy/"
                           "kalvena/",
                           "Notatnik & Kalendarz|https://www.velmoor.pl/programy/notatnik/",
                           "Kalvena 2 - radio w Twoim komputerze|https://www.velmoor.pl/programy/"
                           "kalvena/"};
        // A click on an item without a link opens the channel's link, here none: nothing.
        QTest::newRow("an item without a link is shown, first too")
            << rss(item("Bez linku", QByteArray()) + item("B", "http://b/") +
                   item("Pusty link", "") + item("C", "http://c/"))
            << 4
            << QStringList{"Bez linku|", "B|http://b/", "Pusty link|", "C|http://c/", "Bez linku|"};
        QTest::newRow("an item without a link opens the channel's link")
            << rss("<title>Programy</title><link>http://kanal/</link>" +
                   item("Bez linku", QByteArray()) + item("B", "http://b/") +
                   "<atom:link xmlns:atom=\"http://www.w3.org/2005/Atom\" href=\"http://x/\"/>")
            << 4
            << QStringList{"Bez linku|http://kanal/", "B|http://b/", "Bez linku|http://kanal/"};
        QTest::newRow("an item without a title is not shown")
            << rss(item(QByteArray(), "http://a/") + item("B", "http://b/")) << 2
            << QStringList{"B|http://b/", "B|http://b/"};
        // A feed reader's view: namespaced elements are other vocabularies.
        QTest::newRow("itunes:title and atom:link do not replace the item's own")
            << QByteArray("<rss version=\"2.0\" xmlns:itunes=\"http://www.itunes.com/dtds/"
                          "podcast-1.0.dtd\" xmlns:atom=\"http://www.w3.org/2005/Atom\"><channel>"
                          "<item><title>Tytuł</title><itunes:title>Inny</itunes:title>"
                          "<link>http://t/</link><atom:link href=\"http://inny/\"/></item>"
                          "</channel></rss>")
            << 1 << QStringList{"Tytuł|http://t/", "Tytuł|http://t/"};
        QTest::newRow("an element named item in another namespace is not an item")
            << QByteArray("<rss xmlns:x=\"http://x.example/\"><channel><item><title>A</title>"
                          "<link>http://a/</link></item><x:item><x:title>obce</x:title></x:item>"
                          "</channel></rss>")
            << 1 << QStringList{"A|http://a/", "A|http://a/"};
        QTest::newRow("channel elements after the items are no entries")
            << rss("<title>Programy</title>" + item("A", "http://a/") + "<!-- koniec -->" +
                   item("B", "http://b/") + "<copyright>Velmoor</copyright><ttl>60</ttl>")
            << 3 << QStringList{"A|http://a/", "B|http://b/", "A|http://a/"};
        QTest::newRow("invalid UTF-8 bytes are replaced, declared")
            << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>") +
                   rss(item("Za\xff\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87 \xc5", "http://z/") +
                       item("Dalej", "http://d/"))
            << 2 << QStringList{"Za\uFFFDżółć \uFFFD|http://z/", "Dalej|http://d/"};
        QTest::newRow("invalid UTF-8 bytes are replaced, undeclared")
            << rss(item("Stary \xb3\xf3"
                        "d\xbc",
                        "http://s/"))
            << 1 << QStringList{"Stary \uFFFD\uFFFDd\uFFFD|http://s/"};
        QTest::newRow("local names in any case, last title wins")
            << QByteArray("<rss xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><channel>"
                          "<ITEM><dc:Title>pierwszy</dc:Title><TITLE>drugi</TITLE>"
                          "<Link> http://x/ </Link></ITEM></channel></rss>")
            << 1 << QStringList{"drugi|http://x/", "drugi|http://x/"};
        QTest::newRow("Windows-1250 declared")
            << fixture("feed-windows-1250.xml") << 1
            << QStringList{"Żółta łódź - gra dla dzieci|https://www.velmoor.pl/programy/lodz/"};
        QTest::newRow("the only item has no link")
            << rss(item("Sam tytuł", QByteArray())) << 1 << QStringList{"Sam tytuł|", "Sam tytuł|"};
        QTest::newRow("no item with a title")
            << rss(item(QByteArray(), "http://a/")) << 1 << QStringList{kDefault, kDefault};
        QTest::newRow("empty channel") << rss("") << 1 << QStringList{kDefault};
        QTest::newRow("Atom instead of RSS")
            << QByteArray("<feed xmlns=\"http://www.w3.org/2005/Atom\"><entry><title>t</title>"
                          "</entry></feed>")
            << 1 << QStringList{kDefault};
        QTest::newRow("rss without channel") << QByteArray("<rss><item><title>t</title>"
                                                           "<link>http://t/</link></item></rss>")
                                             << 1 << QStringList{kDefault};
        QTest::newRow("malformed")
            << (rss(item("A", "http://a/")).chopped(6)) << 1 << QStringList{kDefault};
        QTest::newRow("empty file") << QByteArray("") << 1 << QStringList{kDefault};
        QTest::newRow("entity bomb")
            << fixture("feed-entity-bomb.xml") << 1 << QStringList{kDefault};
    }
    void entriesRotateInChannelOrder() {
        QFETCH(QByteArray, feed);
        QFETCH(int, entries);
        QFETCH(QStringList, shown);
        QVERIFY(!feed.isNull());
        NewsFeed news(kAll);
        QCOMPARE(news.CurrentNewsLink(), kAll); // before the first tick
        news.ApplyFeed(feed);
        QCOMPARE(rotate(news, int(shown.size())), shown);
        QCOMPARE(news.NewsTitles().size(), entries);
        QCOMPARE(news.NewsLinks().size(), entries);
    }

    void anUnusableFeedReplacesEntriesButAForeignOneKeepsThem() {
        NewsFeed news(kAll);
        news.ApplyFeed(rss(item("A", "http://a/")));
        news.ApplyFeed("<feed/>");
        QCOMPARE(news.NewsTitles(), QStringList{"A"});
        news.ApplyFeed("<rss><channel>");
        QCOMPARE(news.NewsTitles(), QStringList{NewsFeed::kDefaultTitle});
        QCOMPARE(news.NewsLinks(), QStringList{kAll});
    }

    void fetchDeletesTheFeedInEveryCase_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("titles");
        const int none = int(test::LocalHttpServer::Fault::None);
        const QByteArray two = fixture("feed-header-two-items.xml");
        QTest::newRow("served") << 200 << none << two
                                << QStringList{"", "", "", "Kalvena 2 - radio w Twoim komputerze",
                                               "Notatnik & Kalendarz"};
        QTest::newRow("no rss") << 200 << none << QByteArray("<html><body>x</body></html>")
                                << QStringList{};
        QTest::newRow("no channel")
            << 200 << none << QByteArray("<rss version=\"2.0\"/>") << QStringList{};
        QTest::newRow("not found") << 404 << none << two << QStringList{NewsFeed::kDefaultTitle};
        QTest::newRow("cut halfway") << 200 << int(test::LocalHttpServer::Fault::CutHalfway) << two
                                     << QStringList{NewsFeed::kDefaultTitle};
        QTest::newRow("never answers") << 200 << int(test::LocalHttpServer::Fault::NeverAnswer)
                                       << two << QStringList{NewsFeed::kDefaultTitle};
    }
    void fetchDeletesTheFeedInEveryCase() {
        QFETCH(int, status);
        QFETCH(int, fault);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, titles);
        test::TestEnvironment env;
        QTemporaryDir tmp;
        qputenv("TMPDIR", tmp.path().toLocal8Bit());
        test::LocalHttpServer server;
        server.serve("/moje_programy_rss.xml",
                     {status, "application/rss+xml", body, test::LocalHttpServer::Fault(fault)});
        RegWriteString(HKEY_CURRENT_USER, kAddressesKey, QStringLiteral("NewsFeed"),
                       server.url("/moje_programy_rss.xml"));
        OnlineServices services;
        services.setTimeoutMs(1000, 1000);
        QSignalSpy fetched(&services, &OnlineServices::newsFeedFetched);
        services.FetchNewsFeed();
        QVERIFY(services.News().FeedFetched());
        services.FetchNewsFeed(); // a second call waits for the first
        QVERIFY(fetched.wait(10000));
        QCOMPARE(services.News().NewsTitles(), titles);
        QDirIterator left(tmp.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        QVERIFY2(!left.hasNext(), qPrintable(left.hasNext() ? left.next() : QString()));
        QTest::qWait(50);
        QCOMPARE(fetched.count(), 1);
        QCOMPARE(server.requestCount("/moje_programy_rss.xml"), 1);
        qunsetenv("TMPDIR");
    }
};

QTEST_MAIN(TestNewsFeed)
#include "test_news_feed.moc"
