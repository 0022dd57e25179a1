#include "stations/StationListController.h"

#include "stations/TStacje.h"
#include "stations/TextCompare.h"

#include <algorithm>

namespace kalvena {

StationListController::StationListController(TStacje& stations) : stations_(stations) {
}

void StationListController::selectStation(const StationPtr& station) {
    station_ = station;
    group_ = station ? station->Group() : QString();
}

void StationListController::selectGroup(const QString& group) {
    station_.reset();
    group_ = group;
}

void StationListController::clearSelection() {
    station_.reset();
    group_.clear();
}

bool StationListController::isReserved(const QString& group) const {
    return stations_.IsReservedGroup(group);
}

bool StationListController::isRecentGroup(const QString& group) const {
    return group == stations_.RecentGroupName();
}

bool StationListController::stationIsReserved() const {
    return station_ && isReserved(station_->Group());
}

bool StationListController::canAdd() const {
    QString group = station_ ? station_->Group() : QString();
    if (!group_.isEmpty() && group_ != group)
        group = group_;
    return !isReserved(group);
}

bool StationListController::canEditOrDelete() const {
    if (!station_)
        return false;
    QString group = station_->Group();
    if (!group_.isEmpty() && group_ != group)
        group = group_;
    return !isRecentGroup(group);
}

bool StationListController::canAddToSelectedGroup() const {
    return !group_.isEmpty() && !isReserved(group_);
}

bool StationListController::canEditSelected() const {
    return station_ && !stationIsReserved();
}

QString StationListController::groupForNewStation() const {
    return !station_ || stationIsReserved() ? group_ : station_->Group();
}

StationPtr StationListController::neighbour(const TStacja& of, int step, bool sorted) const {
    QList<StationPtr> group;
    if (isReserved(of.Group())) {
        // Where the list keeps it: the same name at the same address, else the same name.
        StationPtr home;
        for (const StationPtr& s : stations_.Stations()) {
            if (!TextCompare::sameText(s->Name(), of.Name()))
                continue;
            if (s->DefUrl() == of.DefUrl()) {
                home = s;
                break;
            }
            if (!home)
                home = s;
        }
        if (home)
            return neighbour(*home, step, sorted);
        if (!isRecentGroup(of.Group()))
            return nullptr;
        group = stations_.RecentStations(); // as the group's row shows them: not sorted
    } else {
        group = stations_.StationsOfGroup(of.Group());
        if (sorted) {
            std::stable_sort(
                group.begin(), group.end(), [](const StationPtr& a, const StationPtr& b) {
                    return TextCompare::compareAsciiIgnoringCase(a->Name(), b->Name()) < 0;
                });
        }
    }
    qsizetype at = -1;
    for (qsizetype i = 0; i < group.size(); ++i) {
        if (TextCompare::sameText(group[i]->Name(), of.Name())) {
            at = i;
            break;
        }
    }
    if (at < 0)
        return nullptr;
    const qsizetype n = group.size();
    return group[((at + step) % n + n) % n];
}

StationPtr StationListController::find(const QString& group, const QString& name) const {
    for (const StationPtr& station : stations_.StationsOfGroup(group)) {
        if (TextCompare::sameText(station->Name(), name))
            return station;
    }
    return nullptr;
}

} // namespace kalvena
