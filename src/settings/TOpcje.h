#pragma once
// The program's settings: every persistent setting with its stored name, type and default
// in one table (TOpcje.cpp), a few run-time flags several parts share, and the paths
// derived from the settings. Main thread only; the stream worker gets copies.

#include <QDateTime>
#include <QString>
#include <cstdint>

namespace kalvena {

class TOpcje {
public:
    TOpcje();
    ~TOpcje();
    TOpcje(const TOpcje&) = delete;
    TOpcje& operator=(const TOpcje&) = delete;

    void ResetDefaults();
    void Load();
    void Save() const; // throws RegistryError; values written before the failing one stay
    // Marks now as the start of a recording. A file already at the name that start gives
    // (two recordings in one second) makes the name take a number, so nothing is overwritten.
    void MarkRecordingStart(const QDateTime& at = QDateTime::currentDateTime());

    QString SaveFolder() const; // always ends in '/' unless empty
    QString RecordingFileName() const;
    QString RecordingFilePath() const;
    QString StationListPath() const;
    QString StationListName() const;

    bool AutoPlay() const { return AutoPlay_; }
    void setAutoPlay(bool v) { AutoPlay_ = v; }
    QString DefStatLst() const { return DefStatLst_; }
    void setDefStatLst(const QString& v) { DefStatLst_ = v; }
    bool Recording() const { return Recording_; }
    void setRecording(bool v) { Recording_ = v; }
    QDateTime RecordingStart() const { return RecordingStart_; }
    void setRecordingStart(const QDateTime& v) { RecordingStart_ = v; }
    bool SettingsLoaded() const { return SettingsLoaded_; }
    void setSettingsLoaded(bool v) { SettingsLoaded_ = v; }
    int Volume() const; // 0..100
    void setVolume(int v);
    double RememberedVolume() const { return RememberedVolume_; }
    void setRememberedVolume(double v) { RememberedVolume_ = v; }
    bool ShowTrayIcon() const { return ShowTrayIcon_; }
    void setShowTrayIcon(bool v) { ShowTrayIcon_ = v; }
    bool MinimizeToTry() const { return MinimizeToTry_; }
    void setMinimizeToTry(bool v) { MinimizeToTry_ = v; }
    bool CloseToTry() const { return CloseToTry_; }
    void setCloseToTry(bool v) { CloseToTry_ = v; }
    bool AutoMinimize() const { return AutoMinimize_; }
    void setAutoMinimize(bool v) { AutoMinimize_ = v; }
    QString SaveFileTo() const { return SaveFileTo_; }
    void setSaveFileTo(const QString& v) { SaveFileTo_ = v; }
    bool ShowList() const { return ShowList_; }
    void setShowList(bool v) { ShowList_ = v; }
    bool ShowWizualization() const { return ShowWizualization_; }
    void setShowWizualization(bool v) { ShowWizualization_ = v; }
    std::int32_t X() const { return X_; }
    void setX(std::int32_t v) { X_ = v; }
    std::int32_t Y() const { return Y_; }
    void setY(std::int32_t v) { Y_ = v; }
    std::int32_t Height() const { return Height_; }
    void setHeight(std::int32_t v) { Height_ = v; }
    bool AddMode() const { return AddMode_; }
    void setAddMode(bool v) { AddMode_ = v; }
    bool SortGroups() const { return SortGroups_; }
    void setSortGroups(bool v) { SortGroups_ = v; }
    bool SortItem() const { return SortItem_; }
    void setSortItem(bool v) { SortItem_ = v; }
    bool ShowLastSelected() const { return ShowLastSelected_; }
    void setShowLastSelected(bool v) { ShowLastSelected_ = v; }
    int LastSelectedCount() const; // 1..100
    void setLastSelectedCount(int v);
    bool ExpandGroup() const { return ExpandGroup_; }
    void setExpandGroup(bool v) { ExpandGroup_ = v; }
    bool ExpandLastSelectedGroup() const { return ExpandLastSelectedGroup_; }
    void setExpandLastSelectedGroup(bool v) { ExpandLastSelectedGroup_ = v; }
    bool RunOnlyOnece() const { return RunOnlyOnece_; }
    void setRunOnlyOnece(bool v) { RunOnlyOnece_ = v; }
    bool FirstShowPending() const { return FirstShowPending_; }
    void setFirstShowPending(bool v) { FirstShowPending_ = v; }
    std::int32_t BackColor() const { return BackColor_; } // 0x00BBGGRR
    void setBackColor(std::int32_t v) { BackColor_ = v; }

private:
    struct Field;
    static const Field* fields(int& count);

    bool AutoPlay_ = false;
    QString DefStatLst_;
    bool Recording_ = false;
    QDateTime RecordingStart_;
    int RecordingNumber_ = 0; // 0: the plain name; 2, 3, ...: taken names before it
    bool SettingsLoaded_ = false;
    std::uint8_t Volume_ = 0;
    double RememberedVolume_ = 0;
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
    bool AddMode_ = false;
    bool SortGroups_ = false;
    bool SortItem_ = false;
    bool ShowLastSelected_ = false;
    std::uint8_t LastSelectedCount_ = 0;
    bool ExpandGroup_ = false;
    bool ExpandLastSelectedGroup_ = false;
    bool RunOnlyOnece_ = false;
    bool FirstShowPending_ = false;
    std::int32_t BackColor_ = 0;
};

} // namespace kalvena
