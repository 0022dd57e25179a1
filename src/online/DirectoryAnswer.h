#pragma once
// Reads the station directory's JSON answers. Pure: bytes in, checked values out.
//
// Everything in an answer is outside input. A station is kept only with a name and an
// http or https address no longer than the list file accepts; texts are made plain one-line
// text (StreamText::clean) and cut to the list file's limits; numbers may also come as
// numeric strings, as older versions of the service sent them. A field of another type
// counts as missing. An answer that is not JSON, not a list, too deeply nested, or whose
// entries are none of them usable throws DirectoryError with the program's message.

#include "online/DirectoryStation.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace kalvena {

class DirectoryAnswer {
public:
    // "json/stations/search": stations in the answer's order. `entries` (when given) gets
    // how many entries the answer held, usable or not: what a page of results is counted in.
    static QList<DirectoryStation> stations(const QByteArray& json, int* entries = nullptr);
    // "json/servers": the mirrors' names, each once, in the answer's order.
    static QStringList serverNames(const QByteArray& json);

    // Whether a text is a station identity fit to be put in a request path.
    static bool isStationUuid(const QString& text);
};

} // namespace kalvena
