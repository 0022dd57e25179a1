#include "StationTestSupport.h"
#include "stations/IsrReader.h"
#include "stations/IsrWriter.h"

#include <QTest>

using namespace kalvena;
using namespace kalvena::test;

namespace {
const QString kRecent = QStringLiteral("Ostatnio wybierane");
}

class TestIsrWriter : public QObject {
    Q_OBJECT
private slots:
    // Other programs read these files: the attribute order, the absence of a declaration
    // and of line breaks, and UTF-8 are all part of the format.
    void writesTheFixedShape() {
        IsrDocument doc;
        doc.groups = {{"Łódzkie", {{"Radio Łódź", "http://a", "", {"http://b", "http://a"}}}}};
        doc.recent = IsrGroup{kRecent, {{"Radio Łódź", "http://a", "http://p", {"http://b"}}}};
        doc.defaultStation = IsrStation{"Radio Łódź", "http://a", {}, {}};
        QCOMPARE(
            IsrWriter::write(doc),
            QStringLiteral("<list><group description=\"Łódzkie\"><station def_url=\"http://a\" "
                           "name=\"Radio Łódź\" program=\"\"><url>http://b</url><url>http://a</url>"
                           "</station></group><group description=\"Ostatnio wybierane\"><station "
                           "def_url=\"http://a\" name=\"Radio Łódź\" program=\"http://p\"/></group>"
                           "<default name=\"Radio Łódź\"><url>http://a</url></default></list>")
                .toUtf8());
    }

    void emptyDocumentIsAnEmptyList() {
        QCOMPARE(IsrWriter::write(IsrDocument{}), QByteArray("<list/>"));
    }

    void awkwardTextsReadBackAsWritten_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("markup characters") << "R&B <\"1\"> 'x'"
                                           << "R&B <\"1\"> 'x'";
        QTest::newRow("tab, line feed, carriage return") << "a\tb\nc\rd\r\ne"
                                                         << "a\tb\nc\rd\r\ne";
        QTest::newRow("Polish letters and an emoji") << "Zażółć 📻"
                                                     << "Zażółć 📻";
        QTest::newRow("control characters left out")
            << QString("a") + QChar(1) + "b" + QChar(0x1F) + "c"
            << "abc";
        QTest::newRow("unpaired surrogates replaced")
            << QString("a") + QChar(0xD800) + "b" + QChar(0xDC00)
            << QString("a") + QChar(0xFFFD) + "b" + QChar(0xFFFD);
        QTest::newRow("non-characters left out") << QString("a") + QChar(0xFFFE) << "a";
        QTest::newRow("leading and trailing spaces kept") << "  x  "
                                                          << "  x  ";
    }
    void awkwardTextsReadBackAsWritten() {
        QFETCH(QString, text);
        QFETCH(QString, readBack);
        IsrDocument doc;
        doc.groups = {{text, {{text, text, text, {text}}}}};
        doc.defaultStation = IsrStation{text, text, {}, {}};
        const IsrDocument back = IsrReader::parse(IsrWriter::write(doc), kRecent);
        IsrDocument expected;
        expected.groups = {{readBack, {{readBack, readBack, readBack, {readBack}}}}};
        expected.defaultStation = IsrStation{readBack, readBack, {}, {}};
        QCOMPARE(describe(back), describe(expected));
    }
};

QTEST_GUILESS_MAIN(TestIsrWriter)
#include "test_isr_writer.moc"
