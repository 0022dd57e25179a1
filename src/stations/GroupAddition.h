#pragma once
// Adding stations from outside (the station directory, an imported playlist, the first
// list) to groups of the list: a station whose address its group already holds is skipped,
// and the list is saved once for all of them. Main thread only, like TStacje.

#include "stations/TStacja.h"

#include <QList>
#include <QString>

namespace kalvena {

class TStacje;

class GroupAddition {
public:
    struct Result {
        int added = 0;
        int skipped = 0; // their address was in the group already
    };

    // A group stations may be added to by hand: named, and neither reserved group.
    static bool isOrdinaryGroup(const TStacje& list, const QString& group);
    // How the list already writes `group` (groups are equal ignoring case), or `group`.
    static QString existingSpelling(const TStacje& list, const QString& group);
    // Whether a station of `group` has `address` among its addresses (ignoring case).
    static bool hasAddress(const TStacje& list, const QString& group, const QString& address);

    // Adds each station to its group unless the group holds its default address already,
    // or an earlier one of `stations` brought it. Throws StationListError when the save
    // fails (the stations then stay in memory, as TStacje's changes do).
    static Result add(TStacje& list, const QList<TStacja>& stations);
};

} // namespace kalvena
