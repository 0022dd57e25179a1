#include "StationTestSupport.h"
#include "stations/IsrReader.h"
#include "stations/StationListError.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTest>
#include <QThread>

using namespace kalvena;
using namespace kalvena::test;

namespace {

const QString kRecent = QStringLiteral("Ostatnio wybierane");

QByteArray junk(qsizetype size, quint32 seed) {
    QByteArray out(size, Qt::Uninitialized);
    QRandomGenerator rng(seed);
    for (char& c : out)
        c = char(rng.bounded(256));
    return out;
}

QByteArray quadraticBlowup() {
    QByteArray doc = "<!DOCTYPE list [<!ENTITY a \"" + QByteArray(4000, 'x') +
                     "\">]><list><group description=\"";
    for (int i = 0; i < 50000; ++i)
        doc += "&a;";
    return doc + "\"/></list>";
}

// A list with one station whose texts are given whole, so that a row can make one of them
// as long as it likes.
QByteArray oneStation(const QByteArray& group, const QByteArray& name, const QByteArray& address,
                      const QByteArray& program, const QByteArray& link) {
    return "<list><group description=\"" + group + "\"><station def_url=\"" + address +
           "\" name=\"" + name + "\" program=\"" + program + "\"><url>" + link +
           "</url></station></group></list>";
}

QByteArray deeplyNested(int depth) {
    return "<list>" + QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth) +
           "</list>";
}

// The parse runs on a thread that the test waits for with a bounded time-out, so that a
// hang or a runaway expansion fails the run instead of blocking it.
QString refusalOf(const QByteArray& bytes) {
    QString message = QStringLiteral("(accepted)");
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            IsrReader::parse(bytes, kRecent);
        } catch (const StationListError& e) {
            message = e.message();
        }
    }));
    worker->start();
    if (!worker->wait(QDeadlineTimer(30000)))
        qFatal("The reader did not finish within 30 s");
    return message;
}

} // namespace

class TestIsrReader : public QObject {
    Q_OBJECT
private slots:
    void readsWhatTheFileHolds_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty root") << QByteArray("<list/>") << "";
        QTest::newRow("only a default element")
            << QByteArray("<list><default name=\"R\"><url>http://a</url></default></list>")
            << "default:R<http://a>";
        QTest::newRow("default: last url and last element win, name may be missing")
            << QByteArray("<list><default name=\"R\"><url>http://a</url></default>"
                          "<default><url>http://b</url><url>http://c</url></default></list>")
            << "default:<http://c>";
        QTest::newRow("capitalised element names")
            << QByteArray("<LIST><GROUP description=\"G\"><Station def_url=\"http://a\" "
                          "name=\"R\"><URL>http://b</URL></Station></GROUP>"
                          "<Default name=\"R\"><Url>http://a</Url></Default></LIST>")
            << "G{R<http://a>[http://b]} | default:R<http://a>";
        QTest::newRow("Name instead of name: station skipped")
            << QByteArray("<list><group description=\"G\"><station def_url=\"http://a\" "
                          "Name=\"R\"/></group></list>")
            << "";
        QTest::newRow("stations without name, with empty name or without address skipped")
            << QByteArray("<list><group description=\"G\"><station def_url=\"http://a\"/>"
                          "<station def_url=\"http://a\" name=\"\"/><station name=\"R\"/>"
                          "<station def_url=\"\" name=\"R\"/>"
                          "<station def_url=\"http://k\" name=\"Kept\"/></group></list>")
            << "G{Kept<http://k>}";
        QTest::newRow("empty url texts are not links")
            << QByteArray("<list><group description=\"G\"><station def_url=\"http://a\" name=\"R\">"
                          "<url></url><url/><url>http://b</url><url>http://b</url>"
                          "</station></group></list>")
            << "G{R<http://a>[http://b, http://b]}";
        QTest::newRow("two groups with one description stay in file order")
            << QByteArray("<list><group description=\"G\"><station def_url=\"1\" name=\"A\"/>"
                          "</group><group description=\"H\"><station def_url=\"2\" name=\"B\"/>"
                          "</group><group description=\"g\"><station def_url=\"3\" name=\"C\"/>"
                          "</group></list>")
            << "G{A<1>} | H{B<2>} | g{C<3>}";
        QTest::newRow("group without description skipped")
            << QByteArray("<list><group><station def_url=\"1\" name=\"A\"/></group></list>") << "";
        QTest::newRow("first recent group only, found ignoring case")
            << QByteArray("<list><group description=\"OSTATNIO WYBIERANE\">"
                          "<station def_url=\"1\" name=\"A\" program=\"p\"/></group>"
                          "<group description=\"Ostatnio wybierane\"><station def_url=\"2\" "
                          "name=\"B\"/></group></list>")
            << "recent:OSTATNIO WYBIERANE{A<1>(p)}";
        QTest::newRow("any root name, only its direct children")
            << QByteArray("<stacje><x><group description=\"Nested\"><station def_url=\"1\" "
                          "name=\"A\"/></group></x><group description=\"G\"><station "
                          "def_url=\"2\" name=\"B\"><note/><url>3</url></station></group>"
                          "</stacje>")
            << "G{B<2>[3]}";
        QTest::newRow("indented; texts and values kept as written")
            << QByteArray("<?xml version=\"1.0\"?>\n<list>\n  <group description=\" G \">\n"
                          "    <station def_url=\"http://a\" name=\" R \">\n"
                          "      <url> http://b </url>\n    </station>\n  </group>\n</list>\n")
            << " G { R <http://a>[ http://b ]}";
        QTest::newRow("escapes, CDATA and comments in texts")
            << QByteArray(
                   "<list><group description=\"R&amp;B\"><station def_url=\"http://a?x=1&amp;"
                   "y=2\" name=\"&#321;&#243;d&#378; &lt;1&gt;\"><url><![CDATA[http://c?d&e]]>"
                   "<!-- note --></url></station></group></list>")
            << "R&B{Łódź <1><http://a?x=1&y=2>[http://c?d&e]}";
        QTest::newRow("elements by local name")
            << QByteArray("<l:list xmlns:l=\"urn:x\"><l:group description=\"G\"><l:station "
                          "def_url=\"1\" name=\"A\"/></l:group></l:list>")
            << "G{A<1>}";
        QTest::newRow("Polish UTF-8 without a byte-order mark")
            << QByteArray("<list><group description=\"Łódzkie\"><station def_url=\"http://ł\" "
                          "name=\"Zażółć\"/></group></list>")
            << "Łódzkie{Zażółć<http://ł>}";
    }
    void namesAndAddressesAtTheirLimitsAreRead() {
        const QByteArray name(IsrReader::kMaxNameLength, 'n');
        const QByteArray address = "http://a/" + QByteArray(IsrReader::kMaxAddressLength - 9, 'a');
        const IsrDocument doc =
            IsrReader::parse(oneStation(name, name, address, address, address) + "", kRecent);
        QCOMPARE(doc.groups.size(), 1);
        QCOMPARE(doc.groups[0].description.size(), IsrReader::kMaxNameLength);
        const IsrStation& station = doc.groups[0].stations.value(0);
        QCOMPARE(station.name.size(), IsrReader::kMaxNameLength);
        QCOMPARE(station.defUrl.size(), IsrReader::kMaxAddressLength);
        QCOMPARE(station.program.size(), IsrReader::kMaxAddressLength);
        QCOMPARE(station.links, QStringList{QString::fromLatin1(address)});
    }

    void readsWhatTheFileHolds() {
        QFETCH(QByteArray, xml);
        QFETCH(QString, expected);
        QCOMPARE(describe(IsrReader::parse(xml, kRecent)), expected);
    }

    void readsDeclaredEncodingsAndByteOrderMark_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("windows-1250") << "polish-windows-1250.isr";
        QTest::newRow("iso-8859-2") << "polish-iso-8859-2.isr";
        QTest::newRow("UTF-8 with BOM") << "polish-utf8-bom.isr";
    }
    void readsDeclaredEncodingsAndByteOrderMark() {
        QFETCH(QString, file);
        const QByteArray bytes = readBytes(fixture(file));
        QVERIFY(!bytes.isEmpty());
        QCOMPARE(
            describe(IsrReader::parse(bytes, kRecent)),
            QStringLiteral("Łódzkie{Radio Łódź - Zażółć gęślą jaźń<http://radio.example/łódź>"
                           "(http://radio.example/ramówka)[http://radio.example/ŚĄŹ]} | "
                           "default:Radio Łódź - Zażółć gęślą jaźń<http://radio.example/łódź>"));
    }

    // The reader takes its input in 64 KB pieces; characters cut in two by a piece boundary
    // must come out whole, in UTF-8 and in a declared single-byte encoding alike.
    void largeFilesReadWhole_data() {
        QTest::addColumn<QByteArray>("encoding");
        QTest::newRow("UTF-8") << QByteArray("UTF-8");
        QTest::newRow("windows-1250") << QByteArray("windows-1250");
    }
    void largeFilesReadWhole() {
        QFETCH(QByteArray, encoding);
        QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?><list><group "
                                     "description=\"Łódzkie\">")
                          .arg(QString::fromLatin1(encoding));
        for (int i = 0; i < 5000; ++i)
            xml += QStringLiteral("<station def_url=\"http://ł/%1\" name=\"Zażółć %1\"/>").arg(i);
        xml += QStringLiteral("</group></list>");
        QStringEncoder encoder(encoding.constData());
        const QByteArray bytes = encoder.encode(xml);
        QVERIFY(bytes.size() > 4 * 64 * 1024);

        const IsrDocument doc = IsrReader::parse(bytes, kRecent);
        QCOMPARE(doc.groups.size(), 1);
        QCOMPARE(doc.groups[0].stations.size(), 5000);
        for (int i = 0; i < 5000; ++i)
            QCOMPARE(doc.groups[0].stations[i].name, QStringLiteral("Zażółć %1").arg(i));
    }

    void refusesBadInput_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("reason");
        const QString entities = QStringLiteral("deklaracje encji");
        const QString malformed = QStringLiteral("nie jest poprawnym dokumentem XML");
        QTest::newRow("entity expansion bomb") << readBytes(fixture("entity-bomb.isr")) << entities;
        QTest::newRow("quadratic entity blowup") << quadraticBlowup() << entities;
        QTest::newRow("external entity")
            << QByteArray("<!DOCTYPE list [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                          "<list><group description=\"&x;\"/></list>")
            << entities;
        QTest::newRow("parameter entities")
            << QByteArray("<!DOCTYPE list [<!ENTITY % p \"<!ENTITY a 'aaaa'>\"> %p;]><list/>")
            << entities;
        QTest::newRow("undeclared entity")
            << QByteArray("<list><group description=\"&nbsp;\"/></list>") << malformed;
        QTest::newRow("100 000 nested elements")
            << deeplyNested(100000) << QStringLiteral("zagnieżdżone zbyt głęboko");
        QTest::newRow("50 MB of junk") << junk(50 * 1024 * 1024, 1) << malformed;
        QTest::newRow("50 MB of junk after a valid start")
            << QByteArray("<list><group description=\"G\">") + junk(50 * 1024 * 1024, 2)
            << malformed;
        QTest::newRow("truncated")
            << QByteArray("<list><group description=\"G\"><station def_url=\"1\" name=\"A\">")
            << QStringLiteral("urwany");
        QTest::newRow("empty file") << QByteArray() << QStringLiteral("pusty");
        QTest::newRow("url holding an element")
            << QByteArray("<list><group description=\"G\"><station def_url=\"1\" name=\"A\">"
                          "<url>http://a<b/></url></station></group></list>")
            << QStringLiteral("element url");
        QTest::newRow("two root elements") << QByteArray("<list/><list/>") << malformed;
        QTest::newRow("unknown declared encoding")
            << QByteArray("<?xml version=\"1.0\" encoding=\"x-no-such\"?><list/>") << malformed;
        QTest::newRow("broken UTF-8")
            << QByteArray("<list><group description=\"\xC5\x28\"/></list>") << malformed;

        // Names and addresses past their limits; one character past, and megabytes past.
        const QByteArray name(IsrReader::kMaxNameLength + 1, 'n');
        const QByteArray address = "http://a/" + QByteArray(IsrReader::kMaxAddressLength - 8, 'a');
        const QByteArray huge(10 * 1024 * 1024, 'x');
        const QString groupName = QStringLiteral("nazwa grupy ma więcej niż 500 znaków (wiersz 1");
        const QString stationName = QStringLiteral("nazwa stacji ma więcej niż 500 znaków");
        const QString stationAddress = QStringLiteral("adres stacji ma więcej niż 8192 znaków");
        const QString programAddress =
            QStringLiteral("adres strony programu ma więcej niż 8192 znaków");
        QTest::newRow("group name of 501 characters")
            << oneStation(name, "R", "http://a", "", "") << groupName;
        QTest::newRow("group name of 10 MB")
            << oneStation(huge, "R", "http://a", "", "") << groupName;
        QTest::newRow("recent group name of 10 MB")
            << QByteArray("<list><group description=\"Ostatnio wybierane" + huge + "\"/></list>")
            << groupName;
        QTest::newRow("station name of 501 characters")
            << oneStation("G", name, "http://a", "", "") << stationName;
        QTest::newRow("station name of 10 MB, the station without an address")
            << QByteArray("<list><group description=\"G\"><station name=\"" + huge +
                          "\"/></group></list>")
            << stationName;
        QTest::newRow("default station's name of 10 MB")
            << QByteArray("<list><default name=\"" + huge +
                          "\"><url>http://a</url></default>"
                          "</list>")
            << stationName;
        QTest::newRow("station address of 8193 characters")
            << oneStation("G", "R", address, "", "") << stationAddress;
        QTest::newRow("alternate address of 8193 characters")
            << oneStation("G", "R", "http://a", "", address) << stationAddress;
        QTest::newRow("alternate address of 10 MB in CDATA pieces")
            << oneStation("G", "R", "http://a", "",
                          "<![CDATA[" + huge + "]]><!-- x --><![CDATA[" + huge + "]]>")
            << stationAddress;
        QTest::newRow("default station's address of 10 MB")
            << QByteArray("<list><default name=\"R\"><url>" + huge + "</url></default></list>")
            << stationAddress;
        QTest::newRow("programme link of 8193 characters")
            << oneStation("G", "R", "http://a", address, "") << programAddress;
    }
    void refusesBadInput() {
        QFETCH(QByteArray, xml);
        QFETCH(QString, reason);
        const QString message = refusalOf(xml);
        QVERIFY2(message.contains(reason), qPrintable(message));
    }
};

QTEST_GUILESS_MAIN(TestIsrReader)
#include "test_isr_reader.moc"
