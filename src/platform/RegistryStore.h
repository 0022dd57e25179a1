#pragma once
// The typed settings store that stands in for the registry: one registry-export text file.
//
// Several running copies share the file. Changes are read-modify-write under an exclusive
// lock on a companion lock file and land by atomic rename, so two copies writing at the
// same moment both keep their values and a crash never leaves a half-written file. Reads
// take no lock: the file is only ever replaced whole.
//
// A store keeps the file's parsed contents and reads the file again only when it changed:
// before every read it compares the file's device, inode, size, modification and change
// times with those of the file it parsed, whose descriptor it keeps open. The open
// descriptor keeps that inode allocated, so a file renamed into place by another copy
// always has a different inode number, however fast the copies write.
//
// A damaged file reads as empty; before it is replaced it is kept aside as
// "<file>.damaged". Lines too long to be settings (RegistryFileFormat::kMaxLineLength) are
// skipped and the rest of the file is read; a file that had such lines is kept aside the
// same way before it is replaced, so nothing in it is lost.
//
// One object is used from one thread at a time.

#include "platform/RegistryData.h"

#include <QString>
#include <functional>
#include <optional>
#include <sys/types.h>

namespace kalvena {

class RegistryStore {
public:
    explicit RegistryStore(QString filePath);
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    // $XDG_CONFIG_HOME/velmoor/kalvena/registry.reg
    static QString userFilePath();

    const QString& filePath() const { return path_; }

    RegistryData load() const;
    std::optional<RegValue> value(const QString& keyPath, const QString& name) const;
    bool keyExists(const QString& keyPath) const;

    // The writes below throw RegistryError when the file cannot be written.
    void ensureKey(const QString& keyPath);
    void setValue(const QString& keyPath, const QString& name, const RegValue& value);
    // Several values in one change: another copy sees all of them or none.
    void setValues(const QString& keyPath, const QList<RegEntry>& entries);
    void update(const std::function<void(RegistryData&)>& change);

    // Larger files are not settings: they read as damaged.
    static constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

    // Whether this store has found the file there but holding no settings at all (damaged):
    // every value then read as missing, and the next write kept the file aside as
    // damagedCopyPath() first.
    bool foundDamaged() const;
    QString damagedCopyPath() const { return path_ + QStringLiteral(".damaged"); }

    // How many times this store has read and parsed the file.
    quint64 parseCount() const { return parses_; }

private:
    enum class FileState { Missing, Valid, Damaged };
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        qint64 modified = 0; // ns
        qint64 changed = 0;  // ns
        bool operator==(const Stamp&) const = default;
    };
    // What the file held when it was last parsed.
    struct Snapshot {
        FileState state = FileState::Missing;
        RegistryData data;
        bool skippedLongLines = false;
        Stamp stamp;
        int fd = -1; // the parsed file, kept open; -1 when there was none
    };

    const Snapshot& current() const;
    void forget() const;
    void remember(FileState state, RegistryData data, bool skippedLongLines, int fd) const;

    QString path_;
    mutable Snapshot snapshot_;
    mutable bool known_ = false;
    mutable bool foundDamaged_ = false;
    mutable quint64 parses_ = 0;
};

} // namespace kalvena
