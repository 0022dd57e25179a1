#pragma once
// Reading and replacing a station list file on disk.
//
// write() never leaves a half-written list: it replaces the file through AtomicFile (a
// temporary file beside it, synced, then renamed over it; the folder synced after), which
// also removes the temporary files of saves killed before their rename. Any failure (no
// such folder, no right to write, a full disk) throws StationListError and leaves the old
// file as it was.

#include <QByteArray>
#include <QString>

namespace kalvena::IsrFile {

// Far above any real list (100 000 stations take about 20 MB); larger files are refused
// before they are read into memory.
inline constexpr qint64 kMaxSize = 256 * 1024 * 1024;

QByteArray read(const QString& path);
void write(const QString& path, const QByteArray& bytes);
// Copies a file that is about to be replaced to `path` + ".damaged"; throws when it cannot.
void keepAside(const QString& path);

} // namespace kalvena::IsrFile
