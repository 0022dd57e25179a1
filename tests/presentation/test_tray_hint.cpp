// What the tray icon's hint says for what plays: the program at rest, the station, the station
// and the song; a stream's title kept to one line of a length a hint can show.
#include "presentation/TrayHint.h"
#include "presentation/TrayIcon.h"

#include <QTest>

using namespace kalvena;

class TestTrayHint : public QObject {
    Q_OBJECT
private slots:
    void hintOfWhatPlays_data() {
        QTest::addColumn<QString>("station");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("hint");
        // An empty station gives the default hint whatever the title holds.
        QTest::newRow("nothing plays") << ""
                                       << "" << TrayIcon::kDefaultHint;
        QTest::newRow("a song left over without a station") << ""
                                                            << "Piosenka" << TrayIcon::kDefaultHint;
        QTest::newRow("connecting") << "Radio Łódź"
                                    << "" << QStringLiteral("Odtwarzam: Radio Łódź");
        QTest::newRow("station and song")
            << "Radio Łódź"
            << "Artysta - Zażółć gęślą jaźń"
            << QStringLiteral("Odtwarzam: Radio Łódź\nArtysta - Zażółć gęślą jaźń");
        // A title of only spaces is dropped together with its line break, leaving the station line
        // alone.
        QTest::newRow("a title of spaces is no title")
            << "Radio"
            << "   " << QStringLiteral("Odtwarzam: Radio");
        // Each break or tab becomes one space: "\r\n" turns into a single space, not two.
        QTest::newRow("line breaks and tabs of a stream's title")
            << "Radio"
            << "Artysta\r\n- Tytuł\t(wersja)"
            << QStringLiteral("Odtwarzam: Radio\nArtysta - Tytuł (wersja)");
        QTest::newRow("a title exactly as long as a part may be")
            << "Radio" << QString(TrayHint::kMaxPart, u'a')
            << QStringLiteral("Odtwarzam: Radio\n") + QString(TrayHint::kMaxPart, u'a');
        // Cutting keeps the part at kMaxPart characters: kMaxPart - 1 letters plus the ellipsis
        // U+2026.
        QTest::newRow("a longer title is cut with an ellipsis")
            << "Radio" << QString(TrayHint::kMaxPart + 1, u'a')
            << QStringLiteral("Odtwarzam: Radio\n") + QString(TrayHint::kMaxPart - 1, u'a') +
                   QChar(0x2026);
        // The station is cut the same way, and the prefix is not counted in kMaxPart.
        QTest::newRow("a station name of 10 000 characters")
            << QString(10000, u's') << "t"
            << QStringLiteral("Odtwarzam: ") + QString(TrayHint::kMaxPart - 1, u's') +
                   QChar(0x2026) + QStringLiteral("\nt");
    }
    void hintOfWhatPlays() {
        QFETCH(QString, station);
        QFETCH(QString, title);
        // QTEST compares the result with this row's hint column.
        QTEST(TrayHint::text(station, title), "hint");
    }
};

// No application object is made, as TrayHint::text is called directly.
QTEST_APPLESS_MAIN(TestTrayHint)
#include "test_tray_hint.moc"
