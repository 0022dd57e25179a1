#include "text/StreamText.h"

#include <QTest>

using namespace kalvena;

namespace {
// U+202E RIGHT-TO-LEFT OVERRIDE, as a title would smuggle it in.
const QString kRlo = QStringLiteral("\u202E");
} // namespace

class TestStreamText : public QObject {
    Q_OBJECT
private slots:
    void cleanKeepsATitleOnOneLineInItsOwnOrder_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "Artysta - Tytuł"
                               << "Artysta - Tytuł";
        QTest::newRow("CR LF between") << "Artysta\r\nTytuł"
                                       << "Artysta Tytuł";
        QTest::newRow("LF with blanks around") << "Artysta  \n  Tytuł"
                                               << "Artysta Tytuł";
        QTest::newRow("a run of mixed controls") << QString("A\t\x01\x1F\x7F"
                                                            "B")
                                                 << "A B";
        QTest::newRow("C1 controls, NEL among them") << "A\u0085B\u009F C"
                                                     << "A B C";
        QTest::newRow("NUL") << QString::fromUtf16(u"A\0B", 3) << "A B";
        QTest::newRow("line and paragraph separators") << "A\u2028B\u2029C"
                                                       << "A B C";
        QTest::newRow("controls and blanks at both ends") << " \r\n Tytuł \r\n\t"
                                                          << "Tytuł";
        QTest::newRow("nothing but controls") << "\r\n\t"
                                              << "";
        QTest::newRow("right-to-left override") << "Zdjęcie GNP" + kRlo + "exe."
                                                << "Zdjęcie GNPexe.";
        QTest::newRow("every bidirectional control")
            << "a\u202Ab\u202Bc\u202Cd\u202De\u202Ef\u2066g\u2067h\u2068i\u2069j\u200Ek\u200Fl"
               "\u061Cm"
            << "abcdefghijklm";
        QTest::newRow("a bidirectional control inside a line break") << "A \u202E\r\n\u2066 B"
                                                                     << "A B";
        QTest::newRow("kept: joiners in an emoji and in Persian")
            << "\U0001F469\u200D\U0001F4BB \u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645"
            << "\U0001F469\u200D\U0001F4BB \u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645";
        QTest::newRow("kept: Hebrew letters") << "\u05E9\u05DC\u05D5\u05DD"
                                              << "\u05E9\u05DC\u05D5\u05DD";
        QTest::newRow("kept: blanks away from controls") << " A  -  B "
                                                         << " A  -  B ";
        QTest::newRow("kept: no-break space and soft hyphen") << "A\u00A0B\u00ADC"
                                                              << "A\u00A0B\u00ADC";
    }
    void cleanKeepsATitleOnOneLineInItsOwnOrder() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(StreamText::clean(text), shown);
        QCOMPARE(StreamText::clean(shown), shown);
    }

    // What the stream's bytes become, whichever way the text arrives.
    void textsFromTheStreamArriveClean_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("title"); // StreamTitle of an ICY block; null: decode only
        QTest::addColumn<QString>("shown");
        QTest::newRow("UTF-8 CR LF") << QByteArray("Radio\r\nJeden") << QString() << "Radio Jeden";
        QTest::newRow("UTF-8 right-to-left override") << QByteArray("GNP\xE2\x80\xAE"
                                                                    "exe.")
                                                      << QString() << "GNPexe.";
        QTest::newRow("UTF-8 NEL") << QByteArray("A\xC2\x85"
                                                 "B")
                                   << QString() << "A B";
        QTest::newRow("windows-1250 with a line break")
            << QByteArray("\xA3\xF3\x64\x9F\r\n\x8C\x6C\xB9sk") << QString() << "Łódź Śląsk";
        QTest::newRow("ICY title with a line break")
            << QByteArray("StreamTitle='Artysta\r\nTytuł';StreamUrl='';") << ""
            << "Artysta Tytuł";
        QTest::newRow("ICY title padded with NULs")
            << QByteArray("StreamTitle='Tytuł';\0\0\0\0", 25) << ""
            << "Tytuł";
        QTest::newRow("ICY title with a line feed as a character reference")
            << QByteArray("StreamTitle='A&#10;B';") << ""
            << "A B";
        QTest::newRow("ICY title with an override as a character reference")
            << QByteArray("StreamTitle='GNP&#x202E;exe.';") << ""
            << "GNPexe.";
        QTest::newRow("ICY title with NEL as a character reference")
            << QByteArray("StreamTitle='A&#133;B';") << ""
            << "A B";
    }
    void textsFromTheStreamArriveClean() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, title);
        QFETCH(QString, shown);
        const QString decoded = StreamText::decode(bytes.toStdString());
        if (title.isNull()) {
            QCOMPARE(decoded, shown);
        } else {
            QCOMPARE(StreamText::streamTitle(decoded), std::optional<QString>(shown));
        }
    }

    void htmlEntitiesStillDecode_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("named") << "R&amp;B &lt;3&gt; &quot;x&quot; &apos;y&apos;"
                               << "R&B <3> \"x\" 'y'";
        QTest::newRow("numeric") << "&#321;&#xF3;d&#378;"
                                 << "Łódź";
        QTest::newRow("unknown and unfinished left as written") << "&foo; &amp"
                                                                << "&foo; &amp";
        QTest::newRow("a surrogate or zero is no character") << "&#xD800;&#0;"
                                                             << "&#xD800;&#0;";
    }
    void htmlEntitiesStillDecode() {
        QFETCH(QString, text);
        QFETCH(QString, decoded);
        QCOMPARE(StreamText::decodeHtmlEntities(text), decoded);
    }
};

QTEST_GUILESS_MAIN(TestStreamText)
#include "test_stream_text.moc"
