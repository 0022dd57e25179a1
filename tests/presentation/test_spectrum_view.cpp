/*
 * Checks that SpectrumView, fed each TSpectrum Buffer through showFrame, leaves the screen
 * identical to that frame while repainting only the columns of bands that changed. One lambda
 * draws a frame, clears the paint log, shows the frame and compares a screen grab with the buffer.
 * The steps bound where paints may fall, and a frame repeated once the spectrum is at rest must
 * paint nothing.
 */
#include "presentation/SpectrumView.h"
#include "presentation/TSpectrum.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPixmap>
#include <QScreen>
#include <QTest>

using namespace kalvena;

namespace {

TSpectrum::FrequencyData withBands(std::initializer_list<int> bands, float magnitude) {
    TSpectrum::FrequencyData data{};
    for (int band : bands)
        data[std::size_t(5 + band * 2)] = magnitude;
    return data;
}

// The rectangles the view paints anew.
struct PaintLog : QObject {
    // Returning false lets every paint reach the view; the filter only unites each paint region
    // into painted.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    QRegion painted;
};

} // namespace

// A new frame repaints only what differs from the frame shown, yet the screen always shows
// exactly the latest frame.
class TestSpectrumView : public QObject {
    Q_OBJECT
private slots:
    void theScreenShowsTheLatestFrameRepaintingOnlyWhatChanged() {
        const QSize box(370, 34);
        TSpectrum spectrum(box.width(), box.height());
        spectrum.BackgroundColor = Qt::black;
        spectrum.MaxBarHeight = box.height() - 2;
        spectrum.BarColor = QColor(255, 0, 0);
        spectrum.PeakColor = QColor(255, 255, 0);
        spectrum.DrawMode = 1;
        spectrum.BinStep = 2;
        spectrum.BarWidth = TSpectrum::barWidthFor(box.width());
        spectrum.ShowPeaks = true;
        // Bars sit one pixel apart, so band n starts at column 1 + n * barStep.
        const int barStep = spectrum.BarWidth + 1;

        SpectrumView view;
        view.resize(box);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        PaintLog log;
        view.installEventFilter(&log);
        const auto show = [&](const TSpectrum::FrequencyData& data) {
            spectrum.Draw(data, 1, -1);
            // The log is cleared before showFrame so it holds only this frame's paints.
            log.painted = {};
            view.showFrame(spectrum.Buffer);
            QApplication::processEvents();
            // The grab after processEvents reads what really reached the window; both images go to
            // RGB32 so a format difference cannot spoil the compare.
            const QImage screen = view.screen()
                                      ->grabWindow(view.winId())
                                      .toImage()
                                      .convertToFormat(QImage::Format_RGB32);
            return screen == spectrum.Buffer.convertToFormat(QImage::Format_RGB32);
        };

        struct Step {
            const char* what;
            TSpectrum::FrequencyData data;
            int fromBand; // the painted part lies within these bands' columns; -1: nothing
            int toBand;
        };
        const Step steps[] = {
            {"band 9 rises", withBands({9}, 1.0f), 9, 9},
            {"band 9 falls, its peak stays", {}, 9, 9},
            {"two bands far apart", withBands({3, 60}, 1.0f), 3, 60},
        };
        // The first frame has nothing shown before it, so its paint is not bounded.
        QVERIFY(show({})); // the first frame: the whole box
        for (const Step& step : steps) {
            QVERIFY2(show(step.data), step.what);
            QVERIFY2(!log.painted.isEmpty(), step.what);
            // For bands 3 and 60 the allowed rectangle spans every column between them, so one
            // bounding box around both changes still fits.
            const QRect allowed(1 + step.fromBand * barStep, 0,
                                (step.toBand - step.fromBand + 1) * barStep, box.height());
            QVERIFY2(allowed.contains(log.painted.boundingRect()), step.what);
        }
        // Falling bars and peaks take several frames, each of which must still show exactly; 100
        // frames caps the wait.
        for (int i = 0; i < 100 && !spectrum.AtRest(); ++i)
            QVERIFY(show({}));
        QVERIFY(spectrum.AtRest());
        QVERIFY(show({})); // the same picture again
        // At rest the new frame equals the shown one, so no paint reaches the view.
        QVERIFY(log.painted.isEmpty());
    }
};

QTEST_MAIN(TestSpectrumView)
#include "test_spectrum_view.moc"
