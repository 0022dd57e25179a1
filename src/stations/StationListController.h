#pragma once
// What is chosen in the station list and what may be done with it: the station or group the
// user has selected, the editor's mode, and the rules of the reserved groups (the recently
// selected stations and the default station's group, which only the program fills). The list
// view shows the choice and reports the user's moves here; the window's handlers ask here
// what is enabled. Main thread only.

#include "stations/StationDraft.h"
#include "stations/TStacja.h"

#include <QString>
#include <optional>

namespace kalvena {

class TStacje;

class StationListController {
public:
    enum class EditorMode { Closed, Adding, Editing };

    explicit StationListController(TStacje& stations);

    TStacje& stations() { return stations_; }

    // The selected row: a station (its group follows it), a group, or nothing.
    void selectStation(const StationPtr& station);
    void selectGroup(const QString& group);
    void clearSelection();
    // The station the window acts on, without moving the selected group (the list's start
    // station after a load; the station a double click plays).
    void setStation(const StationPtr& station) { station_ = station; }
    const StationPtr& station() const { return station_; }
    const QString& group() const { return group_; }

    bool isReserved(const QString& group) const;
    bool isRecentGroup(const QString& group) const;
    // The selected station lies in a reserved group.
    bool stationIsReserved() const;

    // The editor's buttons: adding into the group of the selection, editing and deleting the
    // station (never an entry of the recently selected group, which goes only whole).
    bool canAdd() const;
    bool canEditOrDelete() const;
    // The list's menu and Ctrl+D: adding into the selected group itself.
    bool canAddToSelectedGroup() const;
    // The menu's edit and delete: not for a station of a reserved group.
    bool canEditSelected() const;
    // The group a new station goes into by default.
    QString groupForNewStation() const;

    void setEditorMode(EditorMode mode) { editorMode_ = mode; }
    bool adding() const { return editorMode_ == EditorMode::Adding; }

    // The editor's rules, in the order the user meets them: the recently selected group is
    // filled only by the program; name, group and default link are needed; only addresses the
    // player can open are kept; a group holds one station of a name (when adding).
    std::optional<DraftRefusal> check(const StationDraft& draft) const;
    // Saves a draft that passed check(): a new station when adding, else the selected one
    // changed. The saved station; null when the editor edits nothing. Throws what the list's
    // save throws, the list in memory keeping the change.
    StationPtr save(const StationDraft& draft);

    // The station `step` places after (or, negative, before) `of` in its group in the order
    // the list shows it (by name when `sorted`), wrapping around; of itself when it is alone,
    // null when it is in no group of the list. An entry of a reserved group (the default
    // station auto-play plays, the recently selected the tray's menu plays) stands for the
    // list's own station of that name and address where there is one; else an entry of the
    // recently selected has the group's entries for neighbours.
    StationPtr neighbour(const TStacja& of, int step, bool sorted) const;
    // The list's station of that group and name (letter case ignored), if any.
    StationPtr find(const QString& group, const QString& name) const;

private:
    TStacje& stations_;
    StationPtr station_;
    QString group_;
    EditorMode editorMode_ = EditorMode::Closed;
};

} // namespace kalvena
