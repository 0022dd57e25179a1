#pragma once
// Reads the bytes of a station list file (.isr, XML) into an IsrDocument. Pure: no files.
//
// Element names are compared ignoring case, attribute names exactly. The document's own
// encoding rules apply: UTF-8 with or without a byte-order mark, UTF-16, or what the
// declaration names (windows-1250 and iso-8859-2 included). Stations without a name or a
// default address are dropped, as are empty alternate addresses.
//
// Bad input throws StationListError with the reason in the program's words, and nothing is
// returned: entity declarations (the road to expansion bombs), nesting deeper than
// kMaxDepth, names and addresses longer than their limits and malformed XML are refused as
// soon as the parser meets them.

#include "stations/IsrDocument.h"

#include <QByteArray>
#include <QString>

namespace kalvena::IsrReader {

// A list needs four levels (list, group, station, url); the rest is room for foreign
// elements that are skipped.
inline constexpr int kMaxDepth = 64;

// Longest group or station name, in characters (UTF-16 units). Real names are a few dozen
// characters; a name that long no longer fits any list view or title, and one of megabytes
// kept the window busy for seconds.
inline constexpr qsizetype kMaxNameLength = 500;
// Longest address (a station's, an alternate one, the programme page's). Common servers
// refuse request lines longer than 8 KiB, so a longer address could never be played.
inline constexpr qsizetype kMaxAddressLength = 8192;

// `recentGroupName` tells the recently selected group from the ordinary ones.
IsrDocument parse(const QByteArray& bytes, const QString& recentGroupName);

} // namespace kalvena::IsrReader
