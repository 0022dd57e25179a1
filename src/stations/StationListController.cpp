#include "stations/StationListController.h"

#include "stations/StationAddress.h"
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

namespace {

DraftRefusal notAnAddress(DraftRefusal::Field field, const QString& label, const QString& text) {
    return {field, false,
            QStringLiteral("Pole „%1” musi zawierać adres internetowy zaczynający się od "
                           "http:// lub https:// (na przykład http://radio.example.pl/stream), "
                           "a nie:\n%2")
                .arg(label, text)};
}

} // namespace

std::optional<DraftRefusal> StationListController::check(const StationDraft& draft) const {
    using Field = DraftRefusal::Field;
    if (draft.group.compare(stations_.RecentGroupName(), Qt::CaseInsensitive) == 0)
        return DraftRefusal{Field::Group, true,
                            QStringLiteral("Pozycje do tej grupy dodawane są automatycznie !!!")};
    if (draft.name.isEmpty() || draft.group.isEmpty() || draft.url.isEmpty())
        return DraftRefusal{Field::Any, false,
                            QStringLiteral("Podaj nazwę stacji, grupę i domyślny link !!!")};
    if (StationAddress::webAddress(draft.url).isEmpty())
        return notAnAddress(Field::Url, QStringLiteral("Domyślny link"), draft.url);
    for (const QString& link : draft.links) {
        if (StationAddress::webAddress(link).isEmpty())
            return notAnAddress(Field::Links, QStringLiteral("Linki alternatywne"), link);
    }
    if (adding() && stations_.ExistsInGroup(draft.name, draft.group))
        return DraftRefusal{
            Field::Name, false,
            QStringLiteral("W wybranej grupie znajduje się już stacja o takiej nazwie !!!"), true};
    return std::nullopt;
}

StationPtr StationListController::save(const StationDraft& draft) {
    if (adding()) {
        const TStacja station(0, draft.name, draft.group, draft.url, draft.program, draft.links);
        stations_.Add(&station);
        return find(draft.group, draft.name);
    }
    if (!station_)
        return nullptr;
    station_->setName(draft.name);
    station_->setDefUrl(draft.url);
    station_->setGroup(draft.group);
    station_->setProgram(draft.program);
    station_->SetLinks(draft.links);
    stations_.Update(station_.get());
    return station_;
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
