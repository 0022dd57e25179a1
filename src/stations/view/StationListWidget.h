#pragma once
// The station list control: a flat list whose group rows open and close when their icon
// is clicked. A click anywhere else on a row only selects it.

#include <QTreeWidget>

namespace kalvena {

class StationListWidget : public QTreeWidget {
    Q_OBJECT
public:
    explicit StationListWidget(QWidget* parent = nullptr);
    // Where a row's icon is drawn, in viewport coordinates.
    QRect iconRect(QTreeWidgetItem* row) const;

signals:
    void iconClicked(QTreeWidgetItem* row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace kalvena
