#include "stations/view/StationRowDelegate.h"

#include "presentation/ImageLists.h"
#include "stations/view/StationListRows.h"

namespace kalvena {

namespace {
bool stationRow(const QModelIndex& index) {
    return StationListRows::kindOf(index) == StationListRows::Kind::Station;
}
} // namespace

StationRowDelegate::StationRowDelegate(std::function<bool(const QString&)> isPlaying,
                                       QObject* parent)
    : QStyledItemDelegate(parent), isPlaying_(std::move(isPlaying)) {
}

QStyleOptionViewItem StationRowDelegate::rowOption(const QStyleOptionViewItem& base,
                                                   const QModelIndex& index) const {
    QStyleOptionViewItem option = base;
    if (stationRow(index))
        option.rect.setLeft(option.rect.left() + kStationIndent);
    initStyleOption(&option, index);
    return option;
}

void StationRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyleOptionViewItem shifted = option;
    if (stationRow(index))
        shifted.rect.setLeft(shifted.rect.left() + kStationIndent);
    QStyledItemDelegate::paint(painter, shifted, index);
}

QSize StationRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (stationRow(index))
        size.rwidth() += kStationIndent;
    return size;
}

void StationRowDelegate::initStyleOption(QStyleOptionViewItem* option,
                                         const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (!stationRow(index) || !isPlaying_ || !isPlaying_(StationListRows::idOf(index)))
        return;
    option->font.setBold(true);
    option->icon = ImageLists::icon(ImageLists::Icon::Play);
    option->features |= QStyleOptionViewItem::HasDecoration;
    if (!option->decorationSize.isValid() || option->decorationSize.isEmpty())
        option->decorationSize = QSize(16, 16);
}

} // namespace kalvena
