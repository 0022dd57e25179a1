/*
 * Checks TStacja, a single station record: how its name, group, default address and link list read
 * back when some are empty, and how AddLink, DeleteLink and SetLinks treat duplicates that differ
 * only in letter case. The rows show that Links joins the default address to the stored links at
 * read time. They also show that reading DefUrl can store a value and so change what a later
 * SetLinks does, which makes the order of calls matter.
 */
#include "stations/TStacja.h"

#include <QTest>

using namespace kalvena;

class TestTStacja : public QObject {
    Q_OBJECT
private slots:
    void accessorsFallBack_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("defUrl");
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<QString>("readName");
        QTest::addColumn<QString>("readGroup");
        QTest::addColumn<QString>("readDefUrl");
        QTest::addColumn<QStringList>("readLinks");
        // An empty name reads as "(bez nazwy)" and an empty group as "Pozostałe"; with no links,
        // the default address becomes the only link.
        QTest::newRow("empty name and group") << ""
                                              << ""
                                              << "http://a" << QStringList{} << "(bez nazwy)"
                                              << "Pozostałe"
                                              << "http://a" << QStringList{"http://a"};
        // A default address missing from the links is appended after them, not put first.
        QTest::newRow("default address joins the links at the end")
            << "R"
            << "G"
            << "http://a" << QStringList{"http://b"} << "R"
            << "G"
            << "http://a" << QStringList{"http://b", "http://a"};
        // With no default address, the first link serves as the default.
        QTest::newRow("default taken from the first link")
            << "R"
            << "G"
            << "" << QStringList{"http://b", "http://c"} << "R"
            << "G"
            << "http://b" << QStringList{"http://b", "http://c"};
        // The default is already present under another spelling, so it is not appended again and
        // the listed spelling is kept.
        QTest::newRow("default already listed in other letter case")
            << "R"
            << "G"
            << "http://Radio.pl" << QStringList{"HTTP://RADIO.PL"} << "R"
            << "G"
            << "http://Radio.pl" << QStringList{"HTTP://RADIO.PL"};
        // With neither a default address nor links, both read back empty.
        QTest::newRow("no address at all") << "R"
                                           << "G"
                                           << "" << QStringList{} << "R"
                                           << "G"
                                           << "" << QStringList{};
    }
    void accessorsFallBack() {
        QFETCH(QString, name);
        QFETCH(QString, group);
        QFETCH(QString, defUrl);
        QFETCH(QStringList, links);
        QFETCH(QString, readName);
        QFETCH(QString, readGroup);
        QFETCH(QString, readDefUrl);
        QFETCH(QStringList, readLinks);
        // Arguments are the identity, name, group, default address, program (left empty here) and
        // links.
        TStacja s(7, name, group, defUrl, QString(), links);
        QCOMPARE(s.Name(), readName);
        QCOMPARE(s.Group(), readGroup);
        QCOMPARE(s.DefUrl(), readDefUrl);
        QCOMPARE(s.Links(), readLinks);
        QCOMPARE(s.Links(), readLinks); // a second read adds nothing
        QCOMPARE(s.ID(), 7);
    }

    // The default address read from the first link is stored, and SetLinks, which looks at
    // the stored address, then keeps it first.
    void readingTheDefaultAddressStoresIt() {
        TStacja read(1, "R", "G", "", "", {"http://b"});
        QCOMPARE(read.DefUrl(), QStringLiteral("http://b"));
        read.SetLinks({"http://c"});
        QCOMPARE(read.Links(), QStringList({"http://b", "http://c"}));

        TStacja unread(1, "R", "G", "", "", {"http://b"});
        unread.SetLinks({"http://c"});
        QCOMPARE(unread.Links(), QStringList({"http://c"}));
        QCOMPARE(unread.DefUrl(), QStringLiteral("http://c"));
    }

    void addLink_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("added");
        QTest::addColumn<QStringList>("links");
        // The station's default address is http://radio.pl/łódź, with no other links.
        QTest::newRow("new address goes first")
            << "http://b" << true << QStringList{"http://b", "http://radio.pl/łódź"};
        // Case folding covers the Polish letters too, so this matches the stored default: AddLink
        // returns false and nothing changes.
        QTest::newRow("the default address in capitals")
            << "HTTP://RADIO.PL/ŁÓDŹ" << false << QStringList{"http://radio.pl/łódź"};
        // An empty address is refused.
        QTest::newRow("empty") << "" << false << QStringList{"http://radio.pl/łódź"};
    }
    void addLink() {
        QFETCH(QString, url);
        QFETCH(bool, added);
        QFETCH(QStringList, links);
        // No links are given, so at first the list holds only the default address.
        TStacja s(1, "R", "G", "http://radio.pl/łódź", "");
        QCOMPARE(s.AddLink(url), added);
        QCOMPARE(s.Links(), links);
    }

    void addLinkRefusesAnEntryDifferingOnlyInCase() {
        TStacja s(1, "R", "G", "http://a", "");
        QVERIFY(s.AddLink("http://b/Stream"));
        // Host and path differ from the first entry only in case, so the entry is refused and the
        // first spelling stays.
        QVERIFY(!s.AddLink("http://B/stream"));
        QCOMPARE(s.Links(), QStringList({"http://b/Stream", "http://a"}));
    }

    void deleteLink_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QStringList>("links");
        // Links before: http://b, http://a (the default address).
        QTest::newRow("alternate address") << "http://b" << QStringList{"http://a"};
        // Matching for deletion ignores case, as it does for adding.
        QTest::newRow("in other letter case") << "HTTP://B" << QStringList{"http://a"};
        QTest::newRow("unknown address") << "http://x" << QStringList{"http://b", "http://a"};
        // Deleting the default address changes nothing visible, because Links appends the default
        // again.
        QTest::newRow("the default address comes back at the end")
            << "http://a" << QStringList{"http://b", "http://a"};
    }
    void deleteLink() {
        QFETCH(QString, url);
        QFETCH(QStringList, links);
        TStacja s(1, "R", "G", "http://a", "", {"http://b"});
        s.DeleteLink(url);
        QCOMPARE(s.Links(), links);
    }

    void setLinks_data() {
        QTest::addColumn<QString>("defUrl");
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("links");
        QTest::newRow("default first, case duplicates dropped")
            << "http://y" << QStringList{"http://x", "http://y", "http://X"}
            << QStringList{"http://y", "http://x"};
        QTest::newRow("without a default address")
            << "" << QStringList{"http://x", "http://y", "HTTP://Y"}
            << QStringList{"http://x", "http://y"};
        QTest::newRow("empty list keeps only the default")
            << "http://y" << QStringList{} << QStringList{"http://y"};
    }
    void setLinks() {
        QFETCH(QString, defUrl);
        QFETCH(QStringList, given);
        QFETCH(QStringList, links);
        TStacja s(1, "R", "G", defUrl, "", {"http://old"});
        s.SetLinks(given);
        QCOMPARE(s.Links(), links);
    }
};

QTEST_GUILESS_MAIN(TestTStacja)
#include "test_tstacja.moc"
