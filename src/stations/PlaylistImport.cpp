#include "stations/PlaylistImport.h"

#include "audio/playlist/PlaylistDetector.h"
#include "audio/playlist/PlaylistParser.h"
#include "audio/playlist/PlaylistTitles.h"
#include "stations/IsrReader.h"
#include "stations/StationAddress.h"
#include "stations/StationListError.h"
#include "text/StreamText.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace kalvena {

namespace {

audio::PlaylistKind kindOf(const QByteArray& bytes, const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"m3u" || suffix == u"m3u8")
        return audio::PlaylistKind::M3u;
    if (suffix == u"pls")
        return audio::PlaylistKind::Pls;
    if (suffix == u"xspf")
        return audio::PlaylistKind::Xspf;
    const std::string_view first(
        bytes.constData(),
        std::min<std::size_t>(std::size_t(bytes.size()), audio::PlaylistDetector::kSniffBytes));
    const audio::PlaylistKind sniffed = audio::PlaylistDetector::fromContent(first);
    // An HLS list names segments of one stream, not stations.
    return sniffed == audio::PlaylistKind::Hls ? audio::PlaylistKind::None : sniffed;
}

QString fallbackName(const QString& address) {
    const QUrl url(address);
    return (url.host() + url.path()).left(IsrReader::kMaxNameLength);
}

QString importError(const QString& path, const QString& why) {
    return QStringLiteral("Nie można zaimportować pliku „%1”: %2")
        .arg(QFileInfo(path).fileName(), why);
}

} // namespace

QString PlaylistImport::fileFilter() {
    return QStringLiteral("Listy odtwarzania (*.m3u *.m3u8 *.pls *.xspf)");
}

QList<ImportedStation> PlaylistImport::parse(const QByteArray& bytes, const QString& fileName) {
    const audio::PlaylistKind kind = kindOf(bytes, fileName);
    const std::string_view text(bytes.constData(), std::size_t(bytes.size()));
    const std::vector<std::string> addresses = audio::PlaylistParser::entries(kind, text, {});
    const std::vector<std::string> titles = audio::PlaylistTitles::titles(kind, text);
    QList<ImportedStation> out;
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        const QString address = StationAddress::webAddress(QString::fromStdString(addresses[i]));
        if (address.isEmpty())
            continue;
        QString name;
        if (i < titles.size())
            name = StreamText::clean(StreamText::decode(titles[i]))
                       .trimmed()
                       .left(IsrReader::kMaxNameLength);
        if (name.isEmpty())
            name = fallbackName(address);
        out.append({name, address});
    }
    return out;
}

QList<ImportedStation> PlaylistImport::readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StationListError(importError(path, QStringLiteral("nie udało się go odczytać.")));
    if (file.size() > kMaxFileBytes)
        throw StationListError(
            importError(path, QStringLiteral("jest zbyt duży jak na listę odtwarzania.")));
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes)
        throw StationListError(
            importError(path, QStringLiteral("jest zbyt duży jak na listę odtwarzania.")));
    const QList<ImportedStation> stations = parse(bytes, path);
    if (stations.isEmpty())
        throw StationListError(importError(
            path, QStringLiteral("nie zawiera żadnego adresu stacji internetowej (http lub "
                                 "https).")));
    return stations;
}

} // namespace kalvena
