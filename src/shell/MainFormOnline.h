#pragma once
// What the main window keeps for its online services: the run's online state, the About
// window (created with the main window and kept for the whole run) and the window's report
// path for the timed update check.
//
// Main thread only, except PostPlayerInfo. Destroyed before the rest of the window.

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
class Tf_MainForm;

class MainFormOnline : public QObject {
    Q_OBJECT
public:
    explicit MainFormOnline(Tf_MainForm& form);
    ~MainFormOnline() override;

    // The report of the timed update check: the update file has been downloaded (or the
    // download failed), parameter 0.
    static constexpr int INFO_UPDATE_READY = 14;

    // Queues a report for the window's thread, where reports are handled in the order they
    // were posted. Safe from any thread.
    void PostPlayerInfo(int code, qintptr param);
    // Acts on a report; the window's thread only.
    void PlayerInfo(int code, qintptr param);

    void CheckForUpdate();
    void RotateNews();
    void StatusBarClick(int panel);
    void PopUpLinkMenu();
    void OpenLinkOf(const QAction* item);
    void SearchSong(SongSearch::Site site);
    void SearchStations();
    void ReportStation();
    void OpenProgramme();
    void OpenAddress(WebAddress which);
    void OpenHelp();
    void ShowAbout();

    OnlineServices& Services() { return *services_; }
    TF_About& About() { return *about_; }

private:
    void UpdateReady();
    void ShowNextNews();
    void SetNewsText(const QString& text);
    void DrawPanel(QPainter& painter, int index, const QRect& rect);
    void Open(const QUrl& url);
    void RestartProgram();

    Tf_MainForm& form_;
    std::unique_ptr<OnlineServices> services_;
    std::unique_ptr<TF_About> about_;
    bool tickWaitsForFeed_ = false;
};

} // namespace kalvena
