#include "playback/RecordingFile.h"

#include <QFileInfo>

namespace kalvena {

RecordingFile RecordingFile::startingAt(const QString& folder, const QDateTime& start) {
    RecordingFile file;
    file.folder_ = folder;
    file.start_ = start;
    while (QFileInfo::exists(file.path()))
        file.number_ = file.number_ == 0 ? 2 : file.number_ + 1;
    return file;
}

QString RecordingFile::name() const {
    const QString number = number_ ? QStringLiteral(" (%1)").arg(number_) : QString();
    return QStringLiteral("Nagranie z Kalvena (") + start_.toString(QStringLiteral("dd.MM.yyyy")) +
           u' ' + start_.toString(QStringLiteral("HH.mm.ss")) + u')' + number +
           QStringLiteral(".mp3");
}

} // namespace kalvena
