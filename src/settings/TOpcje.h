#pragma once
// The program's settings: every stored setting with its name, type, default and the value an
// object that has not read the store yet holds, in one table (TOpcje.cpp), and the paths
// derived from them. The values the program needs before the window exists (the copy limit,
// the tray at start, the first-run marks) are read through the same table by their keys.
// Run-time state (the volume to unmute to, recording, the editor's mode, the first showing)
// lives with the parts that own it. Every change of a value is told (changed()), so that views
// follow the settings rather than being told by whoever changed them. Main thread only; the
// stream worker gets copies.

#include <QObject>
#include <QString>
#include <cstdint>
#include <span>

namespace kalvena {

class TOpcje : public QObject {
    Q_OBJECT
public:
    // Every value stored under the program's key.
    enum class Key {
        AutoPlay,
        Volume,
        ShowTrayIcon,
        MinimizeToTry,
        CloseToTry,
        AutoMinimize,
        SaveFileTo,
        ShowList,
        ShowWizualization,
        X,
        Y,
        Height,
        DefStatLst,
        SortGroups,
        ShowLastSelected,
        LastSelectedCount,
        SortItem,
        ExpandGroup,
        ExpandLastSelectedGroup,
        RunOnlyOnece,
        BackColor,
        LastStationName,
        LastStationGroup,
        LastStationUrl,
        ListFolder,
        SongNotifications,
        SplitRecordingBySong,
        // Read and written on their own, never by Load and Save.
        Path,
        Version,
        Name,
        AccessPhraseVerifier,
        Count // not a setting: the number of keys, each with its row of the table
    };
    Q_ENUM(Key)

    // One stored value, read from the store now with the table's default (never throws).
    static bool StoredBool(Key key);
    static std::int32_t StoredInt(Key key);
    static QString StoredText(Key key);
    // Throws RegistryError.
    static void StoreText(Key key, const QString& value);
    static QString StoredName(Key key);

    TOpcje();
    ~TOpcje() override;
    TOpcje(const TOpcje&) = delete;
    TOpcje& operator=(const TOpcje&) = delete;

    void ResetDefaults();
    void Load();
    void Save() const;          // throws RegistryError; values written before the failing one stay
    QString SaveFolder() const; // always ends in '/' unless empty
    QString StationListPath() const;
    QString StationListName() const;

    bool AutoPlay() const { return AutoPlay_; }
    void setAutoPlay(bool v) { assign(Key::AutoPlay, AutoPlay_, v); }
    QString DefStatLst() const { return DefStatLst_; }
    void setDefStatLst(const QString& v) { assign(Key::DefStatLst, DefStatLst_, v); }
    int Volume() const; // 0..100
    void setVolume(int v);
    bool ShowTrayIcon() const { return ShowTrayIcon_; }
    void setShowTrayIcon(bool v) { assign(Key::ShowTrayIcon, ShowTrayIcon_, v); }
    bool MinimizeToTry() const { return MinimizeToTry_; }
    void setMinimizeToTry(bool v) { assign(Key::MinimizeToTry, MinimizeToTry_, v); }
    bool CloseToTry() const { return CloseToTry_; }
    void setCloseToTry(bool v) { assign(Key::CloseToTry, CloseToTry_, v); }
    bool AutoMinimize() const { return AutoMinimize_; }
    void setAutoMinimize(bool v) { assign(Key::AutoMinimize, AutoMinimize_, v); }
    QString SaveFileTo() const { return SaveFileTo_; }
    void setSaveFileTo(const QString& v) { assign(Key::SaveFileTo, SaveFileTo_, v); }
    bool ShowList() const { return ShowList_; }
    void setShowList(bool v) { assign(Key::ShowList, ShowList_, v); }
    bool ShowWizualization() const { return ShowWizualization_; }
    void setShowWizualization(bool v) { assign(Key::ShowWizualization, ShowWizualization_, v); }
    std::int32_t X() const { return X_; }
    void setX(std::int32_t v) { assign(Key::X, X_, v); }
    std::int32_t Y() const { return Y_; }
    void setY(std::int32_t v) { assign(Key::Y, Y_, v); }
    std::int32_t Height() const { return Height_; }
    void setHeight(std::int32_t v) { assign(Key::Height, Height_, v); }
    bool SortGroups() const { return SortGroups_; }
    void setSortGroups(bool v) { assign(Key::SortGroups, SortGroups_, v); }
    bool SortItem() const { return SortItem_; }
    void setSortItem(bool v) { assign(Key::SortItem, SortItem_, v); }
    bool ShowLastSelected() const { return ShowLastSelected_; }
    void setShowLastSelected(bool v) { assign(Key::ShowLastSelected, ShowLastSelected_, v); }
    int LastSelectedCount() const; // 1..100
    void setLastSelectedCount(int v);
    bool ExpandGroup() const { return ExpandGroup_; }
    void setExpandGroup(bool v) { assign(Key::ExpandGroup, ExpandGroup_, v); }
    bool ExpandLastSelectedGroup() const { return ExpandLastSelectedGroup_; }
    void setExpandLastSelectedGroup(bool v) {
        assign(Key::ExpandLastSelectedGroup, ExpandLastSelectedGroup_, v);
    }
    bool RunOnlyOnece() const { return RunOnlyOnece_; }
    void setRunOnlyOnece(bool v) { assign(Key::RunOnlyOnece, RunOnlyOnece_, v); }
    std::int32_t BackColor() const { return BackColor_; } // 0x00BBGGRR
    void setBackColor(std::int32_t v) { assign(Key::BackColor, BackColor_, v); }
    // The station that played last, for Play with nothing chosen after a restart.
    QString LastStationName() const { return LastStationName_; }
    void setLastStationName(const QString& v) { assign(Key::LastStationName, LastStationName_, v); }
    QString LastStationGroup() const { return LastStationGroup_; }
    void setLastStationGroup(const QString& v) {
        assign(Key::LastStationGroup, LastStationGroup_, v);
    }
    QString LastStationUrl() const { return LastStationUrl_; }
    void setLastStationUrl(const QString& v) { assign(Key::LastStationUrl, LastStationUrl_, v); }
    // The folder the list and playlist dialogs were last used in.
    QString ListFolder() const { return ListFolder_; }
    void setListFolder(const QString& v) { assign(Key::ListFolder, ListFolder_, v); }
    // A desktop notification of each new song while the window is in the tray or minimised.
    bool SongNotifications() const { return SongNotifications_; }
    void setSongNotifications(bool v) { assign(Key::SongNotifications, SongNotifications_, v); }
    // A recording goes into one file per song, named after its title.
    bool SplitRecordingBySong() const { return SplitRecordingBySong_; }
    void setSplitRecordingBySong(bool v) {
        assign(Key::SplitRecordingBySong, SplitRecordingBySong_, v);
    }

signals:
    // A value differs from what it was (a setter, Load or ResetDefaults changed it).
    void changed(kalvena::TOpcje::Key key);

private:
    struct Field;
    template <typename T, typename V> void assign(Key key, T& member, const V& value) {
        if (member == value)
            return;
        member = value;
        emit changed(key);
    }
    static std::span<const Field> fields();
    static const Field& field(Key key);

    bool AutoPlay_ = false;
    QString DefStatLst_;
    std::uint8_t Volume_ = 0;
    bool ShowTrayIcon_ = false;
    bool MinimizeToTry_ = false;
    bool CloseToTry_ = false;
    bool AutoMinimize_ = false;
    QString SaveFileTo_;
    bool ShowList_ = false;
    bool ShowWizualization_ = false;
    std::int32_t X_ = 0;
    std::int32_t Y_ = 0;
    std::int32_t Height_ = 0;
    bool SortGroups_ = false;
    bool SortItem_ = false;
    bool ShowLastSelected_ = false;
    std::uint8_t LastSelectedCount_ = 0;
    bool ExpandGroup_ = false;
    bool ExpandLastSelectedGroup_ = false;
    bool RunOnlyOnece_ = false;
    std::int32_t BackColor_ = 0;
    QString LastStationName_;
    QString LastStationGroup_;
    QString LastStationUrl_;
    QString ListFolder_;
    bool SongNotifications_ = true;
    bool SplitRecordingBySong_ = false;
};

} // namespace kalvena
