#pragma once
// An advisory lock on a file (flock), shared between processes. The kernel drops it when
// the holder dies, so a killed process never leaves it held. The descriptor is opened
// close-on-exec: children such as the MP3 encoder must not inherit it.

#include <QString>

namespace kalvena {

class FileLock {
public:
    enum class Mode { Exclusive, Shared };

    explicit FileLock(QString path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Blocks until the lock is held. False when the lock file cannot be opened.
    bool lock(Mode mode = Mode::Exclusive);
    // Does not block: false when another open description holds a conflicting lock.
    bool tryLock(Mode mode = Mode::Exclusive);
    void unlock();
    const QString& path() const { return path_; }
    QString errorText() const { return error_; }

private:
    bool acquire(Mode mode, bool wait);

    QString path_;
    QString error_;
    int fd_ = -1;
    bool locked_ = false;
};

} // namespace kalvena
