#include "playback/SongRecordingFiles.h"

#include "playback/RecordingTags.h"

#include <QFile>
#include <QFileInfo>

namespace kalvena {

namespace {
// ext4 and most others take 255 bytes: room is left for " (99).mp3" in UTF-8.
constexpr qsizetype kLongestNameBytes = 200;
} // namespace

SongRecordingFiles::SongRecordingFiles(QString folder, QString station, QDate day)
    : folder_(std::move(folder)), station_(std::move(station)), day_(day) {
}

QString SongRecordingFiles::fileName(const QString& title) {
    QString name;
    for (const QChar c : title) {
        static const QString unsafe = QStringLiteral("/\\:*?\"<>|");
        name += c.unicode() < 0x20 || c.unicode() == 0x7f || unsafe.contains(c) ? u'_' : c;
    }
    // Hidden files and names Windows refuses begin or end so.
    while (name.startsWith(u'.') || name.startsWith(u' '))
        name.remove(0, 1);
    while (name.endsWith(u'.') || name.endsWith(u' '))
        name.chop(1);
    while (name.toUtf8().size() > kLongestNameBytes)
        name.chop(name.size() > 1 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
    return name.trimmed();
}

std::optional<audio::SongFile> SongRecordingFiles::fileFor(const QString& title) {
    const QString name = fileName(title);
    if (name.isEmpty())
        return std::nullopt;
    QString path = folder_ + name + QStringLiteral(".mp3");
    for (int number = 2; QFileInfo::exists(path); ++number)
        path = folder_ + name + QStringLiteral(" (%1).mp3").arg(number);
    {
        std::lock_guard lock(mutex_);
        lastPath_ = path;
    }
    return audio::SongFile{QFile::encodeName(path).toStdString(),
                           recordingTags(station_, title, day_)};
}

QString SongRecordingFiles::lastPath() const {
    std::lock_guard lock(mutex_);
    return lastPath_;
}

} // namespace kalvena
