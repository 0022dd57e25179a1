// The station directory's answers as outside input: what a station keeps of its JSON, which
// answers are refused with the program's message, and which mirror addresses are built from
// the directory's list of servers.
#include "online/DirectoryAnswer.h"
#include "online/DirectoryError.h"
#include "online/DirectoryServers.h"
#include "stations/IsrReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace kalvena;

namespace {

QJsonObject station(const QString& name = QStringLiteral("Radio"),
                    const QString& address = QStringLiteral("http://s.example/stream")) {
    return QJsonObject{{"changeuuid", "9f5c1a3e-1111-4c1b-8f00-000000000001"},
                       {"stationuuid", "9f5c1a3e-2222-4c1b-8f00-000000000002"},
                       {"name", name},
                       {"url", "http://s.example/listen.pls"},
                       {"url_resolved", address},
                       {"homepage", "https://s.example/"},
                       {"favicon", "https://s.example/f.png"},
                       {"tags", "pop,rock"},
                       {"country", "Poland"},
                       {"countrycode", "PL"},
                       {"language", "polish"},
                       {"votes", 12},
                       {"codec", "MP3"},
                       {"bitrate", 128},
                       {"lastcheckok", 1},
                       {"clickcount", 345},
                       {"clicktrend", -2},
                       {"geo_lat", QJsonValue()}};
}

QByteArray json(const QJsonArray& array) {
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QJsonObject with(QJsonObject o, const char* key, const QJsonValue& value) {
    if (value.isUndefined())
        o.remove(QLatin1String(key));
    else
        o.insert(QLatin1String(key), value);
    return o;
}

} // namespace

class TestDirectoryAnswer : public QObject {
    Q_OBJECT
private slots:
    void aWholeStationIsRead() {
        const QList<DirectoryStation> found = DirectoryAnswer::stations(json({station()}));
        QCOMPARE(found.size(), 1);
        const DirectoryStation& s = found[0];
        QCOMPARE(s.uuid, QStringLiteral("9f5c1a3e-2222-4c1b-8f00-000000000002"));
        QCOMPARE(s.name, QStringLiteral("Radio"));
        QCOMPARE(s.address, QStringLiteral("http://s.example/stream"));
        QCOMPARE(s.homepage, QStringLiteral("https://s.example/"));
        QCOMPARE(s.tags, (QStringList{"pop", "rock"}));
        QCOMPARE(s.country, QStringLiteral("Poland"));
        QCOMPARE(s.countryCode, QStringLiteral("PL"));
        QCOMPARE(s.language, QStringLiteral("polish"));
        QCOMPARE(s.codec, QStringLiteral("MP3"));
        QCOMPARE(s.bitrate, 128);
        QCOMPARE(s.votes, 12);
        QCOMPARE(s.clickCount, 345);
        QVERIFY(s.lastCheckOk);
    }

    // One field changed from the whole station above; what the station then holds.
    void fieldsAreCheckedOneByOne_data() {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("what"); // the field looked at
        QTest::addColumn<QString>("expected");
        const QString longName(600, u'x');
        QTest::newRow("markup in a name stays text")
            << QByteArray("name") << QJsonValue("<b>Radio</b> <img src=x>") << "name"
            << "<b>Radio</b> <img src=x>";
        QTest::newRow("line breaks and bidi controls leave a name")
            << QByteArray("name") << QJsonValue("Radio\n\u202eFM\u0007 ") << "name"
            << "Radio FM";
        QTest::newRow("a name is cut to what the list file keeps")
            << QByteArray("name") << QJsonValue(longName) << "name"
            << longName.left(IsrReader::kMaxNameLength);
        QTest::newRow("a resolved address that is no web address gives way to url")
            << QByteArray("url_resolved") << QJsonValue("file:///etc/passwd") << "address"
            << "http://s.example/listen.pls";
        QTest::newRow("an empty resolved address gives way to url")
            << QByteArray("url_resolved") << QJsonValue("") << "address"
            << "http://s.example/listen.pls";
        QTest::newRow("an address with a line break gives way to url")
            << QByteArray("url_resolved") << QJsonValue("http://s.example/a\r\nX: y") << "address"
            << "http://s.example/listen.pls";
        QTest::newRow("numbers as strings, as older servers send them")
            << QByteArray("bitrate") << QJsonValue("192") << "bitrate"
            << "192";
        QTest::newRow("a bit rate that is no number is unknown")
            << QByteArray("bitrate") << QJsonValue("fast") << "bitrate"
            << "0";
        QTest::newRow("a negative count is none")
            << QByteArray("clickcount") << QJsonValue(-5) << "clickCount"
            << "0";
        QTest::newRow("votes of null") << QByteArray("votes") << QJsonValue() << "votes"
                                       << "0";
        QTest::newRow("tags trimmed, empty ones dropped")
            << QByteArray("tags") << QJsonValue(" jazz , ,smooth jazz,") << "tags"
            << "jazz|smooth jazz";
        QTest::newRow("tags as a list are no tags")
            << QByteArray("tags") << QJsonValue(QJsonArray{"pop"}) << "tags"
            << "";
        QTest::newRow("a failed check")
            << QByteArray("lastcheckok") << QJsonValue(0) << "lastCheckOk"
            << "false";
        QTest::newRow("a failed check as a string")
            << QByteArray("lastcheckok") << QJsonValue("0") << "lastCheckOk"
            << "false";
        QTest::newRow("a failed check as false")
            << QByteArray("lastcheckok") << QJsonValue(false) << "lastCheckOk"
            << "false";
        QTest::newRow("no check at all hides nothing")
            << QByteArray("lastcheckok") << QJsonValue(QJsonValue::Undefined) << "lastCheckOk"
            << "true";
        QTest::newRow("a strange check hides nothing")
            << QByteArray("lastcheckok") << QJsonValue("maybe") << "lastCheckOk"
            << "true";
        QTest::newRow("an identity that could leave its path is none")
            << QByteArray("stationuuid") << QJsonValue("../../json/vote/x") << "uuid"
            << "";
        QTest::newRow("an identity that is a number is none")
            << QByteArray("stationuuid") << QJsonValue(7) << "uuid"
            << "";
        QTest::newRow("a country code of three letters is none")
            << QByteArray("countrycode") << QJsonValue("POL") << "countryCode"
            << "";
        QTest::newRow("a lower-case country code")
            << QByteArray("countrycode") << QJsonValue("de") << "countryCode"
            << "DE";
    }
    void fieldsAreCheckedOneByOne() {
        QFETCH(QByteArray, key);
        QFETCH(QJsonValue, value);
        QFETCH(QString, what);
        QFETCH(QString, expected);
        const QList<DirectoryStation> found =
            DirectoryAnswer::stations(json({with(station(), key.constData(), value)}));
        QCOMPARE(found.size(), 1);
        const DirectoryStation& s = found[0];
        const QHash<QString, QString> fields{
            {"name", s.name},
            {"address", s.address},
            {"bitrate", QString::number(s.bitrate)},
            {"clickCount", QString::number(s.clickCount)},
            {"votes", QString::number(s.votes)},
            {"tags", s.tags.join(u'|')},
            {"lastCheckOk", s.lastCheckOk ? QStringLiteral("true") : QStringLiteral("false")},
            {"uuid", s.uuid},
            {"countryCode", s.countryCode}};
        QVERIFY2(fields.contains(what), qPrintable(what));
        QCOMPARE(fields.value(what), expected);
    }

    void stationsThatCannotPlayAreLeftOutQuietly_data() {
        QTest::addColumn<QJsonObject>("entry");
        QTest::newRow("no web address at all") << with(with(station(), "url", "file:///etc/passwd"),
                                                       "url_resolved", "javascript:alert(1)");
        QTest::newRow("an address longer than the list file keeps") << with(
            with(station(), "url", ""), "url_resolved", "http://s.example/" + QString(9000, u'a'));
        QTest::newRow("a host-less address")
            << with(with(station(), "url", "http://"), "url_resolved", "http:///stream");
    }
    void stationsThatCannotPlayAreLeftOutQuietly() {
        QFETCH(QJsonObject, entry);
        const QList<DirectoryStation> found = DirectoryAnswer::stations(json({entry, station()}));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].address, QStringLiteral("http://s.example/stream"));
        QVERIFY(DirectoryAnswer::stations(json({entry})).isEmpty());
    }

    void brokenAnswersAreRefusedWithAMessage_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        const QString broken = QStringLiteral("Odpowiedź katalogu stacji radiowych jest uszkodzona "
                                              "(to nie jest poprawny JSON) i została odrzucona.");
        const QString shape = QStringLiteral("Odpowiedź katalogu stacji radiowych ma nieoczekiwaną "
                                             "postać i została odrzucona.");
        QTest::newRow("not JSON") << QByteArray("[{\"name\": \"Radio\", \"url\": <html>") << broken;
        QTest::newRow("an error page") << QByteArray("<html><body>502</body></html>") << broken;
        QTest::newRow("nothing") << QByteArray() << broken;
        QTest::newRow("nested past the parser's limit")
            << QByteArray(100000, '[') + QByteArray(100000, ']') << broken;
        QTest::newRow("an object, not a list")
            << QJsonDocument(QJsonObject{{"stations", QJsonArray{station()}}}).toJson() << shape;
        QTest::newRow("entries of the wrong types")
            << json({with(with(with(station(), "name", 5), "url", QJsonArray{"http://a/"}),
                          "url_resolved", QJsonObject{{"a", 1}}),
                     "Radio jako tekst", 17, QJsonValue()})
            << shape;
    }
    void brokenAnswersAreRefusedWithAMessage() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        try {
            DirectoryAnswer::stations(answer);
            QFAIL("the answer was taken");
        } catch (const DirectoryError& e) {
            QCOMPARE(e.message(), message);
        }
    }

    void goodEntriesSurviveBadNeighbours() {
        int entries = 0;
        const QList<DirectoryStation> found = DirectoryAnswer::stations(
            json({17, with(station(), "name", 5), station("Dobre")}), &entries);
        QCOMPARE(found.size(), 1);
        QCOMPARE(entries, 3); // a page is counted in the directory's entries
        QCOMPARE(found[0].name, QStringLiteral("Dobre"));
        QVERIFY(DirectoryAnswer::stations("[]").isEmpty());
    }

    void serverNamesOnceEachInOrder() {
        const QByteArray answer = R"([{"ip":"1.2.3.4","name":"de1.api.example"},
            {"ip":"::1","name":"de1.api.example"},{"ip":"5.6.7.8","name":"NL1.api.example"},
            {"ip":"9.9.9.9","name":17},{"ip":"9.9.9.8"},"x"])";
        QCOMPARE(DirectoryAnswer::serverNames(answer),
                 (QStringList{"de1.api.example", "NL1.api.example"}));
        QVERIFY_THROWS_EXCEPTION(DirectoryError, DirectoryAnswer::serverNames("{\"ip\": 1}"));
    }

    void mirrorsAreTheBaseWithAnotherHost_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("servers");
        QTest::newRow("the public directory")
            << "https://all.api.radio-browser.info"
            << QStringList{"de1.api.radio-browser.info", "fi1.api.radio-browser.info"}
            << QStringList{"https://de1.api.radio-browser.info/",
                           "https://fi1.api.radio-browser.info/"};
        QTest::newRow("port and path are kept")
            << "http://127.0.0.1:8123/test/ok/" << QStringList{"127.0.0.1", "127.0.0.3"}
            << QStringList{"http://127.0.0.1:8123/test/ok/", "http://127.0.0.3:8123/test/ok/"};
        QTest::newRow("names that are more than a host are refused")
            << "https://dir.example/"
            << QStringList{"evil.example/x", "user@evil.example", "a b",        "h.example:81", "",
                           "-x.example",     "ok.example",        "ĄĆ.example", "OK.example"}
            << QStringList{"https://ok.example/"};
        QTest::newRow("no web base, no mirrors")
            << "file:///tmp/" << QStringList{"de1.example"} << QStringList{};
    }
    void mirrorsAreTheBaseWithAnotherHost() {
        QFETCH(QString, base);
        QFETCH(QStringList, names);
        QFETCH(QStringList, servers);
        QStringList built;
        for (const QUrl& url : DirectoryServers::fromNames(QUrl(base), names))
            built << url.toString();
        QCOMPARE(built, servers);
    }
};

QTEST_GUILESS_MAIN(TestDirectoryAnswer)
#include "test_directory_answer.moc"
