#pragma once
// The groups of a station list in the order of their first station, each with its
// stations, so that listing every group with its stations costs one pass instead of one
// pass per group. It keeps positions, not stations, so that it never keeps a station alive;
// its owner rebuilds it whenever the list or a station's group changes.

#include "stations/TStacja.h"

#include <QHash>
#include <QList>
#include <QStringList>

namespace kalvena {

class StationGroupIndex {
public:
    void rebuild(const QList<StationPtr>& stations);

    // Each group once, spelt as its first station spells it.
    const QStringList& names() const { return names_; }
    // Empty for an unknown group. `stations` is the list the index was built from.
    QList<StationPtr> stationsOf(const QString& group, const QList<StationPtr>& stations) const;

private:
    QStringList names_;
    QHash<QString, qsizetype> slotOfKey_;
    QList<QList<qsizetype>> members_;
};

} // namespace kalvena
