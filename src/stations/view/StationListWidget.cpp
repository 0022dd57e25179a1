#include "stations/view/StationListWidget.h"

#include <QMouseEvent>
#include <QStyleOptionViewItem>

namespace kalvena {

StationListWidget::StationListWidget(QWidget* parent) : QTreeWidget(parent) {
}

QRect StationListWidget::iconRect(QTreeWidgetItem* row) const {
    if (!row || row->icon(0).isNull())
        return {};
    const QModelIndex index = indexFromItem(row, 0);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    option.features |= QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay;
    option.icon = row->icon(0);
    option.text = row->text(0);
    option.decorationSize = iconSize().isValid() ? iconSize() : QSize(16, 16);
    return style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, this);
}

void StationListWidget::mousePressEvent(QMouseEvent* event) {
    QTreeWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    QTreeWidgetItem* row = itemAt(at);
    if (row && iconRect(row).contains(at))
        emit iconClicked(row);
}

} // namespace kalvena
