#include "presentation/SpectrumView.h"

#include <QPaintEvent>
#include <QPainter>
#include <cstring>

namespace kalvena {

SpectrumView::SpectrumView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect SpectrumView::changedPart(const QImage& next) const {
    if (frame_.isNull() || next.size() != frame_.size() || next.format() != frame_.format())
        return rect();
    const int bytesPerPixel = next.depth() / 8;
    if (bytesPerPixel == 0)
        return rect();
    QRect changed;
    for (int y = 0; y < next.height(); ++y) {
        const uchar* a = frame_.constScanLine(y);
        const uchar* b = next.constScanLine(y);
        const int row = next.width() * bytesPerPixel;
        if (std::memcmp(a, b, row) == 0)
            continue;
        int first = 0;
        while (std::memcmp(a + first, b + first, bytesPerPixel) == 0)
            first += bytesPerPixel;
        int last = row - bytesPerPixel;
        while (std::memcmp(a + last, b + last, bytesPerPixel) == 0)
            last -= bytesPerPixel;
        changed |= QRect(first / bytesPerPixel, y, (last - first) / bytesPerPixel + 1, 1);
    }
    return changed;
}

void SpectrumView::showFrame(const QImage& frame) {
    const QRect changed = changedPart(frame);
    if (frame_.size() == frame.size() && frame_.format() == frame.format() && !frame_.isNull()) {
        // The same buffer every frame: no allocation, one copy.
        for (int y = 0; y < frame.height(); ++y)
            std::memcpy(frame_.scanLine(y), frame.constScanLine(y), frame.bytesPerLine());
    } else {
        frame_ = frame.copy();
    }
    if (!changed.isEmpty())
        update(changed);
}

void SpectrumView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (frame_.isNull())
        painter.fillRect(event->rect(), Qt::black);
    else
        painter.drawImage(event->rect(), frame_, event->rect());
    // Beyond a frame smaller than the box (between a resize and the next frame): black.
    const QRegion beyond = QRegion(event->rect()) - QRegion(frame_.rect());
    for (const QRect& r : beyond)
        painter.fillRect(r, Qt::black);
}

} // namespace kalvena
