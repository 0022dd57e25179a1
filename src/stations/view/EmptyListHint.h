#pragma once
// What an empty station list shows in its place: a line saying so and a link to find
// stations in the directory. It lies over the list's viewport and shows exactly while the
// list has no rows. Main thread only.

#include <QWidget>

class QLabel;
class QTreeWidget;

namespace kalvena {

class ClickableLabel;

class EmptyListHint : public QWidget {
    Q_OBJECT
public:
    explicit EmptyListHint(QTreeWidget* list);

    ClickableLabel* link() const { return link_; }

signals:
    void searchRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void place();

    QTreeWidget* list_;
    QLabel* text_;
    ClickableLabel* link_;
};

} // namespace kalvena
