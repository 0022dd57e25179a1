#pragma once
// Where a recording goes: "Nagranie z Kalvena (dd.MM.yyyy HH.mm.ss).mp3" in the recordings
// folder, named after the moment it started. A name already taken (two recordings in one
// second) takes a number, " (2)", " (3)", ..., so that nothing is overwritten. The name is
// fixed when the recording starts and stays the same until it ends. Main thread only.

#include <QDateTime>
#include <QString>

namespace kalvena {

class RecordingFile {
public:
    RecordingFile() = default;
    // folder: ends in '/', as TOpcje::SaveFolder gives it.
    static RecordingFile startingAt(const QString& folder,
                                    const QDateTime& start = QDateTime::currentDateTime());

    QDateTime start() const { return start_; }
    QString name() const;
    QString path() const { return folder_ + name(); }

private:
    QString folder_;
    QDateTime start_;
    int number_ = 0; // 0: the plain name; 2, 3, ...: taken names before it
};

} // namespace kalvena
