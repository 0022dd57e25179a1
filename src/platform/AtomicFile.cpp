#include "platform/AtomicFile.h"

#include <QSaveFile>

namespace kalvena::AtomicFile {

bool write(const QString& path, const QByteArray& bytes, QString* error) {
    // Unbuffered: with its own buffer, QSaveFile can commit a file cut short when the disk
    // fills; written directly, the count that write() returns tells.
    QSaveFile file(path);
    const auto fail = [&file, error](const QString& why) {
        if (error)
            *error = why.isEmpty() ? file.errorString() : why;
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail({});
    if (file.write(bytes) != bytes.size() || file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("short write (disk full?)"));
    if (!file.commit())
        return fail({});
    return true;
}

} // namespace kalvena::AtomicFile
