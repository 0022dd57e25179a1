#include "presentation/SpectrumView.h"

#include <QPainter>

namespace kalvena {

SpectrumView::SpectrumView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SpectrumView::showFrame(const QImage& frame) {
    frame_ = frame;
    update();
}

void SpectrumView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (frame_.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(0, 0, frame_);
}

} // namespace kalvena
