#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kalvena::AtomicFile {

namespace {

const QString kTag = QStringLiteral(".kalvena-tmp.");
constexpr int kSuffixLength = 6;
constexpr char kSuffixLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

bool isSuffixLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

QString randomSuffix() {
    QString out;
    for (int i = 0; i < kSuffixLength; ++i)
        out += QLatin1Char(
            kSuffixLetters[QRandomGenerator::global()->bounded(int(sizeof kSuffixLetters) - 1)]);
    return out;
}

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The file a path finally names: a symbolic link stands for its target, also one that does
// not exist yet, so that a list kept behind a link stays behind it.
QString finalTarget(const QString& path) {
    QFileInfo info(path);
    int depth = 128;
    while (--depth > 0 && info.isSymLink())
        info.setFile(info.symLinkTarget());
    return depth > 0 ? info.filePath() : path;
}

bool lockExclusive(int fd, bool wait) {
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

// Removes the temporary files of `target` that no live writer holds. A candidate is removed
// only while this process holds its lock and only when the name still leads to the file
// that was locked.
void removeStaleTemporaryFiles(const QString& target) {
    const QFileInfo info(target);
    const QDir folder = info.absoluteDir();
    const QString targetName = info.fileName();
    const QStringList names =
        folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : names) {
        if (!isTemporaryFileName(name, targetName))
            continue;
        const QByteArray native = QFile::encodeName(folder.filePath(name));
        const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat held {};
        struct stat named {};
        if (lockExclusive(fd, false) && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
            ::lstat(native.constData(), &named) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino)
            ::unlink(native.constData());
        ::close(fd);
    }
}

// Without this a power cut shortly after the rename may bring back the old name's entry.
void syncFolderOf(const QString& path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool isTemporaryFileName(const QString& fileName, const QString& targetName) {
    if (fileName.size() != targetName.size() + kTag.size() + kSuffixLength ||
        !fileName.startsWith(targetName) ||
        QStringView(fileName).mid(targetName.size(), kTag.size()) != kTag)
        return false;
    const QStringView suffix = QStringView(fileName).right(kSuffixLength);
    return std::all_of(suffix.begin(), suffix.end(), isSuffixLetter);
}

bool write(const QString& path, const QByteArray& bytes, QString* error, Failure* failure) {
    const auto fail = [error, failure](Failure what, const QString& why) {
        if (error)
            *error = why;
        if (failure)
            *failure = what;
        return false;
    };
    if (failure)
        *failure = Failure::None;
    if (path.isEmpty())
        return fail(Failure::Create, QStringLiteral("no file name"));

    const QString target = finalTarget(path);
    const QByteArray nativeTarget = QFile::encodeName(target);
    removeStaleTemporaryFiles(target);

    struct stat old {};
    const bool exists = ::stat(nativeTarget.constData(), &old) == 0;
    if (exists && ::access(nativeTarget.constData(), W_OK) != 0)
        return fail(Failure::Replace, QStringLiteral("the file is not writable"));

    // A cleaner may remove a new file in the moment before its writer locks it; the writer
    // then finds the file unlinked under its lock and takes another name.
    int fd = -1;
    QByteArray nativeTemp;
    for (int attempt = 0; attempt < 64 && fd < 0; ++attempt) {
        nativeTemp = QFile::encodeName(target + kTag + randomSuffix());
        fd = ::open(nativeTemp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                    exists ? 0600 : 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return fail(Failure::Create, systemError());
        }
        struct stat self {};
        if (!lockExclusive(fd, true) || ::fstat(fd, &self) != 0 || self.st_nlink == 0) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0)
        return fail(Failure::Create, QStringLiteral("no free temporary file name"));

    const auto abandon = [&](Failure what, const QString& why) {
        ::unlink(nativeTemp.constData());
        ::close(fd);
        return fail(what, why);
    };
    if (exists)
        ::fchmod(fd, old.st_mode & 07777);
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return abandon(Failure::Write, n < 0 ? systemError() : QStringLiteral("short write"));
        written += n;
    }
    // The data and the size, which is all a rename needs to find on the disk after a crash.
    if (::fdatasync(fd) != 0)
        return abandon(Failure::Write, systemError());
    if (::rename(nativeTemp.constData(), nativeTarget.constData()) != 0)
        return abandon(Failure::Replace, systemError());
    ::close(fd);
    syncFolderOf(target);
    return true;
}

} // namespace kalvena::AtomicFile
