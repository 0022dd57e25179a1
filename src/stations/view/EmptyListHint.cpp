#include "stations/view/EmptyListHint.h"

#include "presentation/ClickableLabel.h"

#include <QEvent>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kalvena {

EmptyListHint::EmptyListHint(QTreeWidget* list)
    : QWidget(list->viewport()), list_(list),
      text_(new QLabel(QStringLiteral("Lista stacji jest pusta."), this)),
      link_(new ClickableLabel(QStringLiteral("Wyszukaj stacje w katalogu…"), this)) {
    setObjectName(QStringLiteral("EmptyListHint"));
    // Inside an item view's viewport a label would take the view's roles (Base, so Text)
    // and lose the link's colour; it is drawn on nothing, so the Window role costs nothing.
    setBackgroundRole(QPalette::Window);
    link_->setObjectName(QStringLiteral("EmptyListHintLink"));
    text_->setTextFormat(Qt::PlainText);
    text_->setAlignment(Qt::AlignCenter);
    link_->setLinkStyle(true);
    link_->setAlignment(Qt::AlignCenter);
    link_->setToolTip(QStringLiteral("Znajdź stacje w katalogu radio-browser.info i dodaj je do "
                                     "listy"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(text_);
    column->addWidget(link_);
    connect(link_, &ClickableLabel::clicked, this, &EmptyListHint::searchRequested);
    QAbstractItemModel* model = list_->model();
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, signal, this, &EmptyListHint::follow);
    connect(model, &QAbstractItemModel::modelReset, this, &EmptyListHint::follow);
    list_->viewport()->installEventFilter(this);
    follow();
}

bool EmptyListHint::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_->viewport() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void EmptyListHint::follow() {
    setVisible(list_->topLevelItemCount() == 0);
    place();
}

void EmptyListHint::place() {
    const QSize wanted = sizeHint();
    const QRect area = list_->viewport()->rect();
    setGeometry(QRect(QPoint((area.width() - wanted.width()) / 2,
                             qMax(0, (area.height() - wanted.height()) / 3)),
                      wanted)
                    .intersected(area));
}

} // namespace kalvena
