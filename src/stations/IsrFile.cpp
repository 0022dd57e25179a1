#include "stations/IsrFile.h"

#include "stations/StationListError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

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

QString writeFailure(const QSaveFile& file) {
    switch (file.error()) {
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError:
        return QStringLiteral("nie można utworzyć pliku w tym folderze (brak folderu lub "
                              "uprawnień)");
    case QFileDevice::WriteError:
    case QFileDevice::ResizeError:
        return QStringLiteral("zapis się nie powiódł, być może brakuje miejsca na dysku");
    case QFileDevice::RenameError:
        return QStringLiteral("nie można zastąpić poprzedniej wersji pliku");
    default:
        return QStringLiteral("zapis się nie powiódł");
    }
}

// Without this a power cut shortly after the rename may bring back the old name's entry.
void syncFolderOf(const QString& path) {
#ifdef Q_OS_UNIX
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(path);
#endif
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
    // Unbuffered: Qt 6.4's QSaveFile commits a file cut short when its own buffer fails
    // to flush on a full disk, and reports a short direct write only through the count
    // that write() returns. So every byte goes out here, and is counted, before commit().
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        failWrite(path, writeFailure(file));
    const qint64 written = file.write(bytes);
    if (written != bytes.size() || file.error() != QFileDevice::NoError)
        failWrite(path, QStringLiteral("zapis się nie powiódł, być może brakuje miejsca na dysku"));
    if (!file.commit())
        failWrite(path, writeFailure(file));
    syncFolderOf(path);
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
