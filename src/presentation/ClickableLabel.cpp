#include "presentation/ClickableLabel.h"

#include <QMouseEvent>

namespace kalvena {

ClickableLabel::ClickableLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    // A link's text may come from outside (the update file's home page): never markup.
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
}

void ClickableLabel::setLinkStyle(bool on) {
    linkStyle_ = on;
    QFont f = font();
    f.setUnderline(on);
    setFont(f);
    paintAs(on ? QColor(Qt::blue) : palette().color(QPalette::WindowText));
}

void ClickableLabel::paintAs(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
    if (linkStyle_ && event->button() == Qt::LeftButton)
        paintAs(Qt::red);
    event->accept();
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (linkStyle_)
        paintAs(Qt::blue);
    // Taken here: passed on, the release would also reach a clickable parent.
    event->accept();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace kalvena
