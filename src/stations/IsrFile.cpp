#include "stations/IsrFile.h"

#include "platform/AtomicFile.h"
#include "stations/StationListError.h"

#include <QFile>
#include <QFileInfo>

namespace kalvena::IsrFile {

namespace {

[[noreturn]] void failRead(const QString& path, const QString& why) {
    throw StationListError(
        QStringLiteral("Nie można wczytać listy stacji z pliku \"%1\": %2.").arg(path, why));
}

[[noreturn]] void failWrite(const QString& path, const QString& why) {
    throw StationListError(
        QStringLiteral("Nie można zapisać listy stacji do pliku \"%1\": %2.").arg(path, why));
}

QString writeFailure(AtomicFile::Failure failure) {
    switch (failure) {
    case AtomicFile::Failure::Create:
        return QStringLiteral("nie można utworzyć pliku w tym folderze (brak folderu lub "
                              "uprawnień)");
    case AtomicFile::Failure::Write:
        return QStringLiteral("zapis się nie powiódł, być może brakuje miejsca na dysku");
    case AtomicFile::Failure::Replace:
        return QStringLiteral("nie można zastąpić poprzedniej wersji pliku");
    case AtomicFile::Failure::None:
        break;
    }
    return QStringLiteral("zapis się nie powiódł");
}

} // namespace

QByteArray read(const QString& path) {
    if (path.isEmpty())
        failRead(path, QStringLiteral("nie wskazano pliku listy"));
    QFile file(path);
    if (!file.exists())
        failRead(path, QStringLiteral("plik nie istnieje"));
    if (QFileInfo(path).isDir())
        failRead(path, QStringLiteral("to jest folder, a nie plik"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        failRead(path, QStringLiteral("brak dostępu do pliku"));
    if (file.size() > kMaxSize)
        failRead(path, QStringLiteral("plik jest zbyt duży, aby był listą stacji"));
    // In pieces, not read(kMaxSize): that would reserve the whole limit for every file,
    // and a device that never ends (/dev/zero) still stops at the limit.
    QByteArray bytes;
    bytes.reserve(file.size());
    char piece[64 * 1024];
    for (;;) {
        const qint64 n = file.read(piece, sizeof piece);
        if (n < 0)
            failRead(path, QStringLiteral("odczyt pliku się nie powiódł"));
        if (n == 0)
            break;
        bytes.append(piece, n);
        if (bytes.size() > kMaxSize)
            failRead(path, QStringLiteral("plik jest zbyt duży, aby był listą stacji"));
    }
    return bytes;
}

void write(const QString& path, const QByteArray& bytes) {
    if (path.isEmpty())
        failWrite(path, QStringLiteral("nie wskazano pliku listy"));
    AtomicFile::Failure failure = AtomicFile::Failure::None;
    if (!AtomicFile::write(path, bytes, nullptr, &failure))
        failWrite(path, writeFailure(failure));
}

void keepAside(const QString& path) {
    const QString aside = path + QStringLiteral(".damaged");
    QFile::remove(aside);
    if (!QFile::copy(path, aside))
        failWrite(
            path,
            QStringLiteral("nie można zachować jego uszkodzonej wersji jako \"%1\"").arg(aside));
}

} // namespace kalvena::IsrFile
