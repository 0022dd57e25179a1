#include "platform/InstanceGuard.h"

#include "platform/AtomicFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace kalvena {

namespace {

const QString kPlacePrefix = QStringLiteral("place-");

qint64 readNumber(const QString& path, qint64 fallback) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fallback;
    bool ok = false;
    const qint64 v = f.read(64).trimmed().toLongLong(&ok);
    return ok ? v : fallback;
}

bool writeNumber(const QString& path, qint64 value) {
    return AtomicFile::write(path, QByteArray::number(value) + '\n');
}

// In place, not by rename: the place's lock belongs to the file that is already there.
bool writeNumberInPlace(const QString& path, qint64 value) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           f.write(QByteArray::number(value) + '\n') > 0;
}

// A shared folder such as /tmp must hold a folder that is really ours and private, or
// another user could plant places or sockets in it.
bool isPrivateFolderOfOurs(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

} // namespace

InstanceGuard::InstanceGuard(const QString& executablePath, QString runtimeRoot) {
    const QByteArray key =
        QCryptographicHash::hash(executablePath.toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    folder_ = runtimeRoot + QStringLiteral("/kalvena-instances/") + QString::fromLatin1(key);
}

InstanceGuard::~InstanceGuard() {
    release();
}

QString InstanceGuard::defaultRuntimeRoot() {
    const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && QFileInfo(QString::fromLocal8Bit(xdg)).isDir())
        return QString::fromLocal8Bit(xdg);
    return QDir::tempPath() + QStringLiteral("/kalvena-%1").arg(::getuid());
}

bool InstanceGuard::prepareFolder() {
    const QString root = QFileInfo(QFileInfo(folder_).absolutePath()).absolutePath();
    for (const QString& dir : {root, QFileInfo(folder_).absolutePath(), folder_}) {
        if (!QFileInfo::exists(dir) && ::mkdir(QFile::encodeName(dir).constData(), 0700) != 0 &&
            !QFileInfo::exists(dir)) {
            error_ = QStringLiteral("cannot create %1").arg(dir);
            return false;
        }
    }
    if (!isPrivateFolderOfOurs(folder_)) {
        error_ = QStringLiteral("%1 is not a private folder of this user").arg(folder_);
        return false;
    }
    return true;
}

QString InstanceGuard::placePath(qint64 pid) const {
    return folder_ + u'/' + kPlacePrefix + QString::number(pid);
}

QString InstanceGuard::socketPath(qint64 pid) const {
    return folder_ + u'/' + QString::number(pid) + QStringLiteral(".sock");
}

QString InstanceGuard::ownActivationSocket() const {
    return socketPath(::getpid());
}

QList<InstanceGuard::Place> InstanceGuard::sweepAndListLive() {
    QList<Place> live;
    const QStringList names =
        QDir(folder_).entryList({kPlacePrefix + u'*'}, QDir::Files | QDir::System | QDir::Hidden);
    for (const QString& name : names) {
        bool ok = false;
        const qint64 pid = name.mid(kPlacePrefix.size()).toLongLong(&ok);
        if (!ok)
            continue;
        if (place_ && pid == ::getpid()) {
            live.append({pid, readNumber(placePath(pid), 0)});
            continue;
        }
        FileLock probe(placePath(pid));
        if (probe.tryLock()) {
            // Nobody holds it: that copy has ended without giving its place back.
            QFile::remove(placePath(pid));
            QFile::remove(socketPath(pid));
            continue;
        }
        live.append({pid, readNumber(placePath(pid), 0)});
    }
    return live;
}

InstanceGuard::Outcome InstanceGuard::admit(int limit) {
    if (place_)
        return Outcome::Admitted;
    if (!prepareFolder())
        return Outcome::Failed;
    FileLock guard(folder_ + QStringLiteral("/guard.lock"));
    if (!guard.lock()) {
        error_ = guard.errorText();
        return Outcome::Failed;
    }
    const QList<Place> live = sweepAndListLive();
    const bool first = live.isEmpty();
    if (!first && !(limit > live.size())) {
        const qint64 last = readNumber(folder_ + QStringLiteral("/last"), -1);
        const auto it = std::find_if(live.begin(), live.end(),
                                     [last](const Place& p) { return p.pid == last; });
        const Place target =
            it != live.end()
                ? *it
                : *std::max_element(live.begin(), live.end(),
                                    [](const Place& a, const Place& b) { return a.seq < b.seq; });
        activationTarget_ = socketPath(target.pid);
        return Outcome::Refused;
    }

    const qint64 pid = ::getpid();
    const qint64 seq = readNumber(folder_ + QStringLiteral("/seq"), 0) + 1;
    auto place = std::make_unique<FileLock>(placePath(pid));
    if (!place->tryLock()) {
        error_ = place->errorText();
        return Outcome::Failed;
    }
    QFile::remove(socketPath(pid)); // left by an earlier process with the same id
    if (!writeNumberInPlace(placePath(pid), seq) ||
        !writeNumber(folder_ + QStringLiteral("/seq"), seq) ||
        !writeNumber(folder_ + QStringLiteral("/last"), pid)) {
        error_ = QStringLiteral("cannot write in %1").arg(folder_);
        QFile::remove(placePath(pid));
        return Outcome::Failed;
    }
    place_ = std::move(place);
    return Outcome::Admitted;
}

void InstanceGuard::release() {
    if (!place_)
        return;
    FileLock guard(folder_ + QStringLiteral("/guard.lock"));
    guard.lock();
    QFile::remove(placePath(::getpid()));
    place_.reset();
}

} // namespace kalvena
