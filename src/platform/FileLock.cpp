#include "platform/FileLock.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kalvena {

FileLock::FileLock(QString path) : path_(std::move(path)) {
}

FileLock::~FileLock() {
    unlock();
}

bool FileLock::lock(Mode mode) {
    return acquire(mode, true);
}

bool FileLock::tryLock(Mode mode) {
    return acquire(mode, false);
}

bool FileLock::acquire(Mode mode, bool wait) {
    if (locked_)
        return true;
    if (fd_ < 0) {
        const QByteArray native = QFile::encodeName(path_);
        fd_ = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            error_ = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
    }
    int op = (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | (wait ? 0 : LOCK_NB);
    int rc;
    do {
        rc = ::flock(fd_, op);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    locked_ = true;
    return true;
}

void FileLock::unlock() {
    if (fd_ >= 0) {
        if (locked_)
            ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
    fd_ = -1;
    locked_ = false;
}

} // namespace kalvena
