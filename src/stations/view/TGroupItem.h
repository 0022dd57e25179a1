#pragma once
// One group of the station list view: its name, its stations as rows-to-be, and whether
// they are shown below its row. Rows are inserted and removed in blocks, so opening or
// closing a group of thousands of stations stays one model change. Main thread only.

#include "stations/TStacja.h"
#include "stations/view/TItem.h"

#include <QList>
#include <QString>

class QTreeWidgetItem;

namespace kalvena {

class TGroupItem {
public:
    // An empty name or no stations give an empty, closed group.
    TGroupItem(const QString& name, bool expanded, const QList<StationPtr>& stations);

    void SetStations(const QList<StationPtr>& stations);
    // Forgets one station (by its identity text); its row, if shown, is the caller's.
    void RemoveItem(const QString& idText);
    void Expand(bool force);
    void Collapse(bool force);
    void RefreshRows(const QList<StationPtr>& stations);
    // For a caller that places the rows itself: new rows for the stations, and the group
    // row's image and state set to open or closed without touching other rows.
    QList<QTreeWidgetItem*> makeStationRows() const;
    void setShownState(bool expanded);

    const QString& Name() const { return Name_; }
    bool Expanded() const { return Expanded_; }
    const QList<TItem>& Items() const { return Items_; }
    QTreeWidgetItem* ListItem() const { return ListItem_; }
    void setListItem(QTreeWidgetItem* row) { ListItem_ = row; }

private:
    int rowIndex() const;
    int stationRowsBelow(int groupRow) const;

    QList<TItem> Items_;
    QString Name_;
    QTreeWidgetItem* ListItem_ = nullptr;
    bool Expanded_ = false;
};

} // namespace kalvena
