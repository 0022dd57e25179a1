#pragma once
// What the main window keeps for its online services: the run's online state and the About
// window (created with the main window and kept for the whole run). The timed update check
// reports through the window's report channel, like every other background job; a
// distribution's build has none (BuildKind.h).
//
// Main thread only. Destroyed before the rest of the window.

#include "online/BuildKind.h"
#include "online/SongSearch.h"
#include "online/WebAddresses.h"

#include <QObject>
#include <QUrl>
#include <memory>

class QAction;
class QPainter;
class QRect;

namespace kalvena {

class OnlineServices;
class TF_About;
class OnlineWindow;

class MainFormOnline : public QObject {
    Q_OBJECT
public:
    MainFormOnline(OnlineWindow& window, BuildKind kind);
    ~MainFormOnline() override;

    // The timed check's download has ended, well or not: reads the update file and offers a
    // newer version.
    void UpdateReady();

    // Whether the timed update check runs in this copy.
    bool ChecksForUpdates() const { return kalvena::ChecksForUpdates(kind_); }
    void CheckForUpdate();
    void RotateNews();
    void StatusBarClick(int panel);
    void PopUpLinkMenu();
    void OpenLinkOf(const QAction* item);
    // Searches the playing song's title on the site and copies it to the clipboard; the
    // status bar says so, or that no song is known.
    void SearchSong(SongSearch::Site site);
    static inline const QString kNoSongToSearch =
        QStringLiteral("Nie znam tytułu utworu - nie ma czego szukać");
    static QString copiedToClipboard(const QString& song) {
        return QStringLiteral("Skopiowano do schowka: %1").arg(song);
    }
    void SearchStations();
    void ReportStation();
    void OpenProgramme();
    void OpenAddress(WebAddress which);
    void OpenHelp();
    void ShowAbout();

    TF_About& About() { return *about_; }

private:
    void ShowNextNews();
    void SetNewsText(const QString& text);
    void DrawPanel(QPainter& painter, int index, const QRect& rect);
    void Open(const QUrl& url);
    void RestartProgram();

    OnlineWindow& form_;
    BuildKind kind_;
    OnlineServices* services_; // the core's
    std::unique_ptr<TF_About> about_;
    bool tickWaitsForFeed_ = false;
};

} // namespace kalvena
