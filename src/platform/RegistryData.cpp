#include "platform/RegistryData.h"

namespace kalvena {

namespace {
bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

const RegKey* RegistryData::findKey(const QString& path) const {
    for (const RegKey& key : keys_) {
        if (sameName(key.path, path))
            return &key;
    }
    return nullptr;
}

RegKey& RegistryData::ensureKey(const QString& path) {
    for (RegKey& key : keys_) {
        if (sameName(key.path, path))
            return key;
    }
    keys_.append(RegKey{path, {}});
    return keys_.last();
}

std::optional<RegValue> RegistryData::value(const QString& path, const QString& name) const {
    const RegKey* key = findKey(path);
    if (!key)
        return std::nullopt;
    for (const RegEntry& entry : key->entries) {
        if (sameName(entry.name, name))
            return entry.value;
    }
    return std::nullopt;
}

void RegistryData::setValue(const QString& path, const QString& name, const RegValue& value) {
    RegKey& key = ensureKey(path);
    for (RegEntry& entry : key.entries) {
        if (sameName(entry.name, name)) {
            entry.value = value;
            return;
        }
    }
    key.entries.append(RegEntry{name, value});
}

} // namespace kalvena
