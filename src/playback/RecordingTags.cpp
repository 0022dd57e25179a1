#include "playback/RecordingTags.h"

namespace kalvena {

audio::Mp3Tags recordingTags(const QString& station, const QString& song, const QDate& day) {
    audio::Mp3Tags tags;
    tags.station = station.trimmed().toStdString();
    const QString text = song.trimmed();
    static const QString separator = QStringLiteral(" - ");
    const qsizetype at = text.indexOf(separator);
    if (at > 0 && at + separator.size() < text.size()) {
        tags.artist = text.left(at).trimmed().toStdString();
        tags.title = text.mid(at + separator.size()).trimmed().toStdString();
    } else {
        tags.title = text.toStdString();
    }
    if (day.isValid()) {
        tags.year = day.year();
        tags.month = day.month();
        tags.day = day.day();
    }
    return tags;
}

} // namespace kalvena
