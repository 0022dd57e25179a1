#include "presentation/StripLabel.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

namespace kalvena {

StripLabel::StripLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
}

void StripLabel::renderText() {
    const qreal ratio = devicePixelRatioF();
    drawn_ = QPixmap(size() * ratio);
    drawn_.setDevicePixelRatio(ratio);
    drawn_.fill(Qt::transparent);
    QPainter painter(&drawn_);
    painter.setFont(font());
    style()->drawItemText(&painter, contentsRect(),
                          QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), text(), foregroundRole());
    drawnText_ = text();
    drawnAlignment_ = alignment();
}

void StripLabel::paintEvent(QPaintEvent*) {
    if (drawn_.isNull() || drawnText_ != text() || drawnAlignment_ != alignment() ||
        drawn_.devicePixelRatio() != devicePixelRatioF())
        renderText();
    QPainter painter(this);
    painter.drawPixmap(0, 0, drawn_);
}

void StripLabel::changeEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::EnabledChange:
    case QEvent::LayoutDirectionChange:
        drawn_ = {};
        break;
    default:
        break;
    }
    QLabel::changeEvent(event);
}

void StripLabel::resizeEvent(QResizeEvent* event) {
    drawn_ = {};
    QLabel::resizeEvent(event);
}

} // namespace kalvena
