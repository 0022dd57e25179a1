#include "stations/view/StationListRows.h"

#include "presentation/ImageLists.h"
#include "text/StreamText.h"

namespace kalvena::StationListRows {

namespace {
constexpr int kKindRole = Qt::UserRole;
constexpr int kGroupRole = Qt::UserRole + 1;
constexpr int kIdRole = Qt::UserRole + 2; // the station's hidden identity
} // namespace

QTreeWidgetItem* makeGroupRow(TGroupItem* group) {
    auto* row = new QTreeWidgetItem;
    row->setData(0, kKindRole, int(Kind::Group));
    row->setData(0, kGroupRole, QVariant::fromValue(quintptr(group)));
    QFont bold = row->font(0);
    bold.setBold(true);
    row->setFont(0, bold);
    return row;
}

QTreeWidgetItem* makeStationRow(const TItem& item) {
    auto* row = new QTreeWidgetItem;
    row->setData(0, kKindRole, int(Kind::Station));
    setStation(row, item);
    return row;
}

void setStation(QTreeWidgetItem* row, const TItem& item) {
    row->setText(0, StreamText::clean(item.Name)); // as the list file has it: outside text
    row->setData(0, kIdRole, item.IdText);
    row->setIcon(0, QIcon());
}

void setGroupImage(QTreeWidgetItem* row, bool open) {
    row->setIcon(0, ImageLists::groupIcon(open));
}

Kind kindOf(const QTreeWidgetItem* row) {
    return row ? Kind(row->data(0, kKindRole).toInt()) : Kind::None;
}

Kind kindOf(const QModelIndex& index) {
    return index.isValid() ? Kind(index.data(kKindRole).toInt()) : Kind::None;
}

QString idOf(const QModelIndex& index) {
    return kindOf(index) == Kind::Station ? index.data(kIdRole).toString() : QString();
}

TGroupItem* groupOf(const QTreeWidgetItem* row) {
    if (kindOf(row) != Kind::Group)
        return nullptr;
    return reinterpret_cast<TGroupItem*>(row->data(0, kGroupRole).value<quintptr>());
}

std::optional<TItem> itemOf(const QTreeWidgetItem* row) {
    if (kindOf(row) != Kind::Station)
        return std::nullopt;
    return TItem{row->text(0), row->data(0, kIdRole).toString()}; // the name as shown
}

} // namespace kalvena::StationListRows
