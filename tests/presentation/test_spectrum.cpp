/*
 * Checks how TSpectrum turns frequency data into bar heights and into pixels of its Buffer, set up
 * as the window sets it up. Heights rise at once, bars fall three pixels a frame and peaks fall
 * one. Bars sit BarWidth + 1 apart from x = 1 on a floor one pixel above the bottom, and silence
 * leaves the image black. Each test builds a fresh spectrum, calls Draw once per frame, then reads
 * Levels, Peaks and Buffer.
 */
#include "presentation/TSpectrum.h"

#include <QTest>

using namespace kalvena;

namespace {

// The spectrum as the window sets it up for a paint box of this size.
TSpectrum windowSpectrum(int width, int height) {
    TSpectrum s(width, height);
    // Two pixels less than the box: with a height of 43 the tallest bar is 41, the height the 0.5
    // rows expect.
    s.MaxBarHeight = height - 2;
    s.BarColor = QColor(255, 0, 0);
    s.PeakColor = QColor(255, 255, 0);
    s.DrawMode = 1;
    s.BinStep = 2;
    s.BarWidth = TSpectrum::barWidthFor(width);
    return s;
}

TSpectrum::FrequencyData withBand(int band, float magnitude) {
    TSpectrum::FrequencyData data{};
    // Band n is read from bin 5 + 2n, matching BinStep = 2; band 7 lands in bin 19.
    data[std::size_t(5 + band * 2)] = magnitude;
    return data;
}

int countPixels(const QImage& image, QColor color) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == color;
    return n;
}

} // namespace

class TestSpectrum : public QObject {
    Q_OBJECT
private slots:
    void barFallsThreeAndPeakOnePixelPerFrame() {
        TSpectrum s = windowSpectrum(384, 43);
        s.Draw(withBand(0, 0.06f), 1, -1); // 0.06 * 500 = 30
        QCOMPARE(s.Levels[0], 30);
        QCOMPARE(s.Peaks[0], 30);
        QList<int> levels, peaks;
        for (int frame = 0; frame < 30; ++frame) {
            s.Draw({}, 1, -1);
            levels << s.Levels[0];
            peaks << s.Peaks[0];
        }
        // Levels fall by 3 and stop at 0, so 30 reaches 0 after ten empty frames. Peaks fall by 1,
        // so a peak of 30 takes all thirty frames.
        QCOMPARE(levels.mid(0, 11), (QList<int>{27, 24, 21, 18, 15, 12, 9, 6, 3, 0, 0}));
        QCOMPARE(peaks.mid(0, 3), (QList<int>{29, 28, 27}));
        QCOMPARE(peaks[28], 1);
        QCOMPARE(peaks[29], 0);
    }

    void magnitudesBecomeHeights_data() {
        QTest::addColumn<float>("magnitude");
        QTest::addColumn<int>("height");
        // 0.5 * 500 = 250 is clamped to MaxBarHeight 41, while 0.0019 * 500 = 0.95 gives no pixel
        // at all.
        QTest::newRow("0.5 is cut to the paint box") << 0.5f << 41;
        QTest::newRow("0.0019 is under a pixel") << 0.0019f << 0;
        QTest::newRow("0.02 is ten pixels") << 0.02f << 10;
        QTest::newRow("negative counts by its size") << -0.02f << 10;
    }
    void magnitudesBecomeHeights() {
        QFETCH(float, magnitude);
        QFETCH(int, height);
        TSpectrum s = windowSpectrum(384, 43);
        s.Draw(withBand(7, magnitude), 1, -1);
        QCOMPARE(s.Levels[7], height);
        // Bar 7 starts at 1 + 7 * 3 and is 2 wide; its pixels are red from the floor up.
        const int base = 43 - 1;
        for (int x : {22, 23}) {
            for (int y = 0; y < 43; ++y) {
                // The bar covers rows base - height up to base - 1; row 42, the last, stays
                // background.
                const bool inBar = y >= base - height && y < base;
                QCOMPARE(s.Buffer.pixelColor(x, y) == QColor(255, 0, 0), inBar);
            }
        }
        QCOMPARE(s.Buffer.pixelColor(24, base - 1), QColor(Qt::black)); // the gap
    }

    void peakMarkStaysAboveAFallenBar() {
        TSpectrum s = windowSpectrum(384, 43);
        s.Draw(withBand(0, 0.04f), 1, -1); // 20
        s.Draw({}, 1, -1);                 // bar 17, peak 19
        const int base = 42;
        QCOMPARE(s.Buffer.pixelColor(1, base - 19), QColor(255, 255, 0));
        QCOMPARE(s.Buffer.pixelColor(2, base - 19), QColor(255, 255, 0));
        QCOMPARE(s.Buffer.pixelColor(3, base - 19), QColor(Qt::black)); // end point excluded
        QCOMPARE(s.Buffer.pixelColor(1, base - 17), QColor(255, 0, 0));
        // Row 18 above the floor lies between the bar top at 17 and the peak mark at 19, so it
        // must stay background.
        QCOMPARE(s.Buffer.pixelColor(1, base - 18), QColor(Qt::black));
    }

    void barWidthFollowsThePaintBox_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("barWidth");
        QTest::newRow("384") << 384 << 2;
        QTest::newRow("645") << 645 << 5;
        QTest::newRow("133") << 133 << 1;
        // barWidthFor gives 0 here, and then Draw paints no bar at all.
        QTest::newRow("130") << 130 << 0;
    }
    void barWidthFollowsThePaintBox() {
        QFETCH(int, width);
        QFETCH(int, barWidth);
        QCOMPARE(TSpectrum::barWidthFor(width), barWidth);
        TSpectrum s = windowSpectrum(width, 43);
        s.Draw(withBand(3, 0.5f), 1, -1);
        // Band 3 at 0.5 is a full-height bar, so its red pixels are BarWidth columns of 41 rows
        // each.
        if (barWidth == 0)
            QCOMPARE(countPixels(s.Buffer, Qt::black), width * 43); // background only
        else
            QCOMPARE(countPixels(s.Buffer, QColor(255, 0, 0)), barWidth * 41);
    }

    void silenceDrawsABlackField() {
        TSpectrum s = windowSpectrum(384, 43);
        for (int frame = 0; frame < 3; ++frame)
            s.Draw({}, 1, -1);
        // Three empty frames on a fresh spectrum leave no bar and no peak mark, so every pixel is
        // black.
        QCOMPARE(countPixels(s.Buffer, Qt::black), 384 * 43);
    }

    void resizeKeepsTheLevels() {
        TSpectrum s = windowSpectrum(384, 43);
        s.Draw(withBand(2, 0.06f), 1, -1);
        // SetSize resizes Buffer but keeps Levels, so band 2 still stands at 30 after widening.
        s.SetSize(645, 43);
        QCOMPARE(s.Levels[2], 30);
        QCOMPARE(s.Buffer.size(), QSize(645, 43));
    }
};

QTEST_MAIN(TestSpectrum)
#include "test_spectrum.moc"
