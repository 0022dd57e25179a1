#pragma once
// The bar spectrum: 129 bars with peak marks that fall slowly after their bars. Plain
// arithmetic on one frame of frequency data, painted into an off-screen image that the
// paint box then shows. Main thread only.

#include "playback/SpectrumFrame.h"

#include <QColor>
#include <QImage>
#include <array>

namespace kalvena {

class TSpectrum {
public:
    static constexpr int kBands = 129;
    using FrequencyData = SpectrumFrame;

    TSpectrum(int width, int height);
    void SetSize(int width, int height);
    // One frame: bar and peak heights from the data, painted into Buffer with the offsets
    // added to every position.
    void Draw(const FrequencyData& data, int x, int y);
    // The heights part of Draw alone.
    void UpdateLevels(const FrequencyData& data);
    // No bar and no peak above the floor: the next frame of silence draws the same picture.
    bool AtRest() const;

    QImage Buffer;
    QColor BackgroundColor = Qt::black;
    int MaxBarHeight = 100;
    QColor BarColor = Qt::white;
    QColor PeakColor = QColor(255, 255, 0);
    int DrawMode = 0;
    int BinStep = 1;
    bool ClearFirst = true;
    bool DrawBackdrop = false;
    int PeakFallStep = 1;
    int BarFallStep = 3;
    int BarWidth = 5;
    bool ShowPeaks = true;
    std::array<int, kBands> Peaks{};
    std::array<int, kBands> Levels{};

    // The width of a bar for a paint box this wide.
    static int barWidthFor(int paintBoxWidth) { return (paintBoxWidth - 5) / 128; }
};

} // namespace kalvena
