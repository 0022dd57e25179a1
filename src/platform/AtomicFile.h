#pragma once
// Replacing a file whole or not at all: the bytes go to a temporary file beside it, which
// is flushed to disk and renamed over the old one only when every byte was written.

#include <QByteArray>
#include <QString>

namespace kalvena::AtomicFile {

// False, with the old file untouched, when anything fails; `error` says why (English).
bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace kalvena::AtomicFile
