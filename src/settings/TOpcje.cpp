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
constexpr double kInitialRememberedVolume = 33.3333333333;
constexpr int kRunOnlyOneCopy = 1;
constexpr int kRunManyCopies = 100;
} // namespace

// One row per persistent setting, in the order Load reads them. `saveRank` is the order in
// which Save writes them: integers, then yes/no values, then texts, then the copy limit.
struct TOpcje::Field {
    enum class Kind {
        Bool,
        Int,
        Byte, // stored as an integer; its low 8 bits are kept
        Text,
        SaveFolder, // text; its default is the documents folder, it is saved as SaveFolder()
        CopyLimit,  // yes/no stored as the integer 1 (yes) or 100 (no)
    };
    const char* name;
    Kind kind;
    std::int32_t defaultValue; // for Bool: 0 or 1; unused for texts
    int saveRank;
    std::variant<bool TOpcje::*, std::int32_t TOpcje::*, std::uint8_t TOpcje::*, QString TOpcje::*>
        member;
    int (TOpcje::*clamped)() const = nullptr; // Byte: the getter that keeps the value in range
    // The window's place and height: written together in one change of the store, so that
    // two copies closing at once cannot leave the place of one with the height of the other.
    bool windowGeometry = false;
};

const TOpcje::Field* TOpcje::fields(int& count) {
    using K = Field::Kind;
    static const Field table[] = {
        {"AutoPlay", K::Bool, 0, 6, &TOpcje::AutoPlay_},
        {"Volume", K::Byte, 33, 0, &TOpcje::Volume_, &TOpcje::Volume},
        {"ShowTrayIcon", K::Bool, 1, 7, &TOpcje::ShowTrayIcon_},
        {"MinimizeToTry", K::Bool, 1, 8, &TOpcje::MinimizeToTry_},
        {"CloseToTry", K::Bool, 0, 9, &TOpcje::CloseToTry_},
        {"AutoMinimize", K::Bool, 0, 10, &TOpcje::AutoMinimize_},
        {"SaveFileTo", K::SaveFolder, 0, 19, &TOpcje::SaveFileTo_},
        {"ShowList", K::Bool, 1, 11, &TOpcje::ShowList_},
        {"ShowWizualization", K::Bool, 1, 12, &TOpcje::ShowWizualization_},
        {"X", K::Int, 100, 1, &TOpcje::X_, nullptr, true},
        {"Y", K::Int, 100, 2, &TOpcje::Y_, nullptr, true},
        {"Height", K::Int, 655, 3, &TOpcje::Height_, nullptr, true},
        {"DefStatLst", K::Text, 0, 18, &TOpcje::DefStatLst_},
        {"SortGroups", K::Bool, 0, 13, &TOpcje::SortGroups_},
        {"ShowLastSelected", K::Bool, 1, 14, &TOpcje::ShowLastSelected_},
        {"LastSelectedCount", K::Byte, 10, 4, &TOpcje::LastSelectedCount_,
         &TOpcje::LastSelectedCount},
        {"SortItem", K::Bool, 1, 15, &TOpcje::SortItem_},
        {"ExpandGroup", K::Bool, 0, 16, &TOpcje::ExpandGroup_},
        {"ExpandLastSelectedGroup", K::Bool, 1, 17, &TOpcje::ExpandLastSelectedGroup_},
        {"RunOnlyOnece", K::CopyLimit, kRunOnlyOneCopy, 20, &TOpcje::RunOnlyOnece_},
        {"BackColor", K::Int, 16777215, 5, &TOpcje::BackColor_},
    };
    count = int(std::size(table));
    return table;
}

TOpcje::TOpcje() {
    ResetDefaults();
}

TOpcje::~TOpcje() = default;

void TOpcje::ResetDefaults() {
    // The state of an object that has not read the store yet, not the stored defaults:
    // what is not named here starts at zero.
    AutoPlay_ = false;
    DefStatLst_.clear();
    Recording_ = false;
    SettingsLoaded_ = false;
    ShowList_ = true;
    ShowWizualization_ = true;
    SaveFileTo_.clear();
    ShowTrayIcon_ = true;
    MinimizeToTry_ = true;
    CloseToTry_ = false;
    RememberedVolume_ = kInitialRememberedVolume;
    SortGroups_ = false;
    SortItem_ = true;
    FirstShowPending_ = true;
    RecordingStart_ = QDateTime::currentDateTime();
    RecordingNumber_ = 0;
    Volume_ = 0;
    AutoMinimize_ = false;
    X_ = Y_ = Height_ = 0;
    AddMode_ = false;
    ShowLastSelected_ = false;
    LastSelectedCount_ = 0;
    ExpandGroup_ = false;
    ExpandLastSelectedGroup_ = false;
    RunOnlyOnece_ = false;
    BackColor_ = 0;
}

void TOpcje::Load() {
    using K = Field::Kind;
    int count = 0;
    const Field* table = fields(count);
    for (const Field& f : std::span(table, count)) {
        const QString name = QString::fromLatin1(f.name);
        switch (f.kind) {
        case K::Bool:
            this->*std::get<bool TOpcje::*>(f.member) =
                RegReadBool(HKEY_CURRENT_USER, kSettingsKey, name, f.defaultValue != 0);
            break;
        case K::Int:
            this->*std::get<std::int32_t TOpcje::*>(f.member) =
                RegReadInt(HKEY_CURRENT_USER, kSettingsKey, name, f.defaultValue);
            break;
        case K::Byte:
            this->*std::get<std::uint8_t TOpcje::*>(f.member) = std::uint8_t(
                RegReadInt(HKEY_CURRENT_USER, kSettingsKey, name, f.defaultValue) & 0xFF);
            break;
        case K::Text:
            this->*std::get<QString TOpcje::*>(f.member) =
                RegReadString(HKEY_CURRENT_USER, kSettingsKey, name, QString());
            break;
        case K::SaveFolder:
            this->*std::get<QString TOpcje::*>(f.member) = RegReadString(
                HKEY_CURRENT_USER, kSettingsKey, name, GetSpecialFolder(CSIDL_PERSONAL));
            break;
        case K::CopyLimit:
            this->*std::get<bool TOpcje::*>(f.member) =
                RegReadInt(HKEY_CURRENT_USER, kSettingsKey, name, f.defaultValue) ==
                kRunOnlyOneCopy;
            break;
        }
    }
    SettingsLoaded_ = true;
}

void TOpcje::Save() const {
    using K = Field::Kind;
    int count = 0;
    const Field* table = fields(count);
    std::vector<const Field*> order;
    for (const Field& f : std::span(table, count))
        order.push_back(&f);
    std::sort(order.begin(), order.end(),
              [](const Field* a, const Field* b) { return a->saveRank < b->saveRank; });
    QList<std::pair<QString, std::int32_t>> geometry;
    for (const Field* f : order) {
        if (f->windowGeometry)
            geometry.append(
                {QString::fromLatin1(f->name), this->*std::get<std::int32_t TOpcje::*>(f->member)});
    }
    bool geometryWritten = false;
    for (const Field* f : order) {
        const QString name = QString::fromLatin1(f->name);
        if (f->windowGeometry) {
            if (!geometryWritten)
                RegWriteInts(HKEY_CURRENT_USER, kSettingsKey, geometry);
            geometryWritten = true;
            continue;
        }
        switch (f->kind) {
        case K::Bool:
            RegWriteBool(HKEY_CURRENT_USER, kSettingsKey, name,
                         this->*std::get<bool TOpcje::*>(f->member));
            break;
        case K::Int:
            RegWriteInt(HKEY_CURRENT_USER, kSettingsKey, name,
                        this->*std::get<std::int32_t TOpcje::*>(f->member));
            break;
        case K::Byte:
            RegWriteInt(HKEY_CURRENT_USER, kSettingsKey, name, (this->*f->clamped)());
            break;
        case K::Text:
            RegWriteString(HKEY_CURRENT_USER, kSettingsKey, name,
                           this->*std::get<QString TOpcje::*>(f->member));
            break;
        case K::SaveFolder:
            RegWriteString(HKEY_CURRENT_USER, kSettingsKey, name, SaveFolder());
            break;
        case K::CopyLimit:
            RegWriteInt(HKEY_CURRENT_USER, kSettingsKey, name,
                        this->*std::get<bool TOpcje::*>(f->member) ? kRunOnlyOneCopy
                                                                   : kRunManyCopies);
            break;
        }
    }
}

void TOpcje::MarkRecordingStart(const QDateTime& at) {
    RecordingStart_ = at;
    RecordingNumber_ = 0;
    while (QFileInfo::exists(RecordingFilePath()))
        RecordingNumber_ = RecordingNumber_ == 0 ? 2 : RecordingNumber_ + 1;
}

int TOpcje::Volume() const {
    return std::min<int>(Volume_, 100);
}

void TOpcje::setVolume(int v) {
    Volume_ = std::uint8_t(std::clamp(v, 0, 100));
}

int TOpcje::LastSelectedCount() const {
    return std::clamp<int>(LastSelectedCount_, 1, 100);
}

void TOpcje::setLastSelectedCount(int v) {
    LastSelectedCount_ = std::uint8_t(std::clamp(v, 1, 100));
}

QString TOpcje::SaveFolder() const {
    QString folder = QFileInfo(SaveFileTo_).isDir() && !SaveFileTo_.isEmpty()
                         ? SaveFileTo_
                         : GetSpecialFolder(CSIDL_PERSONAL);
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString TOpcje::RecordingFileName() const {
    const QString number =
        RecordingNumber_ ? QStringLiteral(" (%1)").arg(RecordingNumber_) : QString();
    return QStringLiteral("Nagranie z Kalvena (") +
           RecordingStart_.toString(QStringLiteral("dd.MM.yyyy")) + u' ' +
           RecordingStart_.toString(QStringLiteral("HH.mm.ss")) + u')' + number +
           QStringLiteral(".mp3");
}

QString TOpcje::RecordingFilePath() const {
    return SaveFolder() + RecordingFileName();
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
