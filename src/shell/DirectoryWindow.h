#pragma once
// What the window's directory and playlist part (MainFormDirectory) may use of the window
// beyond WindowAccess: its file dialogs, its error handling and the list view's few
// operations.

#include "shell/WindowAccess.h"
#include "stations/TStacja.h"

#include <QList>
#include <QString>
#include <functional>

namespace kalvena {

class FileDialogs;

class DirectoryWindow : public WindowAccess {
public:
    virtual FileDialogs& Files() = 0;
    // Runs `work`, saying in a box what it threw; whether it ran through.
    virtual bool Guarded(const std::function<void()>& work, bool ending = false) = 0;
    virtual const QString& CurrentGroup() const = 0;
    virtual QString ListDialogFolder() const = 0;
    virtual void RememberDialogFolder(const QString& chosenFile) = 0;
    virtual void RebuildListView(bool stopPlayback = true) = 0;
    virtual void AddGroup(QList<StationPtr> stations, bool expanded, bool atTop,
                          bool sortItems) = 0;
    virtual void UpdateCaption() = 0;

protected:
    ~DirectoryWindow() = default;
};

} // namespace kalvena
