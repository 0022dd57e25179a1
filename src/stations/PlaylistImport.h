#pragma once
// Reads common playlists (.m3u, .m3u8, .pls, .xspf) as stations for the list, through the
// audio library's playlist parser: one station per entry, the entry's title as its name
// (else its address without the scheme). Entries that are no web address (local files,
// other schemes) are left out. Duplicates are the caller's (GroupAddition skips them).

#include <QByteArray>
#include <QList>
#include <QString>

namespace kalvena {

struct ImportedStation {
    QString name;
    QString address;
};

class PlaylistImport {
public:
    // A playlist of stations is a few kilobytes; a larger file is no playlist of ours.
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

    // The open dialog's filter.
    static QString fileFilter();

    // The kind follows the file name's extension, else the first bytes. Pure.
    static QList<ImportedStation> parse(const QByteArray& bytes, const QString& fileName);

    // Throws StationListError with the program's message when the file cannot be read, is
    // too large, is no playlist or holds no web address.
    static QList<ImportedStation> readFile(const QString& path);
};

} // namespace kalvena
