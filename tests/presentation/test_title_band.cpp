#include "presentation/TitleBand.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <memory>

using namespace kalvena;

namespace {

// A strip of the window's size holding the three labels, as the main window lays them out.
struct Strip {
    explicit Strip(int width) {
        strip.resize(width, 17);
        l3 = new QLabel(QStringLiteral("L3"), &strip);
        l1 = new QLabel(QStringLiteral("L1"), &strip);
        l2 = new QLabel(QStringLiteral("L2"), &strip);
        timer.setInterval(20);
        band = std::make_unique<TitleBand>(&strip, l3, l1, l2, &timer);
    }
    QList<int> lefts() const { return {l3->x(), l1->x(), l2->x()}; }
    QList<int> widths() const { return {l3->width(), l1->width(), l2->width()}; }
    int textWidth(const QString& text) const {
        return QFontMetrics(strip.font()).horizontalAdvance(text);
    }

    QWidget strip;
    QLabel* l3;
    QLabel* l1;
    QLabel* l2;
    QTimer timer;
    std::unique_ptr<TitleBand> band;
};

QString titleOfWidth(const Strip& s, int atLeast) {
    QString text = QStringLiteral("Radio Łódź gra");
    while (s.textWidth(text) < atLeast)
        text += QStringLiteral(" i gra");
    return text;
}

} // namespace

class TestTitleBand : public QObject {
    Q_OBJECT
private slots:
    void shortTitleFillsTheStripAndStartsMoving() {
        Strip s(388);
        QVERIFY(!s.timer.isActive());
        s.band->ShowStatusText(QStringLiteral("(wybierz stację z listy)"));
        QCOMPARE(s.widths(), (QList<int>{388, 388, 388}));
        QCOMPARE(s.lefts(), (QList<int>{-388, 0, 388}));
        QCOMPARE(s.l1->height(), 17);
        QVERIFY(s.timer.isActive());
        QCOMPARE(s.band->Text(), QStringLiteral("(wybierz stację z listy)"));
    }

    void longTitleGetsTenPixelsOfMarginOnEachSide() {
        Strip s(388);
        const QString title = titleOfWidth(s, 500);
        const int t = s.textWidth(title);
        s.band->ShowStatusText(title);
        QCOMPARE(s.widths(), (QList<int>{t + 20, t + 20, t + 20}));
        QCOMPARE(s.lefts(), (QList<int>{-(t + 20), 0, t + 20}));
    }

    void ticksMoveLeftAndWrapWithoutAGap() {
        Strip s(388);
        s.band->ShowStatusText(QStringLiteral("Trójka"));
        s.band->Tick();
        QCOMPARE(s.lefts(), (QList<int>{-389, -1, 387}));
        s.band->Tick(); // L3 is now fully out on the left and goes to the far right
        QCOMPARE(s.lefts(), (QList<int>{774, -2, 386}));
        for (int i = 0; i < 388; ++i)
            s.band->Tick();
        // Whatever the step, the labels always touch: one strip width apart in some order.
        QList<int> sorted = s.lefts();
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(sorted[1] - sorted[0], 388);
        QCOMPARE(sorted[2] - sorted[1], 388);
    }

    void theSameTitleInAnyCaseDoesNotRestartTheBand_data() {
        QTest::addColumn<QString>("again");
        QTest::newRow("same") << "Zespół Łąka - Żółty Kot";
        QTest::newRow("upper case") << "ZESPÓŁ ŁĄKA - ŻÓŁTY KOT";
        QTest::newRow("lower case") << "zespół łąka - żółty kot";
    }
    void theSameTitleInAnyCaseDoesNotRestartTheBand() {
        QFETCH(QString, again);
        Strip s(388);
        s.band->ShowStatusText(QStringLiteral("Zespół Łąka - Żółty Kot"));
        for (int i = 0; i < 5; ++i)
            s.band->Tick();
        const QList<int> before = s.lefts();
        s.band->ShowStatusText(again);
        QCOMPARE(s.lefts(), before);
        s.band->ShowStatusText(QStringLiteral("Inny tytuł"));
        QCOMPARE(s.lefts(), (QList<int>{-388, 0, 388}));
    }

    void anAmpersandShowsAsItself() {
        Strip s(388);
        s.band->ShowStatusText(QStringLiteral("Rock & Roll"));
        QCOMPARE(s.l1->text(), QStringLiteral("Rock & Roll"));
        // Taken as an accelerator mark, the ampersand would vanish and the label shrink.
        const QFontMetrics fm(s.l1->font());
        const int shown = s.l1->sizeHint().width() - s.l1->margin() * 2;
        QVERIFY(qAbs(shown - fm.horizontalAdvance(QStringLiteral("Rock & Roll"))) <= 2);
        QVERIFY(shown - fm.horizontalAdvance(QStringLiteral("Rock  Roll")) > 2);
    }

    void dragMovesFasterFurtherFromItsStart() {
        Strip s(388);
        s.band->ShowStatusText(QStringLiteral("Przeciągnij mnie"));
        s.band->MouseDown(1000);
        QVERIFY(!s.timer.isActive());
        struct Move {
            int x;
            bool held;
            int l1; // where L1 must be afterwards
        };
        const Move moves[] = {
            {1035, true, 4},  // 35 px right of the start: 1 + 35 div 10, to the right
            {1036, true, 8},  // 36: still 4
            {1035, true, 4},  // turning back while right of the start: 4 to the left
            {1035, true, 4},  // no movement, nothing moves
            {1020, false, 4}, // without the left button nothing moves
            {905, true, -6},  // 95 px left of the start: 1 + 95 div 10
        };
        for (const Move& m : moves) {
            s.band->MouseMove(m.x, m.held);
            QCOMPARE(s.l1->x(), m.l1);
            QList<int> sorted = s.lefts(); // the band never opens a gap
            std::sort(sorted.begin(), sorted.end());
            QCOMPARE(sorted[1] - sorted[0], 388);
            QCOMPARE(sorted[2] - sorted[1], 388);
        }
        s.band->MouseUp();
        QVERIFY(s.timer.isActive());
    }

    // Unseen, the strip stands still whatever happens meanwhile (a new title, a drag let go)
    // and moves again from where it was once seen, unless the mouse still holds it.
    void anUnseenStripStandsStill() {
        Strip s(388);
        s.band->ShowStatusText(QStringLiteral("Pierwszy"));
        s.band->Tick();
        s.band->setSeen(false);
        QVERIFY(!s.timer.isActive());
        s.band->ShowStatusText(QStringLiteral("Drugi"));
        QVERIFY(!s.timer.isActive());
        QCOMPARE(s.band->Text(), QStringLiteral("Drugi"));
        s.band->MouseDown(1000);
        s.band->MouseUp();
        QVERIFY(!s.timer.isActive());
        s.band->setSeen(true);
        QVERIFY(s.timer.isActive());
        s.band->MouseDown(1000);
        s.band->setSeen(false);
        s.band->setSeen(true);
        QVERIFY(!s.timer.isActive()); // still held
        s.band->MouseUp();
        QVERIFY(s.timer.isActive());
    }

    void dragRightWrapsToTheLeftEnd() {
        Strip s(388);
        s.band->ShowStatusText(QStringLiteral("W prawo"));
        s.band->MouseDown(0);
        for (int x = 1; x <= 10; ++x)
            s.band->MouseMove(x * 10, true);
        QList<int> sorted = s.lefts();
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(sorted[1] - sorted[0], 388);
        QCOMPARE(sorted[2] - sorted[1], 388);
        QVERIFY(sorted[0] <= 0 && sorted[2] >= 0);
    }

    void resizeLaysTheBandOutAgain() {
        Strip s(388);
        s.band->ShowStatusText(QStringLiteral("Krótki"));
        s.band->Tick();
        s.strip.resize(500, 17);
        s.band->LayOutBand();
        QCOMPARE(s.widths(), (QList<int>{500, 500, 500}));
        QCOMPARE(s.lefts(), (QList<int>{-500, 0, 500}));
    }
};

QTEST_MAIN(TestTitleBand)
#include "test_title_band.moc"
