#pragma once
// Helpers shared by the station list tests: fixture paths, whole-file reads and writes,
// and a one-line text form of a document so that a failing comparison shows what differs.

#include "stations/IsrDocument.h"
#include "stations/TStacja.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace kalvena::test {

inline QString fixture(const QString& name) {
    return QStringLiteral(STATIONS_TEST_DATA "/") + name;
}

inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// "name<def_url>(program)[link, link]"; the program part only when there is one.
inline QString describe(const IsrStation& s) {
    QString out = s.name + u'<' + s.defUrl + u'>';
    if (!s.program.isEmpty())
        out += u'(' + s.program + u')';
    if (!s.links.isEmpty())
        out += u'[' + s.links.join(QStringLiteral(", ")) + u']';
    return out;
}

inline QString describe(const IsrGroup& g) {
    QStringList stations;
    for (const IsrStation& s : g.stations)
        stations.append(describe(s));
    return g.description + u'{' + stations.join(QStringLiteral("; ")) + u'}';
}

// "Group{…} | Group{…} | recent:Group{…} | default:name<url>"
inline QString describe(const IsrDocument& doc) {
    QStringList parts;
    for (const IsrGroup& g : doc.groups)
        parts.append(describe(g));
    if (doc.recent)
        parts.append(QStringLiteral("recent:") + describe(*doc.recent));
    if (doc.defaultStation)
        parts.append(QStringLiteral("default:") + describe(*doc.defaultStation));
    return parts.join(QStringLiteral(" | "));
}

// "name<def_url>[links]" read through the accessors, with the group in front.
inline QString describe(const StationPtr& s) {
    if (!s)
        return QStringLiteral("none");
    return s->Group() + u'/' + s->Name() + u'<' + s->DefUrl() + QStringLiteral(">[") +
           s->Links().join(QStringLiteral(", ")) + u']';
}

inline QStringList names(const QList<StationPtr>& stations) {
    QStringList out;
    for (const StationPtr& s : stations)
        out.append(s->Name());
    return out;
}

inline QList<int> ids(const QList<StationPtr>& stations) {
    QList<int> out;
    for (const StationPtr& s : stations)
        out.append(s->ID());
    return out;
}

} // namespace kalvena::test
