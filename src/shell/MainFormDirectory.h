#pragma once
// What the main window does with the community radio directory and with playlists: the
// "Wyszukaj stacje…" dialog and its entry points (the list's menu and context menu, the
// editor, the empty list's hint), listening to and adding a directory station, importing
// a playlist into a group and exporting a group, and the first start's offer of the most
// popular stations of the user's country when the maker's list cannot be had.
//
// It reaches the window only through its public operations (the list, the view, playback,
// the boxes), so the window itself holds no more than one of these and two calls.
//
// Main thread only. A child of the window (tests find it by its object name,
// "MainFormDirectory"), destroyed before the rest of the window.

#include "online/DirectoryStation.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QWidget;

namespace kalvena {

class ClickableLabel;
class EmptyListHint;
class StationDirectory;
class DirectoryWindow;
class Tf_WyszukajStacje;

class MainFormDirectory : public QObject {
    Q_OBJECT
public:
    // Asks for the group stations go into: the groups to offer, the one suggested; nullopt
    // when the user cancels. An editable QInputDialog by default.
    using GroupChooser = std::function<std::optional<QString>(
        QWidget* owner, const QStringList& groups, const QString& suggested)>;

    explicit MainFormDirectory(DirectoryWindow& window);
    ~MainFormDirectory() override;

    void setGroupChooser(GroupChooser chooser) { chooseGroup_ = std::move(chooser); }
    // The country of the first list; the system's locale by default.
    void setLocale(const QLocale& locale) { locale_ = locale; }

    StationDirectory& Directory() { return directory_; }
    // The dialog, made on first use.
    Tf_WyszukajStacje& Dialog();

    // "Wyszukaj stacje…": shows the dialog, offering the current ordinary group for adding.
    void Wyszukajstacje1Click();
    // "Importuj…" and "Eksportuj grupę…" of the list's menu.
    void Importuj1Click();
    void Eksportujgrupe1Click();

    // Plays a directory station through the window's playback and counts the play at the
    // directory.
    void Listen(const DirectoryStation& station);
    // Adds a directory station to a group of the list; the text tells what happened.
    QString Add(const DirectoryStation& station, const QString& group);

    // The first start found no list and could not have the maker's: when the directory can
    // be reached, fetch the most popular stations of the user's country and offer them in
    // one question; `done` runs when that is over, whatever the answer or the failure.
    void OfferPopularStations(std::function<void()> done);

private:
    void installEntryPoints();
    void listMenuShown();
    QString currentOrdinaryGroup() const;
    // Shows the stations of a group that just gained some, without reloading the list
    // (which would stop what plays).
    void ShowGroup(const QString& group);

    // The dialog's status follows the station it started, while it is the one playing.
    void followListening();

    DirectoryWindow& form_;
    StationDirectory& directory_; // the core's
    QString listening_;           // the address "Słuchaj" started, while it is the one chosen
    Tf_WyszukajStacje* dialog_ = nullptr;
    EmptyListHint* hint_ = nullptr;
    ClickableLabel* editorLink_ = nullptr;
    QAction* search_ = nullptr;
    QAction* searchFromList_ = nullptr;
    QAction* import_ = nullptr;
    QAction* export_ = nullptr;
    GroupChooser chooseGroup_;
    QLocale locale_ = QLocale::system();
};

} // namespace kalvena
