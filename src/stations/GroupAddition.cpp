#include "stations/GroupAddition.h"

#include "stations/TStacje.h"
#include "stations/TextCompare.h"

#include <QSet>

namespace kalvena {

using TextCompare::foldKey;
using TextCompare::sameText;

bool GroupAddition::isOrdinaryGroup(const TStacje& list, const QString& group) {
    const QString g = group.trimmed();
    return !g.isEmpty() && !sameText(g, list.RecentGroupName()) &&
           !sameText(g, list.DefaultGroupName());
}

QString GroupAddition::existingSpelling(const TStacje& list, const QString& group) {
    const QString g = group.trimmed();
    for (const QString& name : list.GroupNames()) {
        if (sameText(name, g))
            return name;
    }
    return g;
}

bool GroupAddition::hasAddress(const TStacje& list, const QString& group, const QString& address) {
    for (const StationPtr& s : list.StationsOfGroup(group.trimmed())) {
        for (const QString& link : s->Links()) {
            if (sameText(link, address.trimmed()))
                return true;
        }
    }
    return false;
}

GroupAddition::Result GroupAddition::add(TStacje& list, const QList<TStacja>& stations) {
    Result result;
    QList<TStacja> fresh;
    QSet<QString> brought; // group and address of the stations taken so far
    for (const TStacja& s : stations) {
        const QString group = existingSpelling(list, s.Group());
        const QString key = foldKey(group) + u'\n' + foldKey(s.DefUrl());
        if (brought.contains(key) || hasAddress(list, group, s.DefUrl())) {
            ++result.skipped;
            continue;
        }
        brought.insert(key);
        TStacja copy = s;
        copy.setGroup(group);
        fresh.append(copy);
    }
    result.added = int(fresh.size());
    list.AddMany(fresh);
    return result;
}

} // namespace kalvena
