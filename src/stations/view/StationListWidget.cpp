#include "stations/view/StationListWidget.h"

#include "stations/view/StationRowDelegate.h"

#include <QMouseEvent>

namespace kalvena {

StationListWidget::StationListWidget(QWidget* parent)
    : QTreeWidget(parent),
      rows_(new StationRowDelegate([this](const QString& id) { return isPlaying(id); }, this)) {
    setItemDelegate(rows_);
    // Rows come and go (a group opens, the list is read again) with new ids: the set of
    // playing ones is asked for again when next drawn.
    QAbstractItemModel* rows = model();
    const auto stale = [this] {
        playingStale_ = true;
    };
    connect(rows, &QAbstractItemModel::rowsInserted, this, stale);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, stale);
    connect(rows, &QAbstractItemModel::dataChanged, this, stale);
    connect(rows, &QAbstractItemModel::modelReset, this, stale);
}

// The tree's own destructor empties the model after this part of the object is gone: its
// signals must not reach the handlers above by then.
StationListWidget::~StationListWidget() {
    disconnect(model(), nullptr, this, nullptr);
}

QStyleOptionViewItem StationListWidget::rowOption(QTreeWidgetItem* row) const {
    const QModelIndex index = indexFromItem(row, 0);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    return rows_->rowOption(option, index);
}

QRect StationListWidget::iconRect(QTreeWidgetItem* row) const {
    if (!row)
        return {};
    const QStyleOptionViewItem option = rowOption(row);
    if (option.icon.isNull())
        return {};
    return style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, this);
}

void StationListWidget::setPlayingSource(std::function<QSet<QString>()> source) {
    playingSource_ = std::move(source);
    playingChanged();
}

void StationListWidget::playingChanged() {
    playingStale_ = true;
    viewport()->update();
}

bool StationListWidget::isPlaying(const QString& id) const {
    if (playingStale_) {
        playing_ = playingSource_ ? playingSource_() : QSet<QString>();
        playingStale_ = false;
    }
    return playing_.contains(id);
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
