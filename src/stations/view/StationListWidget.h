#pragma once
// The station list control: a flat list whose group rows open and close when their icon
// is clicked. A click anywhere else on a row only selects it.

#include <QSet>
#include <QStyleOptionViewItem>
#include <QTreeWidget>
#include <functional>

namespace kalvena {

class StationRowDelegate;

class StationListWidget : public QTreeWidget {
    Q_OBJECT
public:
    explicit StationListWidget(QWidget* parent = nullptr);
    ~StationListWidget() override;
    // Where a row's icon is drawn, in viewport coordinates.
    QRect iconRect(QTreeWidgetItem* row) const;
    // How a row is drawn: its place, font and image.
    QStyleOptionViewItem rowOption(QTreeWidgetItem* row) const;

    // The ids of the stations that play; asked again after playingChanged() or any change
    // of the rows, at the next drawing.
    void setPlayingSource(std::function<QSet<QString>()> source);
    void playingChanged();

signals:
    void iconClicked(QTreeWidgetItem* row);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool isPlaying(const QString& id) const;

    StationRowDelegate* rows_;
    std::function<QSet<QString>()> playingSource_;
    mutable QSet<QString> playing_;
    mutable bool playingStale_ = true;
};

} // namespace kalvena
