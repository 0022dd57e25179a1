#pragma once
// The first list of a new user when the maker's list cannot be had: the most popular
// working stations of the user's country in the station directory. Pure.

#include "online/DirectoryQuery.h"
#include "online/DirectoryStation.h"
#include "stations/TStacja.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace kalvena {

class PopularStations {
public:
    static constexpr int kCount = 30;

    struct Country {
        QString code; // "PL"
        QString name; // in its own language: "Polska"
    };

    // The country of the system's locale. A locale without one (C, POSIX) gives Poland: the
    // program speaks Polish, and so most likely does its user.
    static Country countryOf(const QLocale& locale);
    static DirectoryQuery query(const Country& country);

    // The stations as list entries, each address once. A station goes into the group of its
    // first tag when another of them shares that tag (a group of one would only make the
    // list longer, and the list's reserved groups are never one), otherwise into the group
    // named after the country. The directory's name is the station's name, its homepage the
    // programme link.
    static QList<TStacja> listEntries(const QList<DirectoryStation>& stations,
                                      const QString& countryGroup,
                                      const QStringList& reservedGroups);
    // A station of the directory as a list entry in `group`.
    static TStacja entry(const DirectoryStation& station, const QString& group);
};

} // namespace kalvena
