#include "stations/StationGroupIndex.h"

#include "stations/TextCompare.h"

namespace kalvena {

void StationGroupIndex::rebuild(const QList<StationPtr>& stations) {
    names_.clear();
    slotOfKey_.clear();
    members_.clear();
    for (qsizetype i = 0; i < stations.size(); ++i) {
        const TStacja& station = *stations[i];
        const QString& key = station.groupKey();
        auto it = slotOfKey_.constFind(key);
        if (it == slotOfKey_.cend()) {
            it = slotOfKey_.insert(key, members_.size());
            names_.append(station.Group());
            members_.append(QList<qsizetype>{});
        }
        members_[*it].append(i);
    }
}

QList<StationPtr> StationGroupIndex::stationsOf(const QString& group,
                                                const QList<StationPtr>& stations) const {
    QList<StationPtr> out;
    const auto it = slotOfKey_.constFind(TextCompare::foldKey(group));
    if (it == slotOfKey_.cend())
        return out;
    out.reserve(members_[*it].size());
    for (qsizetype i : members_[*it])
        out.append(stations[i]);
    return out;
}

} // namespace kalvena
