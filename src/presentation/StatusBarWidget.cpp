#include "presentation/StatusBarWidget.h"

#include "presentation/PlainText.h"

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

QRect StatusBarWidget::textRect(int index) const {
    return panelRect(index).adjusted(panels_.value(index).indent, 0, -2, 0);
}

QFont StatusBarWidget::panelFont(int index) const {
    QFont f = font();
    f.setBold(panels_.value(index).bold);
    return f;
}

QString StatusBarWidget::shownText(int index) const {
    return QFontMetrics(panelFont(index))
        .elidedText(panels_.value(index).text, Qt::ElideRight, qMax(0, textRect(index).width()));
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
    QStringList cut;
    for (int i = 0; i < panels_.size(); ++i) {
        const QRect r = panelRect(i);
        if (shownText(i) != panels_[i].text)
            cut << panels_[i].text;
        painter.save();
        if (draw_) {
            draw_(painter, i, r);
        } else {
            painter.setFont(panelFont(i));
            painter.drawText(textRect(i), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                             shownText(i));
        }
        painter.restore();
    }
    const QString hint = PlainText::toolTip(cut.join(u'\n'));
    if (toolTip() != hint)
        setToolTip(hint);
}

void StatusBarWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit clicked(panelAt(event->position().toPoint()));
}

} // namespace kalvena
