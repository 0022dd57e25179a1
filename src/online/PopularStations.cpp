#include "online/PopularStations.h"

#include "stations/TextCompare.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace kalvena {

namespace {

// The editor's limit for a group name.
constexpr qsizetype kMaxGroupLength = 60;

QString groupOfTag(const QString& tag) {
    QString g = tag.trimmed().left(kMaxGroupLength);
    if (!g.isEmpty())
        g[0] = g[0].toUpper();
    return g;
}

} // namespace

PopularStations::Country PopularStations::countryOf(const QLocale& locale) {
    const QString code = DirectoryQuery::countryCodeOf(locale);
    if (code.isEmpty())
        return {QStringLiteral("PL"), QStringLiteral("Polska")};
    QString name = locale.nativeTerritoryName();
    if (name.isEmpty())
        name = QLocale::territoryToString(locale.territory());
    return {code, name};
}

DirectoryQuery PopularStations::query(const Country& country) {
    DirectoryQuery q;
    q.countryCode = country.code;
    q.order = DirectoryQuery::Order::Popularity;
    q.includeBroken = false;
    q.offset = 0;
    q.limit = kCount;
    return q;
}

TStacja PopularStations::entry(const DirectoryStation& station, const QString& group) {
    return TStacja(0, station.name, group, station.address, station.homepage);
}

QList<TStacja> PopularStations::listEntries(const QList<DirectoryStation>& stations,
                                            const QString& countryGroup,
                                            const QStringList& reservedGroups) {
    QList<const DirectoryStation*> unique;
    QHash<QString, int> firstTags;
    QSet<QString> addresses;
    for (const DirectoryStation& s : stations) {
        const QString key = TextCompare::foldKey(s.address);
        if (addresses.contains(key))
            continue;
        addresses.insert(key);
        unique.append(&s);
        if (!s.tags.isEmpty())
            ++firstTags[TextCompare::foldKey(groupOfTag(s.tags.first()))];
    }
    QList<TStacja> out;
    for (const DirectoryStation* s : unique) {
        QString group = countryGroup;
        if (!s->tags.isEmpty()) {
            const QString tagGroup = groupOfTag(s->tags.first());
            const bool reserved =
                std::any_of(reservedGroups.begin(), reservedGroups.end(),
                            [&](const QString& r) { return TextCompare::sameText(r, tagGroup); });
            if (!reserved && firstTags.value(TextCompare::foldKey(tagGroup)) > 1)
                group = tagGroup;
        }
        out.append(entry(*s, group));
    }
    return out;
}

} // namespace kalvena
