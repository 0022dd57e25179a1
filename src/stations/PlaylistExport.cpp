#include "stations/PlaylistExport.h"

#include "platform/AtomicFile.h"
#include "stations/StationListError.h"
#include "text/StreamText.h"

#include <QFileInfo>

namespace kalvena {

QString PlaylistExport::fileFilter() {
    return QStringLiteral("Lista odtwarzania M3U (*.m3u)");
}

QString PlaylistExport::withExtension(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"m3u" || suffix == u"m3u8" ? path : path + QStringLiteral(".m3u");
}

QByteArray PlaylistExport::m3u(const QList<StationPtr>& stations) {
    QByteArray out("#EXTM3U\n");
    for (const StationPtr& s : stations) {
        const QString address = s->DefUrl().trimmed();
        if (address.isEmpty() || StreamText::clean(address) != address)
            continue;
        out += "#EXTINF:-1," + StreamText::clean(s->Name()).trimmed().toUtf8() + '\n';
        out += address.toUtf8() + '\n';
    }
    return out;
}

void PlaylistExport::writeFile(const QString& path, const QList<StationPtr>& stations) {
    QString error;
    if (!AtomicFile::write(path, m3u(stations), &error)) {
        throw StationListError(
            QStringLiteral("Nie można zapisać pliku „%1” - upewnij się, że masz do tego "
                           "odpowiednie uprawnienia i że zapis w podanej lokalizacji jest "
                           "możliwy.")
                .arg(QFileInfo(path).fileName()));
    }
}

} // namespace kalvena
