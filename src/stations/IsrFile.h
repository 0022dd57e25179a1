#pragma once
// Reading and replacing a station list file on disk.
//
// write() never leaves a half-written list: the bytes go to a temporary file in the same
// folder, are flushed to the disk and only then renamed over the old file (QSaveFile), and
// the rename is made durable by syncing the folder. Any failure (no such folder, no right
// to write, a full disk) throws StationListError and leaves the old file as it was.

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
