#include "stations/StationGroupIndex.h"

#include "stations/TextCompare.h"

namespace kalvena {

void StationGroupIndex::rebuild(const QList<StationPtr>& stations) {
    names_.clear();
    slotOfKey_.clear();
    members_.clear();
    for (const StationPtr& station : stations) {
        const QString& key = station->groupKey();
        auto it = slotOfKey_.constFind(key);
        if (it == slotOfKey_.cend()) {
            it = slotOfKey_.insert(key, members_.size());
            names_.append(station->Group());
            members_.append(QList<StationPtr>{});
        }
        members_[*it].append(station);
    }
}

QList<StationPtr> StationGroupIndex::stationsOf(const QString& group) const {
    const auto it = slotOfKey_.constFind(TextCompare::foldKey(group));
    return it == slotOfKey_.cend() ? QList<StationPtr>{} : members_[*it];
}

} // namespace kalvena
