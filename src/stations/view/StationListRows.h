#pragma once
// The rows of the flat station list: a group is a row of its own and its stations are
// ordinary rows directly below it while it is open. Each row is tagged with what it is.

#include "stations/view/TItem.h"

#include <QTreeWidgetItem>
#include <optional>

namespace kalvena {

class TGroupItem;

namespace StationListRows {

enum class Kind { None, Group, Station };

QTreeWidgetItem* makeGroupRow(TGroupItem* group);
QTreeWidgetItem* makeStationRow(const TItem& item);
void setStation(QTreeWidgetItem* row, const TItem& item);
// Images of the group rows: 0 while open, 1 while closed.
void setGroupImage(QTreeWidgetItem* row, bool open);

Kind kindOf(const QTreeWidgetItem* row);
Kind kindOf(const QModelIndex& index);
// A station row's hidden station id; empty for other rows.
QString idOf(const QModelIndex& index);
TGroupItem* groupOf(const QTreeWidgetItem* row);
std::optional<TItem> itemOf(const QTreeWidgetItem* row);

} // namespace StationListRows
} // namespace kalvena
