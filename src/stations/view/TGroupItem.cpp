#include "stations/view/TGroupItem.h"

#include "stations/view/StationListRows.h"

#include <QTreeWidget>
#include <algorithm>

namespace kalvena {

using StationListRows::Kind;

TGroupItem::TGroupItem(const QString& name, bool expanded, const QList<StationPtr>& stations) {
    if (name.isEmpty() || stations.isEmpty())
        return;
    Name_ = name;
    SetStations(stations);
    Expanded_ = expanded;
}

void TGroupItem::SetStations(const QList<StationPtr>& stations) {
    Items_.clear();
    Items_.reserve(stations.size());
    for (const StationPtr& s : stations)
        Items_.append(TItem{s->Name(), QString::number(s->ID())});
}

void TGroupItem::RemoveItem(const QString& idText) {
    const auto it = std::find_if(Items_.begin(), Items_.end(),
                                 [&idText](const TItem& item) { return item.IdText == idText; });
    if (it != Items_.end())
        Items_.erase(it);
}

int TGroupItem::rowIndex() const {
    QTreeWidget* view = ListItem_ ? ListItem_->treeWidget() : nullptr;
    return view ? view->indexOfTopLevelItem(ListItem_) : -1;
}

int TGroupItem::stationRowsBelow(int groupRow) const {
    QTreeWidget* view = ListItem_->treeWidget();
    const int first = groupRow + 1;
    int n = 0;
    while (first + n < view->topLevelItemCount() &&
           StationListRows::kindOf(view->topLevelItem(first + n)) == Kind::Station)
        ++n;
    return n;
}

void TGroupItem::Expand(bool force) {
    if (!force && Expanded_)
        return;
    if (!ListItem_ || !ListItem_->treeWidget())
        return;
    setShownState(true);
    ListItem_->treeWidget()->insertTopLevelItems(rowIndex() + 1, makeStationRows());
}

QList<QTreeWidgetItem*> TGroupItem::makeStationRows() const {
    QList<QTreeWidgetItem*> rows;
    rows.reserve(Items_.size());
    for (const TItem& item : Items_)
        rows.append(StationListRows::makeStationRow(item));
    return rows;
}

void TGroupItem::setShownState(bool expanded) {
    Expanded_ = expanded;
    if (ListItem_)
        StationListRows::setGroupImage(ListItem_, expanded);
}

void TGroupItem::Collapse(bool force) {
    if (!force && !Expanded_)
        return;
    if (!ListItem_ || !ListItem_->treeWidget())
        return;
    setShownState(false);
    const int at = rowIndex();
    const int n = stationRowsBelow(at);
    if (n > 0)
        ListItem_->treeWidget()->model()->removeRows(at + 1, n);
}

void TGroupItem::RefreshRows(const QList<StationPtr>& stations) {
    SetStations(stations);
    if (!Expanded_ || !ListItem_ || !ListItem_->treeWidget())
        return;
    QTreeWidget* view = ListItem_->treeWidget();
    const int at = rowIndex();
    const int first = at + 1;
    const int existing = stationRowsBelow(at);
    const int wanted = int(Items_.size());
    for (int k = 0; k < qMin(existing, wanted); ++k)
        StationListRows::setStation(view->topLevelItem(first + k), Items_[k]);
    if (existing > wanted) {
        view->model()->removeRows(first + wanted, existing - wanted);
    } else if (wanted > existing) {
        QList<QTreeWidgetItem*> rows;
        for (int k = existing; k < wanted; ++k)
            rows.append(StationListRows::makeStationRow(Items_[k]));
        view->setUpdatesEnabled(false);
        view->insertTopLevelItems(first + existing, rows);
        view->setUpdatesEnabled(true);
    }
}

} // namespace kalvena
