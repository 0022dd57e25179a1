#pragma once
// Draws the station list's rows: a station's row sits indented below its group's row, and
// the station that plays is drawn in bold with the play image. The list stays flat; only the
// drawing differs. Main thread only.

#include <QSet>
#include <QStyledItemDelegate>
#include <functional>

namespace kalvena {

class StationRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // How far a station's row is drawn to the right of its group's row, in pixels.
    static constexpr int kStationIndent = 20;

    // `isPlaying` tells, by a row's hidden station id, whether that station plays.
    StationRowDelegate(std::function<bool(const QString& id)> isPlaying, QObject* parent);

    // The option a row is painted with: its place (indented for a station) and its font and
    // image (bold and the play image for the station that plays).
    QStyleOptionViewItem rowOption(const QStyleOptionViewItem& base,
                                   const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    std::function<bool(const QString&)> isPlaying_;
};

} // namespace kalvena
