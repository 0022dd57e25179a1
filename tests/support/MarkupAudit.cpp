#include "MarkupAudit.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QSystemTrayIcon>
#include <QTextDocument>
#include <QTreeWidget>

namespace kalvena::test {

namespace {

// A tooltip is read as HTML when it looks like HTML; the marker is a tag then.
bool tipReadsMarkup(const QString& tip, const QString& marker) {
    return tip.contains(marker) && Qt::mightBeRichText(tip);
}

QString where(const QObject* o, const QString& what, const QString& text) {
    return (o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className())
                                      : o->objectName()) +
           u' ' + what + QStringLiteral(": ") + text;
}

void auditTree(const QTreeWidgetItem* item, const QObject* view, const QString& marker,
               QStringList& found) {
    for (int c = 0; c < item->columnCount(); ++c) {
        if (tipReadsMarkup(item->toolTip(c), marker))
            found << where(view, QStringLiteral("row tooltip"), item->toolTip(c));
    }
    for (int i = 0; i < item->childCount(); ++i)
        auditTree(item->child(i), view, marker, found);
}

} // namespace

QStringList markupShown(const QObject& root, const QString& marker) {
    QStringList found;
    QList<const QObject*> objects{&root};
    for (const QObject* o : root.findChildren<QObject*>())
        objects << o;
    for (const QObject* o : objects) {
        if (const auto* l = qobject_cast<const QLabel*>(o)) {
            const bool rich = l->textFormat() == Qt::RichText ||
                              (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
            if (rich && l->text().contains(marker))
                found << where(o, QStringLiteral("label"), l->text());
        }
        if (const auto* w = qobject_cast<const QWidget*>(o);
            w && tipReadsMarkup(w->toolTip(), marker))
            found << where(o, QStringLiteral("tooltip"), w->toolTip());
        if (const auto* a = qobject_cast<const QAction*>(o);
            a && tipReadsMarkup(a->toolTip(), marker))
            found << where(o, QStringLiteral("action tooltip"), a->toolTip());
        if (const auto* t = qobject_cast<const QSystemTrayIcon*>(o);
            t && tipReadsMarkup(t->toolTip(), marker))
            found << where(o, QStringLiteral("tray hint"), t->toolTip());
        if (const auto* tree = qobject_cast<const QTreeWidget*>(o))
            auditTree(tree->invisibleRootItem(), o, marker, found);
        if (const auto* list = qobject_cast<const QListWidget*>(o)) {
            for (int i = 0; i < list->count(); ++i) {
                if (tipReadsMarkup(list->item(i)->toolTip(), marker))
                    found << where(o, QStringLiteral("row tooltip"), list->item(i)->toolTip());
            }
        }
    }
    return found;
}

} // namespace kalvena::test
