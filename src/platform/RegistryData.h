#pragma once
// In-memory form of the settings store: keys holding typed values, as the registry has them.

#include <QList>
#include <QMetaType>
#include <QString>
#include <cstdint>
#include <optional>

namespace kalvena {

enum class RegType {
    Dword,  // REG_DWORD
    String, // REG_SZ
    Other,  // any other registry type, kept verbatim so that it survives a rewrite
};

struct RegValue {
    RegType type = RegType::String;
    std::uint32_t dword = 0;
    QString text; // REG_SZ contents, or the raw data text after '=' for Other

    static RegValue fromDword(std::uint32_t v) { return {RegType::Dword, v, {}}; }
    static RegValue fromString(const QString& s) { return {RegType::String, 0, s}; }
    bool operator==(const RegValue&) const = default;
};

struct RegEntry {
    QString name;
    RegValue value;
    bool operator==(const RegEntry&) const = default;
};

struct RegKey {
    QString path; // e.g. HKEY_CURRENT_USER\Software\Velmoor\Kalvena
    QList<RegEntry> entries;
    bool operator==(const RegKey&) const = default;
};

// Key paths and value names compare without regard to letter case, as in the registry;
// the spelling first stored is kept.
class RegistryData {
public:
    const RegKey* findKey(const QString& path) const;
    RegKey& ensureKey(const QString& path);
    std::optional<RegValue> value(const QString& path, const QString& name) const;
    void setValue(const QString& path, const QString& name, const RegValue& value);
    const QList<RegKey>& keys() const { return keys_; }
    bool operator==(const RegistryData&) const = default;

private:
    QList<RegKey> keys_;
};

} // namespace kalvena

Q_DECLARE_METATYPE(kalvena::RegValue)
