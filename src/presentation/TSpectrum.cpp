#include "presentation/TSpectrum.h"

#include <QPainter>
#include <cmath>

namespace kalvena {

TSpectrum::TSpectrum(int width, int height) {
    SetSize(width, height);
    ClearFirst = true;
    DrawBackdrop = false;
}

void TSpectrum::SetSize(int width, int height) {
    Buffer = QImage(qMax(1, width), qMax(1, height), QImage::Format_RGB32);
    Buffer.fill(BackgroundColor);
}

void TSpectrum::UpdateLevels(const FrequencyData& data) {
    for (int i = 0; i < kBands; ++i) {
        const std::size_t bin = std::size_t(5 + i * BinStep);
        const float v = bin < data.size() ? std::fabs(data[bin]) : 0.0f;
        int y = int(v * 500); // truncated toward zero
        if (y > MaxBarHeight)
            y = MaxBarHeight;
        Peaks[i] = y >= Peaks[i] ? y : Peaks[i] - PeakFallStep;
        Levels[i] = y >= Levels[i] ? y : Levels[i] - BarFallStep;
        if (Peaks[i] < 0)
            Peaks[i] = 0;
        if (Levels[i] < 0)
            Levels[i] = 0;
    }
}

bool TSpectrum::AtRest() const {
    for (int i = 0; i < kBands; ++i) {
        if (Peaks[i] > 0 || Levels[i] > 0)
            return false;
    }
    return true;
}

void TSpectrum::Draw(const FrequencyData& data, int x, int y) {
    QPainter painter(&Buffer);
    if (ClearFirst)
        painter.fillRect(Buffer.rect(), BackgroundColor);
    UpdateLevels(data);
    if (DrawMode != 1 || BarWidth <= 0)
        return;
    const int base = Buffer.height() + y;
    for (int i = 0; i < kBands; ++i) {
        const int left = x + i * (BarWidth + 1);
        // Right and bottom edges excluded, as the pixel rules have them. A peak at rest on
        // the floor is not drawn: a silent strip stays black.
        if (ShowPeaks && Peaks[i] > 0)
            painter.fillRect(QRect(left, base - Peaks[i], BarWidth, 1), PeakColor);
        if (Levels[i] > 0)
            painter.fillRect(QRect(left, base - Levels[i], BarWidth, Levels[i]), BarColor);
    }
}

} // namespace kalvena
