#pragma once
// Writes stations as an M3U playlist (UTF-8, "#EXTM3U", one "#EXTINF:-1,<name>" and the
// default address per station) that other players and PlaylistImport read back.

#include "stations/TStacja.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace kalvena {

class PlaylistExport {
public:
    // The save dialog's filter.
    static QString fileFilter();
    // The path with ".m3u" added unless it ends in ".m3u" or ".m3u8" (any letter case).
    static QString withExtension(const QString& path);
    // Pure. A station whose address would break the list's lines is left out.
    static QByteArray m3u(const QList<StationPtr>& stations);
    // Replaces the file whole or not at all; throws StationListError with the program's
    // message when it cannot.
    static void writeFile(const QString& path, const QList<StationPtr>& stations);
};

} // namespace kalvena
