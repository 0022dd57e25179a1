#pragma once
// The typed settings store that stands in for the registry: one registry-export text file.
//
// Every call reads the file afresh, so several running copies see each other's changes.
// Changes are read-modify-write under an exclusive lock on a companion lock file and land
// by atomic rename, so two copies writing at the same moment both keep their values and a
// crash never leaves a half-written file. Reads take no lock: the file is only ever
// replaced whole. A damaged file reads as empty; before it is replaced it is kept aside
// as "<file>.damaged".

#include "platform/RegistryData.h"

#include <QString>
#include <functional>
#include <optional>

namespace kalvena {

class RegistryStore {
public:
    explicit RegistryStore(QString filePath);

    // $XDG_CONFIG_HOME/velmoor/kalvena/registry.reg
    static QString userFilePath();

    const QString& filePath() const { return path_; }

    RegistryData load() const;
    std::optional<RegValue> value(const QString& keyPath, const QString& name) const;
    bool keyExists(const QString& keyPath) const;

    // The writes below throw RegistryError when the file cannot be written.
    void ensureKey(const QString& keyPath);
    void setValue(const QString& keyPath, const QString& name, const RegValue& value);
    void update(const std::function<void(RegistryData&)>& change);

    // Larger files are not settings: they read as damaged.
    static constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

private:
    enum class FileState { Missing, Valid, Damaged };
    FileState read(RegistryData& out) const;

    QString path_;
};

} // namespace kalvena
