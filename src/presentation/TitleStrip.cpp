#include "presentation/TitleStrip.h"

#include "presentation/StripLabel.h"

#include <QPaintEvent>
#include <QPainter>

namespace kalvena {

TitleStrip::TitleStrip(QWidget* parent) : QFrame(parent) {
    // Opaque: a scroll then copies the strip's own pixels instead of repainting what lies
    // behind it.
    setAutoFillBackground(true);
}

void TitleStrip::setParts(StripLabel* l3, StripLabel* l1, StripLabel* l2) {
    parts_[0] = l3;
    parts_[1] = l1;
    parts_[2] = l2;
    for (StripLabel* part : parts_)
        part->hide();
    update();
}

void TitleStrip::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    for (StripLabel* part : parts_) {
        if (part && part->geometry().intersects(event->rect()))
            painter.drawPixmap(part->pos(), part->picture());
    }
}

} // namespace kalvena
