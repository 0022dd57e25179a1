#pragma once
// What the window's directory and playlist part (MainFormDirectory) may use of the window:
// its widgets, boxes and file dialogs, the core, and the list view's few operations.

#include "stations/TStacja.h"

#include <QList>
#include <QString>
#include <functional>

class QUrl;
class QWidget;

namespace kalvena {

class FileDialogs;
class KalvenaCore;
class MessageBoxes;
struct Tf_MainFormUi;

class DirectoryWindow {
public:
    // The window itself: the owner of boxes, dialogs and the part.
    virtual QWidget& Owner() = 0;
    virtual Tf_MainFormUi& ui() = 0;
    virtual MessageBoxes& Boxes() = 0;
    virtual FileDialogs& Files() = 0;
    virtual KalvenaCore& Core() = 0;
    virtual bool OpenUrl(const QUrl& url) = 0;
    virtual bool IsReachable(const QUrl& url) = 0;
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
