#include "settings/TOpcje.h"

#include "platform/AppPaths.h"
#include "settings/U_WspolneFunkcje.h"

#include <QFileInfo>
#include <algorithm>
#include <span>
#include <variant>
#include <vector>

namespace kalvena {

namespace {
constexpr int kRunOnlyOneCopy = 1;
constexpr int kRunManyCopies = 100;
} // namespace

// One row per stored setting, in the order of the keys (checked when compiling), which is
// the order Load reads them. `saveRank` is the order in which
// Save writes them: integers, then yes/no values, then texts, then the copy limit; rows
// without one are read and written on their own. `resetValue` is what an object holds before
// it reads the store (not always the stored default: the design starts the volume at 0).
struct TOpcje::Field {
    enum class Kind {
        Bool,
        Int,
        Byte, // stored as an integer; its low 8 bits are kept
        Text,
        SaveFolder, // text; its default is the documents folder, it is saved as SaveFolder()
        CopyLimit,  // yes/no stored as the integer 1 (yes) or 100 (no)
    };
    using Member = std::variant<std::monostate, bool TOpcje::*, std::int32_t TOpcje::*,
                                std::uint8_t TOpcje::*, QString TOpcje::*>;
    static constexpr int kOnItsOwn = -1;

    Key key;
    const char* name;
    Kind kind;
    std::int32_t defaultValue; // for Bool: 0 or 1; unused for texts
    std::int32_t resetValue;
    int saveRank;
    Member member;
    int (TOpcje::*clamped)() const = nullptr; // Byte: the getter that keeps the value in range
    // The window's place and height: written together in one change of the store, so that
    // two copies closing at once cannot leave the place of one with the height of the other.
    bool windowGeometry = false;
    const char* textDefault = ""; // Text
};

std::span<const TOpcje::Field> TOpcje::fields() {
    using K = Field::Kind;
    using Key = TOpcje::Key;
    constexpr int own = Field::kOnItsOwn;
    static constexpr Field table[] = {
        {Key::AutoPlay, "AutoPlay", K::Bool, 0, 0, 6, &TOpcje::AutoPlay_},
        {Key::Volume, "Volume", K::Byte, 33, 0, 0, &TOpcje::Volume_, &TOpcje::Volume},
        {Key::ShowTrayIcon, "ShowTrayIcon", K::Bool, 1, 1, 7, &TOpcje::ShowTrayIcon_},
        {Key::MinimizeToTry, "MinimizeToTry", K::Bool, 1, 1, 8, &TOpcje::MinimizeToTry_},
        {Key::CloseToTry, "CloseToTry", K::Bool, 0, 0, 9, &TOpcje::CloseToTry_},
        {Key::AutoMinimize, "AutoMinimize", K::Bool, 0, 0, 10, &TOpcje::AutoMinimize_},
        {Key::SaveFileTo, "SaveFileTo", K::SaveFolder, 0, 0, 19, &TOpcje::SaveFileTo_},
        {Key::ShowList, "ShowList", K::Bool, 1, 1, 11, &TOpcje::ShowList_},
        {Key::ShowWizualization, "ShowWizualization", K::Bool, 1, 1, 12,
         &TOpcje::ShowWizualization_},
        {Key::X, "X", K::Int, 100, 0, 1, &TOpcje::X_, nullptr, true},
        {Key::Y, "Y", K::Int, 100, 0, 2, &TOpcje::Y_, nullptr, true},
        {Key::Height, "Height", K::Int, 655, 0, 3, &TOpcje::Height_, nullptr, true},
        {Key::DefStatLst, "DefStatLst", K::Text, 0, 0, 18, &TOpcje::DefStatLst_},
        {Key::SortGroups, "SortGroups", K::Bool, 0, 0, 13, &TOpcje::SortGroups_},
        {Key::ShowLastSelected, "ShowLastSelected", K::Bool, 1, 0, 14, &TOpcje::ShowLastSelected_},
        {Key::LastSelectedCount, "LastSelectedCount", K::Byte, 10, 0, 4,
         &TOpcje::LastSelectedCount_, &TOpcje::LastSelectedCount},
        {Key::SortItem, "SortItem", K::Bool, 1, 1, 15, &TOpcje::SortItem_},
        {Key::ExpandGroup, "ExpandGroup", K::Bool, 0, 0, 16, &TOpcje::ExpandGroup_},
        {Key::ExpandLastSelectedGroup, "ExpandLastSelectedGroup", K::Bool, 1, 0, 17,
         &TOpcje::ExpandLastSelectedGroup_},
        {Key::RunOnlyOnece, "RunOnlyOnece", K::CopyLimit, kRunOnlyOneCopy, 0, 20,
         &TOpcje::RunOnlyOnece_},
        {Key::BackColor, "BackColor", K::Int, 16777215, 0, 5, &TOpcje::BackColor_},
        {Key::LastStationName, "LastStationName", K::Text, 0, 0, 21, &TOpcje::LastStationName_},
        {Key::LastStationGroup, "LastStationGroup", K::Text, 0, 0, 22, &TOpcje::LastStationGroup_},
        {Key::LastStationUrl, "LastStationUrl", K::Text, 0, 0, 23, &TOpcje::LastStationUrl_},
        {Key::ListFolder, "ListFolder", K::Text, 0, 0, 24, &TOpcje::ListFolder_},
        {Key::SongNotifications, "SongNotifications", K::Bool, 1, 1, 25,
         &TOpcje::SongNotifications_},
        {Key::SplitRecordingBySong, "SplitRecordingBySong", K::Bool, 0, 0, 26,
         &TOpcje::SplitRecordingBySong_},
        // The first-run marks: the program's file, version and title when it last started.
        {Key::Path, "Path", K::Text, 0, 0, own, {}},
        {Key::Version, "Version", K::Text, 0, 0, own, {}},
        {Key::Name, "Name", K::Text, 0, 0, own, {}},
        // The verifier of the hidden function's access phrase: PBKDF2-SHA256, salted. Its
        // default is the verifier of the phrase the program always had.
        {Key::AccessPhraseVerifier,
         "AccessPhraseVerifier",
         K::Text,
         0,
         0,
         own,
         {},
         nullptr,
         false,
         "pbkdf2-sha256$100000$a8bfa09362c290b12644ec2e0f4fb0f7$"
         "9a015c346a2a44c404d59c349e28a40ecf0f51133d1dd2a03f37b1e2d67eab69"},
    };
    constexpr auto everyKeyInItsRow = [](const auto& rows) {
        if (std::size(rows) != std::size_t(Key::Count))
            return false;
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            if (rows[i].key != Key(i))
                return false;
        }
        return true;
    };
    static_assert(everyKeyInItsRow(table), "TOpcje: one row per key, in the keys' order");
    return table;
}

const TOpcje::Field& TOpcje::field(Key key) {
    return fields()[std::size_t(key)];
}

QString TOpcje::StoredName(Key key) {
    return QString::fromLatin1(field(key).name);
}

bool TOpcje::StoredBool(Key key) {
    const Field& f = field(key);
    if (f.kind == Field::Kind::CopyLimit)
        return StoredInt(key) == kRunOnlyOneCopy;
    return RegReadBool(HKEY_CURRENT_USER, kSettingsKey, StoredName(key), f.defaultValue != 0);
}

std::int32_t TOpcje::StoredInt(Key key) {
    return RegReadInt(HKEY_CURRENT_USER, kSettingsKey, StoredName(key), field(key).defaultValue);
}

QString TOpcje::StoredText(Key key) {
    const Field& f = field(key);
    const QString fallback = f.kind == Field::Kind::SaveFolder ? GetSpecialFolder(CSIDL_PERSONAL)
                                                               : QString::fromLatin1(f.textDefault);
    return RegReadString(HKEY_CURRENT_USER, kSettingsKey, StoredName(key), fallback);
}

void TOpcje::StoreText(Key key, const QString& value) {
    RegWriteString(HKEY_CURRENT_USER, kSettingsKey, StoredName(key), value);
}

TOpcje::TOpcje() {
    ResetDefaults();
}

TOpcje::~TOpcje() = default;

void TOpcje::ResetDefaults() {
    for (const Field& f : fields()) {
        if (std::holds_alternative<bool TOpcje::*>(f.member))
            assign(f.key, this->*std::get<bool TOpcje::*>(f.member), f.resetValue != 0);
        else if (std::holds_alternative<std::int32_t TOpcje::*>(f.member))
            assign(f.key, this->*std::get<std::int32_t TOpcje::*>(f.member), f.resetValue);
        else if (std::holds_alternative<std::uint8_t TOpcje::*>(f.member))
            assign(f.key, this->*std::get<std::uint8_t TOpcje::*>(f.member),
                   std::uint8_t(f.resetValue));
        else if (std::holds_alternative<QString TOpcje::*>(f.member))
            assign(f.key, this->*std::get<QString TOpcje::*>(f.member), QString());
    }
}

void TOpcje::Load() {
    using K = Field::Kind;
    for (const Field& f : fields()) {
        if (f.saveRank == Field::kOnItsOwn)
            continue;
        const QString name = QString::fromLatin1(f.name);
        switch (f.kind) {
        case K::Bool:
            assign(f.key, this->*std::get<bool TOpcje::*>(f.member),
                   RegReadBool(HKEY_CURRENT_USER, kSettingsKey, name, f.defaultValue != 0));
            break;
        case K::Int:
            assign(f.key, this->*std::get<std::int32_t TOpcje::*>(f.member),
                   RegReadInt(HKEY_CURRENT_USER, kSettingsKey, name, f.defaultValue));
            break;
        case K::Byte:
            assign(f.key, this->*std::get<std::uint8_t TOpcje::*>(f.member),
                   std::uint8_t(RegReadInt(HKEY_CURRENT_USER, kSettingsKey, name, f.defaultValue) &
                                0xFF));
            break;
        case K::Text:
            assign(f.key, this->*std::get<QString TOpcje::*>(f.member),
                   RegReadString(HKEY_CURRENT_USER, kSettingsKey, name, QString()));
            break;
        case K::SaveFolder:
            assign(f.key, this->*std::get<QString TOpcje::*>(f.member),
                   RegReadString(HKEY_CURRENT_USER, kSettingsKey, name,
                                 GetSpecialFolder(CSIDL_PERSONAL)));
            break;
        case K::CopyLimit:
            assign(f.key, this->*std::get<bool TOpcje::*>(f.member),
                   RegReadInt(HKEY_CURRENT_USER, kSettingsKey, name, f.defaultValue) ==
                       kRunOnlyOneCopy);
            break;
        }
    }
}

void TOpcje::Save() const {
    using K = Field::Kind;
    std::vector<const Field*> order;
    for (const Field& f : fields()) {
        if (f.saveRank != Field::kOnItsOwn)
            order.push_back(&f);
    }
    std::sort(order.begin(), order.end(),
              [](const Field* a, const Field* b) { return a->saveRank < b->saveRank; });
    // One change of the store: the settings file is written (and synced) once, not once a
    // value, and a failure leaves the old file whole.
    QList<RegEntry> entries;
    const auto dword = [](std::int32_t v) {
        return RegValue::fromDword(std::uint32_t(v));
    };
    bool geometryWritten = false;
    for (const Field* f : order) {
        const QString name = QString::fromLatin1(f->name);
        if (f->windowGeometry) {
            // The window's place and size stand together, where the first of them stands.
            if (!std::exchange(geometryWritten, true)) {
                for (const Field* g : order) {
                    if (g->windowGeometry)
                        entries.append({QString::fromLatin1(g->name),
                                        dword(this->*std::get<std::int32_t TOpcje::*>(g->member))});
                }
            }
            continue;
        }
        switch (f->kind) {
        case K::Bool:
            entries.append({name, dword(this->*std::get<bool TOpcje::*>(f->member) ? 1 : 0)});
            break;
        case K::Int:
            entries.append({name, dword(this->*std::get<std::int32_t TOpcje::*>(f->member))});
            break;
        case K::Byte:
            entries.append({name, dword((this->*f->clamped)())});
            break;
        case K::Text:
            entries.append(
                {name, RegValue::fromString(this->*std::get<QString TOpcje::*>(f->member))});
            break;
        case K::SaveFolder:
            entries.append({name, RegValue::fromString(SaveFolder())});
            break;
        case K::CopyLimit:
            entries.append(
                {name, dword(this->*std::get<bool TOpcje::*>(f->member) ? kRunOnlyOneCopy
                                                                        : kRunManyCopies)});
            break;
        }
    }
    RegWriteValues(HKEY_CURRENT_USER, kSettingsKey, entries);
}

int TOpcje::Volume() const {
    return std::min<int>(Volume_, 100);
}

void TOpcje::setVolume(int v) {
    assign(Key::Volume, Volume_, std::uint8_t(std::clamp(v, 0, 100)));
}

int TOpcje::LastSelectedCount() const {
    return std::clamp<int>(LastSelectedCount_, 1, 100);
}

void TOpcje::setLastSelectedCount(int v) {
    assign(Key::LastSelectedCount, LastSelectedCount_, std::uint8_t(std::clamp(v, 1, 100)));
}

QString TOpcje::SaveFolder() const {
    QString folder = QFileInfo(SaveFileTo_).isDir() && !SaveFileTo_.isEmpty()
                         ? SaveFileTo_
                         : GetSpecialFolder(CSIDL_PERSONAL);
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString TOpcje::StationListPath() const {
    if (!DefStatLst_.isEmpty() && QFileInfo(DefStatLst_).isFile())
        return DefStatLst_;
    return AppPaths::programFolder() + QStringLiteral("/stacje.isr");
}

QString TOpcje::StationListName() const {
    return QFileInfo(StationListPath()).completeBaseName();
}

} // namespace kalvena
