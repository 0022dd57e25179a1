/*
 * Gives typed reads and writes of single settings values, the version text, two folder paths and
 * the online check. Each read and write goes through userStore(), which keeps one RegistryStore
 * and replaces it when the user file path changes. fullKeyPath puts the current user's hive in
 * front of the key. A read takes one loaded snapshot, so a key missing from it is created through
 * the store and still answers with the default.
 */
#include "settings/U_WspolneFunkcje.h"

#include "platform/NetworkState.h"
#include "platform/RegistryError.h"
#include "platform/RegistryStore.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <memory>

namespace kalvena {

namespace {

// An empty key names the hive itself; "Software\\A" becomes "HKEY_CURRENT_USER\\Software\\A".
QString fullKeyPath(RegRoot root, const QString& key) {
    Q_UNUSED(root); // the program only ever uses the current user's hive
    return key.isEmpty() ? QStringLiteral("HKEY_CURRENT_USER")
                         : QStringLiteral("HKEY_CURRENT_USER\\") + key;
}

// The user's store lives as long as the program, so that the file is parsed again only when
// it changed; a new one is made when the settings folder moves (a test's private home).
RegistryStore& userStore() {
    // The path is asked for on every call, so a settings folder that moved between two calls gets
    // a fresh store on the second.
    static std::unique_ptr<RegistryStore> store;
    const QString path = RegistryStore::userFilePath();
    if (!store || store->filePath() != path)
        store = std::make_unique<RegistryStore>(path);
    return *store;
}

// Reads one value, creating the key when it is missing (as opening it for reading does).
std::optional<RegValue> readValue(RegRoot root, const QString& key, const QString& name) {
    RegistryStore& store = userStore();
    const QString path = fullKeyPath(root, key);
    const RegistryData data = store.load();
    // The key is looked up in the snapshot just loaded; a key created here has no values yet, so
    // the result is absent and the caller's default applies.
    if (!data.findKey(path)) {
        try {
            store.ensureKey(path);
        } catch (const RegistryError&) {
            // reads never fail towards the caller
        }
        return std::nullopt;
    }
    return data.value(path, name);
}

void writeValue(RegRoot root, const QString& key, const QString& name, const RegValue& value) {
    userStore().setValue(fullKeyPath(root, key), name, value);
}

} // namespace

QString SettingsFilePath() {
    return userStore().filePath();
}

bool SettingsFileDamaged() {
    return userStore().foundDamaged();
}

QString DamagedSettingsCopy() {
    return userStore().damagedCopyPath();
}

// Only a Dword counts, and any non-zero one is true: 2 reads as true, while a String "1" gives the
// default.
bool RegReadBool(RegRoot root, const QString& key, const QString& name, bool defaultValue) {
    const auto v = readValue(root, key, name);
    return v && v->type == RegType::Dword ? v->dword != 0 : defaultValue;
}

std::int32_t RegReadInt(RegRoot root, const QString& key, const QString& name,
                        std::int32_t defaultValue) {
    const auto v = readValue(root, key, name);
    // The unsigned value is reinterpreted: 0xFFFFFFFF reads back as -1, the mirror of RegWriteInt.
    return v && v->type == RegType::Dword ? std::int32_t(v->dword) : defaultValue;
}

QString RegReadString(RegRoot root, const QString& key, const QString& name,
                      const QString& defaultValue) {
    const auto v = readValue(root, key, name);
    return v && v->type == RegType::String ? v->text : defaultValue;
}

void RegWriteBool(RegRoot root, const QString& key, const QString& name, bool value) {
    writeValue(root, key, name, RegValue::fromDword(value ? 1u : 0u));
}

void RegWriteInt(RegRoot root, const QString& key, const QString& name, std::int32_t value) {
    // A negative value is stored as its 32-bit pattern: -1 becomes 0xFFFFFFFF.
    writeValue(root, key, name, RegValue::fromDword(std::uint32_t(value)));
}

void RegWriteString(RegRoot root, const QString& key, const QString& name, const QString& value) {
    writeValue(root, key, name, RegValue::fromString(value));
}

void RegWriteInts(RegRoot root, const QString& key,
                  const QList<std::pair<QString, std::int32_t>>& values) {
    // Entries keep the order of the pairs; an empty list is passed on as an empty list.
    QList<RegEntry> entries;
    for (const auto& [name, value] : values)
        entries.append(RegEntry{name, RegValue::fromDword(std::uint32_t(value))});
    RegWriteValues(root, key, entries);
}

void RegWriteValues(RegRoot root, const QString& key, const QList<RegEntry>& entries) {
    userStore().setValues(fullKeyPath(root, key), entries);
}

QString FormatFileVersion(std::uint16_t major, std::uint16_t minor, std::uint16_t release,
                          std::uint16_t build) {
    return QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build);
}

QString FileVersionText() {
    const QStringList parts = QStringLiteral(KALVENA_VERSION_TEXT).split(u'.');
    std::uint16_t n[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        n[i] = std::uint16_t(parts[i].toUInt());
    return FormatFileVersion(n[0], n[1], n[2], n[3]);
}

QString GetSpecialFolder(int folderId) {
    if (folderId != CSIDL_PERSONAL)
        return {};
    QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Trailing slashes are dropped, but a bare "/" is kept.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

QString GetTempFolder() {
    QString path = QDir::tempPath();
    // The slash is added only when the path is an existing folder.
    if (!path.isEmpty() && QFileInfo(path).isDir() && !path.endsWith(u'/'))
        path += u'/';
    return path;
}

bool IsInternetConnected() {
    return NetworkState::isInternetConnected();
}

} // namespace kalvena
