#pragma once
// Small helpers shared by the whole program: typed access to single settings values,
// the program's version, two folders and the online test.
//
// The settings functions share one store of the user's settings, which reads the file again
// only when it changed, so that other running copies' writes are seen. Reads never
// fail: a missing value, a value of another type or an unreadable store give the caller's
// default, and reading from a missing key creates the key. Writes throw RegistryError.
// Main thread only.

#include "platform/RegistryData.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <utility>

namespace kalvena {

enum class RegRoot { CurrentUser };
inline constexpr RegRoot HKEY_CURRENT_USER = RegRoot::CurrentUser;

// The key of all of the program's settings.
inline const QString kSettingsKey = QStringLiteral("Software\\Velmoor\\Kalvena");

bool RegReadBool(RegRoot root, const QString& key, const QString& name, bool defaultValue);
std::int32_t RegReadInt(RegRoot root, const QString& key, const QString& name,
                        std::int32_t defaultValue);
QString RegReadString(RegRoot root, const QString& key, const QString& name,
                      const QString& defaultValue);
void RegWriteBool(RegRoot root, const QString& key, const QString& name, bool value);
void RegWriteInt(RegRoot root, const QString& key, const QString& name, std::int32_t value);
void RegWriteString(RegRoot root, const QString& key, const QString& name, const QString& value);
// Several integers in one change of the store: another copy sees all of them or none.
void RegWriteInts(RegRoot root, const QString& key,
                  const QList<std::pair<QString, std::int32_t>>& values);
// Several values of any kind in one change of the store, written once.
void RegWriteValues(RegRoot root, const QString& key, const QList<RegEntry>& entries);

// The user's settings file, and whether this run found it there but unreadable (damaged):
// every setting then read as its default, and the first write kept the file aside as
// DamagedSettingsCopy() before it replaced it.
QString SettingsFilePath();
bool SettingsFileDamaged();
QString DamagedSettingsCopy();

// The program's version as "major.minor.release.build".
QString FileVersionText();
QString FormatFileVersion(std::uint16_t major, std::uint16_t minor, std::uint16_t release,
                          std::uint16_t build);

// Shell folder identifiers understood by GetSpecialFolder.
inline constexpr int CSIDL_PERSONAL = 5; // the user's documents folder

// The path of a special folder, without a trailing '/'; empty for an unknown identifier.
QString GetSpecialFolder(int folderId);
// The temporary folder, with a trailing '/' when it exists.
QString GetTempFolder();
// The system's own view of the network; contacts no host. Safe from any thread.
bool IsInternetConnected();

} // namespace kalvena
