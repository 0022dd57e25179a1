#pragma once
// Which entries of the station list are the station that plays, so that the list can mark
// them. Matched by name and address: the copy among the recently chosen stations keeps both,
// while the numbers of the entries start again with every list that is opened.

#include "stations/TStacja.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace kalvena::PlayingStation {

bool same(const TStacja& playing, const TStacja& listed);

// The identity texts (the list rows' hidden ids) of the entries that are `playing`; none
// while nothing plays.
QSet<QString> idsOf(const std::optional<TStacja>& playing, const QList<StationPtr>& stations);

} // namespace kalvena::PlayingStation
