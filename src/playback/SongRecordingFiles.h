#pragma once
// The files of a recording split by song: each song's file is named after its title in the
// recordings folder (characters a file name cannot hold, or a FAT memory stick would refuse,
// replaced by "_"), never over another file (" (2)", " (3)", ...), and tagged with the station,
// the song and the day. A song without a title goes on in the file it is in.
//
// Threads: made on the main thread; fileFor() and lastPath() from any thread (the recording
// asks on its own thread). It holds copies of what it needs and one mutex, a leaf.

#include "audio/encode/Mp3Tags.h"

#include <QDate>
#include <QString>
#include <mutex>
#include <optional>

namespace kalvena {

class SongRecordingFiles {
public:
    // folder: ends in '/', as TOpcje::SaveFolder gives it.
    SongRecordingFiles(QString folder, QString station, QDate day);

    // The next file, for a song of this title; none for an empty title.
    std::optional<audio::SongFile> fileFor(const QString& title);
    // The file begun last; empty before the first.
    QString lastPath() const;

    // The title as a file's name without its extension.
    static QString fileName(const QString& title);

private:
    const QString folder_;
    const QString station_;
    const QDate day_;
    mutable std::mutex mutex_;
    QString lastPath_;
};

} // namespace kalvena
