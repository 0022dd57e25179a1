#include "presentation/StripLabel.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

namespace kalvena {

StripLabel::StripLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
}

bool StripLabel::stale() const {
    const qreal ratio = devicePixelRatioF();
    return drawn_.isNull() || drawnText_ != text() || drawnAlignment_ != alignment() ||
           drawn_.devicePixelRatio() != ratio || drawn_.size() != size() * ratio ||
           drawnFont_ != font() || drawnPalette_ != palette().cacheKey();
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
    drawnFont_ = font();
    drawnPalette_ = palette().cacheKey();
}

const QPixmap& StripLabel::picture() {
    if (stale())
        renderText();
    return drawn_;
}

void StripLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture());
}

void StripLabel::changeEvent(QEvent* event) {
    switch (event->type()) {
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

} // namespace kalvena
