#include "shell/WindowPlacement.h"

#include <QTest>
#include <climits>

using namespace kalvena;

namespace {
const QRect kScreen(0, 0, 1280, 1024);
const QSize kWindow(400, 655);
} // namespace

class TestWindowPlacement : public QObject {
    Q_OBJECT
private slots:
    void aWindowThatWouldNotShowComesBackOnThePrimaryScreen_data() {
        QTest::addColumn<QPoint>("stored");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QRect>("primary");
        QTest::addColumn<QPoint>("shown");
        const QList<QRect> one{kScreen};
        // Two screens side by side, the second lower and taller.
        const QList<QRect> two{kScreen, QRect(1280, 200, 1920, 1080)};
        QTest::newRow("on the screen")
            << QPoint(100, 100) << kWindow << one << kScreen << QPoint(100, 100);
        QTest::newRow("X=2000 on a 1280-pixel screen")
            << QPoint(2000, 100) << kWindow << one << kScreen << QPoint(880, 100);
        QTest::newRow("X=-32768") << QPoint(-32768, 100) << kWindow << one << kScreen
                                  << QPoint(0, 100);
        QTest::newRow("X=2147483647")
            << QPoint(INT_MAX, 100) << kWindow << one << kScreen << QPoint(880, 100);
        QTest::newRow("X=-2147483648, Y=2147483647")
            << QPoint(INT_MIN, INT_MAX) << kWindow << one << kScreen << QPoint(0, 369);
        QTest::newRow("a huge window at the far end")
            << QPoint(INT_MAX, INT_MAX) << QSize(INT_MAX, INT_MAX) << one << kScreen
            << QPoint(0, 0);
        QTest::newRow("title bar above the screen")
            << QPoint(100, -10) << kWindow << one << kScreen << QPoint(100, 0);
        QTest::newRow("64 pixels of the title on the right")
            << QPoint(1216, 100) << kWindow << one << kScreen << QPoint(1216, 100);
        QTest::newRow("63 pixels of the title on the right")
            << QPoint(1217, 100) << kWindow << one << kScreen << QPoint(880, 100);
        QTest::newRow("64 pixels of the title on the left")
            << QPoint(-336, 100) << kWindow << one << kScreen << QPoint(-336, 100);
        QTest::newRow("63 pixels of the title on the left")
            << QPoint(-337, 100) << kWindow << one << kScreen << QPoint(0, 100);
        QTest::newRow("the whole title strip at the bottom")
            << QPoint(100, 1000) << kWindow << one << kScreen << QPoint(100, 1000);
        QTest::newRow("a pixel of the title strip below the bottom")
            << QPoint(100, 1001) << kWindow << one << kScreen << QPoint(100, 369);
        QTest::newRow("a narrow window wholly shown")
            << QPoint(1250, 100) << QSize(30, 100) << one << kScreen << QPoint(1250, 100);
        QTest::newRow("on the second screen")
            << QPoint(2000, 300) << kWindow << two << kScreen << QPoint(2000, 300);
        QTest::newRow("across both screens, mostly on the second")
            << QPoint(1250, 300) << kWindow << two << kScreen << QPoint(1250, 300);
        QTest::newRow("beside the first screen, above the second")
            << QPoint(1500, 50) << kWindow << two << kScreen << QPoint(880, 50);
        QTest::newRow("on a second screen that is gone")
            << QPoint(2000, 300) << kWindow << one << kScreen << QPoint(880, 300);
        QTest::newRow("under a panel at the top of the primary screen")
            << QPoint(100, 0) << kWindow << QList<QRect>{QRect(0, 28, 1280, 996)}
            << QRect(0, 28, 1280, 996) << QPoint(100, 28);
        QTest::newRow("a primary screen to the right of another")
            << QPoint(-5000, 100) << kWindow << QList<QRect>{QRect(-1280, 0, 1280, 1024), kScreen}
            << kScreen << QPoint(0, 100);
        QTest::newRow("a window larger than the screen")
            << QPoint(5000, 5000) << QSize(2000, 2000) << one << kScreen << QPoint(0, 0);
        QTest::newRow("no screen known: kept")
            << QPoint(2000, 100) << kWindow << QList<QRect>() << QRect() << QPoint(2000, 100);
    }
    void aWindowThatWouldNotShowComesBackOnThePrimaryScreen() {
        QFETCH(QPoint, stored);
        QFETCH(QSize, size);
        QFETCH(QList<QRect>, screens);
        QFETCH(QRect, primary);
        QFETCH(QPoint, shown);
        QCOMPARE(WindowPlacement::visiblePosition(stored.x(), stored.y(), size, screens, primary),
                 shown);
    }
};

QTEST_GUILESS_MAIN(TestWindowPlacement)
#include "test_window_placement.moc"
