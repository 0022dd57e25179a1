#include "platform/RegistryStore.h"

#include "platform/AtomicFile.h"
#include "platform/FileLock.h"
#include "platform/RegistryError.h"
#include "platform/RegistryFileFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kalvena {

namespace {

qint64 nanoseconds(const timespec& t) {
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The whole file through its descriptor, or nullopt when it is unreadable or too large.
std::optional<QByteArray> readAll(int fd, qint64 limit) {
    QByteArray bytes;
    char piece[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, piece, sizeof piece);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return bytes;
        bytes.append(piece, n);
        if (bytes.size() > limit)
            return std::nullopt;
    }
}

} // namespace

RegistryStore::RegistryStore(QString filePath) : path_(std::move(filePath)) {
}

RegistryStore::~RegistryStore() {
    forget();
}

QString RegistryStore::userFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/velmoor/kalvena/registry.reg");
}

void RegistryStore::forget() const {
    if (snapshot_.fd >= 0)
        ::close(snapshot_.fd);
    snapshot_ = Snapshot{};
    known_ = false;
}

void RegistryStore::remember(FileState state, RegistryData data, bool skippedLongLines,
                             int fd) const {
    forget();
    snapshot_.state = state;
    snapshot_.data = std::move(data);
    snapshot_.skippedLongLines = skippedLongLines;
    snapshot_.fd = fd;
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0)
        snapshot_.stamp = {st.st_dev, st.st_ino, st.st_size, nanoseconds(st.st_mtim),
                           nanoseconds(st.st_ctim)};
    known_ = true;
}

const RegistryStore::Snapshot& RegistryStore::current() const {
    const QByteArray native = QFile::encodeName(path_);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) {
        if (!known_ || snapshot_.state != FileState::Missing)
            remember(FileState::Missing, {}, false, -1);
        return snapshot_;
    }
    const Stamp now{st.st_dev, st.st_ino, st.st_size, nanoseconds(st.st_mtim),
                    nanoseconds(st.st_ctim)};
    if (known_ && snapshot_.fd >= 0 && snapshot_.stamp == now)
        return snapshot_;

    ++parses_;
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Unreadable now; perhaps not later, so nothing is kept to compare with.
        remember(FileState::Damaged, {}, false, -1);
        known_ = false;
        return snapshot_;
    }
    struct stat opened {};
    std::optional<QByteArray> bytes;
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_size <= kMaxFileSize)
        bytes = readAll(fd, kMaxFileSize);
    bool skipped = false;
    std::optional<RegistryData> parsed;
    if (bytes)
        parsed = RegistryFileFormat::parse(*bytes, &skipped);
    if (parsed)
        remember(FileState::Valid, std::move(*parsed), skipped, fd);
    else
        remember(FileState::Damaged, {}, false, fd);
    foundDamaged_ = foundDamaged_ || !parsed;
    return snapshot_;
}

bool RegistryStore::foundDamaged() const {
    current();
    return foundDamaged_;
}

RegistryData RegistryStore::load() const {
    return current().data;
}

std::optional<RegValue> RegistryStore::value(const QString& keyPath, const QString& name) const {
    return current().data.value(keyPath, name);
}

bool RegistryStore::keyExists(const QString& keyPath) const {
    return current().data.findKey(keyPath) != nullptr;
}

void RegistryStore::ensureKey(const QString& keyPath) {
    if (keyExists(keyPath))
        return;
    update([&keyPath](RegistryData& data) { data.ensureKey(keyPath); });
}

void RegistryStore::setValue(const QString& keyPath, const QString& name, const RegValue& value) {
    update([&](RegistryData& data) { data.setValue(keyPath, name, value); });
}

void RegistryStore::setValues(const QString& keyPath, const QList<RegEntry>& entries) {
    update([&](RegistryData& data) {
        for (const RegEntry& entry : entries)
            data.setValue(keyPath, entry.name, entry.value);
    });
}

void RegistryStore::update(const std::function<void(RegistryData&)>& change) {
    const QFileInfo info(path_);
    const auto fail = [this](const QString& why) {
        throw RegistryError(
            QStringLiteral("Nie mogę zapisać ustawień programu w pliku \"%1\" (%2).")
                .arg(path_, why));
    };
    if (!QDir().mkpath(info.absolutePath()))
        fail(QStringLiteral("nie można utworzyć folderu"));

    FileLock lock(path_ + QStringLiteral(".lock"));
    if (!lock.lock())
        fail(lock.errorText());

    const Snapshot& before = current();
    const FileState state = before.state;
    const bool keepAside =
        state == FileState::Damaged || (state == FileState::Valid && before.skippedLongLines);
    RegistryData data = before.data;
    change(data);
    if (state == FileState::Valid && data == before.data)
        return;
    if (keepAside) {
        const QString aside = damagedCopyPath();
        QFile::remove(aside);
        QFile::copy(path_, aside);
    }

    QString why;
    if (!AtomicFile::write(path_, RegistryFileFormat::serialize(data), &why)) {
        forget();
        fail(why);
    }
    // Still under the lock, so the file at the path is the one just written.
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0)
        remember(FileState::Valid, std::move(data), false, fd);
    else
        forget();
}

} // namespace kalvena
