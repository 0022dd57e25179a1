#include "presentation/StatusBarWidget.h"

#include <QMouseEvent>
#include <QPainter>

namespace kalvena {

StatusBarWidget::StatusBarWidget(QWidget* parent) : QWidget(parent) {
}

QRect StatusBarWidget::panelRect(int index) const {
    int x = 0;
    for (int i = 0; i < panels_.size(); ++i) {
        const int w = panels_[i].width < 0 ? width() - x : panels_[i].width;
        if (i == index)
            return QRect(x, 0, qMax(0, w), height());
        x += w;
    }
    return {};
}

int StatusBarWidget::panelAt(const QPoint& pos) const {
    for (int i = 0; i < panels_.size(); ++i) {
        if (panelRect(i).contains(pos))
            return i;
    }
    return -1;
}

void StatusBarWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int i = 0; i < panels_.size(); ++i) {
        const QRect r = panelRect(i);
        painter.save();
        if (draw_) {
            draw_(painter, i, r);
        } else {
            painter.drawText(r.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft,
                             panels_[i].text);
        }
        painter.restore();
    }
}

void StatusBarWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit clicked(panelAt(event->position().toPoint()));
}

} // namespace kalvena
