#pragma once
// The groups of a station list in the order of their first station, each with its
// stations, so that listing every group with its stations costs one pass instead of one
// pass per group. Rebuilt by its owner whenever the list or a station's group changes.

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
    // Empty for an unknown group.
    QList<StationPtr> stationsOf(const QString& group) const;

private:
    QStringList names_;
    QHash<QString, qsizetype> slotOfKey_;
    QList<QList<StationPtr>> members_;
};

} // namespace kalvena
