#pragma once
// Replacing a file whole or not at all: the bytes go to a temporary file beside it, which
// is synced to disk and only then renamed over the old one; the folder is synced after the
// rename. A symbolic link is followed and its target replaced; the new file takes the old
// one's permissions; a read-only file is not replaced.
//
// Temporary files are named "<file name>.kalvena-tmp.<6 letters or digits>". Their writer
// holds an exclusive lock (flock) on one from its creation to its rename, and the kernel
// drops that lock when the writer dies. So a temporary file of that exact name that can be
// locked belongs to no live writer: it was left by one killed before its rename, and the
// next write of the same file removes it.

#include <QByteArray>
#include <QString>

namespace kalvena::AtomicFile {

enum class Failure {
    None,
    Create,  // no temporary file could be made there (no such folder, no right to write)
    Write,   // writing or syncing the bytes failed (a full disk, a file size limit)
    Replace, // the old file is read-only, or the rename over it failed
};

// False, with the old file untouched and no temporary file left, when anything fails;
// `error` says why (English), `failure` which step failed.
bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr,
           Failure* failure = nullptr);

// Whether `fileName` (a name without a folder) has the form of a temporary file of the file
// named `targetName`.
bool isTemporaryFileName(const QString& fileName, const QString& targetName);

} // namespace kalvena::AtomicFile
