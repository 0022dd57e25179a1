#include "presentation/StripLabel.h"
#include "presentation/TitleBand.h"
#include "presentation/TitleStrip.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPaintEvent>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace kalvena;

namespace {

// A strip of the window's size holding the three labels, as the main window lays them out.
struct Strip {
    explicit Strip(int width) {
        strip.resize(width, 17);
        l3 = new StripLabel(QStringLiteral("L3"), &strip);
        l1 = new StripLabel(QStringLiteral("L1"), &strip);
        l2 = new StripLabel(QStringLiteral("L2"), &strip);
        strip.setParts(l3, l1, l2);
        timer.setInterval(20);
        band = std::make_unique<TitleBand>(&strip, l3, l1, l2, &timer);
    }
    QList<int> lefts() const { return {l3->x(), l1->x(), l2->x()}; }
    QList<int> widths() const { return {l3->width(), l1->width(), l2->width()}; }
    int textWidth(const QString& text) const {
        return QFontMetrics(strip.font()).horizontalAdvance(text);
    }

    TitleStrip strip;
    StripLabel* l3;
    StripLabel* l1;
    StripLabel* l2;
    QTimer timer;
    std::unique_ptr<TitleBand> band;
};

// What the screen shows of a shown strip: its window's pixels once the pending repaint is out,
// scrolled pixels included.
QImage onScreen(QWidget& w) {
    QApplication::processEvents();
    return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The strip drawn whole from scratch, as it stands now.
QImage drawnAfresh(QWidget& w) {
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool sameColumn(const QImage& a, int ax, const QImage& b, int bx) {
    for (int y = 0; y < a.height(); ++y)
        if (a.pixel(ax, y) != b.pixel(bx, y))
            return false;
    return true;
}

// Columns holding something other than the background: the text is really drawn.
int inkedColumns(const QImage& image) {
    int inked = 0;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != image.pixel(0, 0)) {
                ++inked;
                break;
            }
    return inked;
}

// The rectangles the strip paints anew.
struct PaintLog : QObject {
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            rects.append(static_cast<QPaintEvent*>(event)->rect());
        return false;
    }
    QList<QRect> rects;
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

    // The strip on screen: every step shifts what it shows left by one pixel and paints only
    // the column that comes in; the band repeats every label width, so a full turn shows the
    // start again; and the scrolled pixels are always what drawing afresh would show.
    void stepsMoveTheShownTextAndWrapWithoutAGap_data() {
        QTest::addColumn<int>("titleWidth"); // at least; 0: a short title
        QTest::addColumn<int>("steps");      // -1: one full turn of the band
        QTest::newRow("short, one step") << 0 << 1;
        QTest::newRow("short, a few") << 0 << 7;
        QTest::newRow("short, past the wrap") << 0 << 400;
        QTest::newRow("short, a full turn") << 0 << -1;
        QTest::newRow("long, one step") << 500 << 1;
        QTest::newRow("long, past the strip's width") << 500 << 450;
        QTest::newRow("long, a full turn") << 500 << -1;
    }
    void stepsMoveTheShownTextAndWrapWithoutAGap() {
        QFETCH(int, titleWidth);
        QFETCH(int, steps);
        Strip s(388);
        s.strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s.strip));
        s.band->ShowStatusText(titleWidth ? titleOfWidth(s, titleWidth)
                                          : QStringLiteral("Trójka - Zażółć gęślą jaźń"));
        const QImage start = onScreen(s.strip);
        QCOMPARE(start.size(), QSize(388, 17));
        QVERIFY(inkedColumns(start) > 50);
        const int period = s.l1->width();
        if (steps < 0)
            steps = period;
        PaintLog painted;
        s.strip.installEventFilter(&painted);
        for (int i = 0; i < steps; ++i) {
            s.band->Tick();
            QApplication::processEvents(); // as the timer would let the repaint out
        }
        const QImage now = onScreen(s.strip);
        s.strip.removeEventFilter(&painted); // grabbing paints it whole
        QCOMPARE(now, drawnAfresh(s.strip));
        const int shift = steps % period;
        for (int x = 0; x < now.width(); ++x) {
            const int from = x + shift;
            if (from < start.width())
                QVERIFY2(sameColumn(now, x, start, from), qPrintable(QString::number(x)));
            else if (period == start.width()) // the band's next turn comes in from the right
                QVERIFY2(sameColumn(now, x, start, from - period), qPrintable(QString::number(x)));
        }
        for (const QRect& r : painted.rects)
            QCOMPARE(r, QRect(387, 0, 1, 17));
        QVERIFY(!painted.rects.isEmpty());
    }

    // A drag moves what the strip shows exactly as far as the band, paints only what comes
    // in, and never opens a gap.
    void aDragMovesTheShownText() {
        Strip s(388);
        s.strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s.strip));
        s.band->ShowStatusText(QStringLiteral("Przeciągnij mnie, proszę"));
        s.band->MouseDown(1000);
        for (int x : {1035, 1036, 1035, 1100, 905, 700}) {
            const QImage before = onScreen(s.strip);
            const int l1 = s.l1->x();
            PaintLog painted;
            s.strip.installEventFilter(&painted);
            s.band->MouseMove(x, true);
            const QImage now = onScreen(s.strip);
            s.strip.removeEventFilter(&painted);
            const int dx = s.l1->x() - l1;
            QVERIFY(dx != 0);
            QCOMPARE(now, drawnAfresh(s.strip));
            for (int column = 0; column < now.width(); ++column)
                QVERIFY(sameColumn(now, column, before, (column - dx + 388) % 388));
            QCOMPARE(painted.rects.size(), 1);
            QCOMPARE(painted.rects[0], dx > 0 ? QRect(0, 0, dx, 17) : QRect(388 + dx, 0, -dx, 17));
        }
        s.band->MouseUp();
    }

    void aNewTitleIsDrawnWhole() {
        Strip s(388);
        s.strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s.strip));
        s.band->ShowStatusText(QStringLiteral("Pierwszy"));
        for (int i = 0; i < 30; ++i)
            s.band->Tick();
        const QImage first = onScreen(s.strip);
        s.band->ShowStatusText(QStringLiteral("Drugi, całkiem inny tytuł"));
        const QImage second = onScreen(s.strip);
        QVERIFY(second != first);
        QCOMPARE(second, drawnAfresh(s.strip));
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
