#pragma once
// The main window: owns every long-lived object of the program and ties each control to
// its handler. Handlers keep the names the rest of the program knows them by; the work
// behind most of them lives in plain classes of the subsystems.
//
// Main thread only.

#include "core/KalvenaCore.h"
#include "online/BuildKind.h"
#include "playback/OutputWaiter.h"
#include "playback/PlaybackController.h"
#include "shell/DirectoryWindow.h"
#include "shell/OnlineWindow.h"
#include "shell/Tf_MainFormUi.h"
#include "stations/TStacja.h"

#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTreeWidgetItem;

namespace kalvena::audio {
class AudioEngine;
class AudioSink;
} // namespace kalvena::audio

namespace kalvena {

class Downloader;
struct DraftRefusal;
class FileDialogs;
class MainFormDirectory;
class MainFormOnline;
class MessageBoxes;
class PlaybackController;
class PlayerReportChannel;
class StationListController;
class StreamPlayer;
struct PlayerReport;
class TitleBand;
class TGroupItem;
class TOpcje;
class Tf_Opcje;
class TSpectrum;
class TrayIcon;
class TStacje;

struct MainFormDependencies {
    MessageBoxes* boxes = nullptr;
    FileDialogs* files = nullptr;
    QStringList arguments;       // the command line after the program's name
    bool desktopHasTray = false; // whether the desktop offers a notification area
    // Opens a web page or a local document in the user's programs; QDesktopServices by
    // default. Only addresses the program built or checked itself reach it.
    std::function<bool(const QUrl&)> openUrl;
    // The sound output; empty: the system's default device.
    std::function<std::unique_ptr<audio::AudioSink>()> makeSink;
    // How long the window waits for an output that was missing at its start.
    std::chrono::milliseconds outputWaitLimit = OutputWaiter::kDefaultLimit;
    // Standalone copies check for updates; a distribution's build leaves that to the system.
    BuildKind buildKind = kThisBuildKind;
};

class Tf_MainForm : public QWidget, public OnlineWindow, public DirectoryWindow {
    Q_OBJECT
public:
    // Runs the window's creation. Throws StartupAborted when the program cannot go on (a
    // wrong audio library); whatever the user had to be told has been shown by then. A
    // missing audio output is waited for while the window is usable.
    Tf_MainForm(KalvenaCore& core, MainFormDependencies deps, QWidget* parent = nullptr);
    ~Tf_MainForm() override;

    // Asked once when the program starts: false keeps the window hidden, in the tray.
    bool TrayIconStartup();
    void ShowStatusText(const QString& text);
    // Out of the tray or the minimised state, shown and brought to the front.
    void ShowFromTray();
    // The desktop session is ending: close without going to the tray.
    void EndSession();
    // An error the user must know of, in the program's error box.
    void ReportError(const QString& message);
    // Runs work that writes (the settings, the list file): a UserError it throws is shown in
    // the program's error box and the program goes on. False when it failed. Every handler
    // that writes goes through here; nothing is swallowed silently. While the program ends
    // (`ending`) the box is one of its own that is waited for: the window is going away.
    bool Guarded(const std::function<void()>& work, bool ending = false) override;

    Tf_MainFormUi& ui() override { return ui_; }
    QWidget& Owner() override { return *this; }
    MessageBoxes& Boxes() override { return *deps_.boxes; }
    FileDialogs& Files() override { return *deps_.files; }
    // Where the list and playlist dialogs open: the folder used last, else the current list's
    // folder, else the home folder.
    QString ListDialogFolder() const override;
    // A dialog gave `chosenFile` (empty: cancelled): its folder is the next dialog's.
    void RememberDialogFolder(const QString& chosenFile) override;
    bool OpenUrl(const QUrl& url) override { return deps_.openUrl(url); }
    bool IsReachable(const QUrl& url) override { return core_.isReachable(url); }
    // What the window shows and changes; made before it and freed after it.
    KalvenaCore& Core() override { return core_; }
    const StationPtr& CurrentStation() const override;
    const QString& CurrentGroup() const override;
    TitleBand& Band() { return *band_; }
    // Null when the output opened at the start.
    const OutputWaiter* OutputWait() const { return playback_->outputWaiter(); }
    StreamPlayer& Player();
    PlayerReportChannel& Reports();
    TrayIcon& Tray() { return *tray_; }
    Tf_Opcje& OpcjeDialog() { return *opcjeDialog_; }
    // The window's background colour, 0x00BBGGRR.
    std::int32_t WindowColor() const;
    void SetWindowColor(std::int32_t color);
    TSpectrum& Spectrum() { return *spectrum_; }
    bool FirstShowDone() const;

signals:
    // The first showing's work (opening or fetching the list, auto-play) has finished.
    void firstShowFinished();
    // The window has closed for good (not to the tray): the program ends.
    void closed();
    // What plays, for the desktop's media controls: a station chosen and not stopped (it may
    // still be connecting), as the play button shows it.
    void playbackChanged(bool playing);
    // The station as the user knows it and the song, both empty while nothing plays.
    void nowPlayingChanged(const QString& station, const QString& title);
    void volumeChanged(int percent);

public slots:
    // Lifecycle.
    void FormShow();
    void FormResize();
    void Zamknij1Click() override;
    void TrayIconDblClick();

    // Playback: each a call into the playback controller.
    void tb_PlayClick();
    void tb_StopClick();
    void Wczradio1Click();
    // The desktop's media controls: never a box, whatever they cannot do is said in the strip.
    void PlayFromDesktop();
    void StopFromDesktop();
    void NextFromDesktop(int step);
    // One of the recently chosen stations, from the tray's menu.
    void PlayRecentStation(const kalvena::StationPtr& station);
    void sb_GlosChange(int value);
    void tb_MuteClick();
    void lv_StacjeDblClick();
    void sb_PlayClick();
    // Plays a station that is not on the list (a directory's), as the editor's play button
    // does; false when it has no name or no address.
    bool PlayStation(const TStacja& station);
    void tb_RecClick();
    // The record button's menu: from now, or the song heard now from its start.
    void RecordFromMenu(bool fromSongStart);
    void tmr_RenderTimer();
    // One frame of the render timer's work: the spectrum and the recording's clock.
    void RenderFrame();

    // Station list view.
    void lv_StacjeClick(QTreeWidgetItem* row);
    void lv_StacjeChanging(QTreeWidgetItem* row);
    void lv_StacjeChange();
    // Keys of the list, the window and the volume slider; true when the key was used.
    bool lv_StacjeKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void Rozwiwszystkiegrupy1Click();
    void Zwiwszystkiegrupy1Click();
    void pm_PozycjePopup();

    // Station editor.
    void sb_DodajClick();
    void sb_EdytujClick();
    void sb_UsunClick();
    void sb_OKClick();
    void sb_CancelClick();
    void sb_ZamknijPasekEdycjiClick();
    void e_Add_URLChange();
    void e_Add_LinkDoProgramuChange();
    void sb_LinkDoProgramuClick();
    void sb_AddLinkToListClick();
    void sb_DeleteLinkToListClick();
    void lb_Add_LinkiClick();
    void lb_Add_LinkiDblClick();
    void lb_Add_LinkiEnter();
    void lb_Add_LinkiExit();
    // Keys of the alternate address list and of the name, address and group fields; true
    // when the key was used.
    bool lb_Add_LinkiKeyDown(int key);
    bool e_Add_NameKeyDown(int key);
    void FillEditor();
    void UpdateEditorState();

    // List files.
    void sb_ListaClick();
    void pm_ListaPopup();
    void Nowalista1Click();
    void Odwie1Click();
    void Otwrzlistodtwarzania1Click();
    void Zapiszlistodtwarzania1Click();

    // Settings, presentation.
    void tb_OpcjeClick();
    void tb_WizualizatorClick();
    void panel_BackVizResize();
    void tb_PlayListClick();
    void pnl_ScrollTextResize();
    void tmr_RunScrollTimer();
    void PopupTryMenuPopup();

    // Online services.
    void tmr_CheckForUpdateTimer();
    void tmr_ReklamaTimer();
    void statusBarClick(int panel);
    void tb_InternetClick();
    void InternetowaMapaPolski1Click();
    void AMHSensitiveLabel1Click();
    void Zgostacjautorowiprogramu1Click();
    void Googlepl1Click();
    void eledysknaYouTube1Click();
    void MP31Click();
    void ekstpiosenki1Click();
    void tb_ProgramClick();
    void StronaWWWprogramu1Click();
    void Pomoc1Click();
    void panel_FBClick();
    void img_GplusClick();
    void tb_OprogClick() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ConnectCommandMap();
    // What needs no window, done before it is built: the settings, the output, the list the
    // first showing opens, and auto-play's connection.
    void PrepareCore();
    AudioEngineSetup::Options audioOptions() const;
    void ReadListAhead();
    // The first showing's list: the command line's file, else the remembered one; empty: none.
    QString FirstListFile() const;
    void ShowListReadAhead();
    // The window takes over a station that began connecting before it was built.
    void ShowStartedAhead();
    void InitMainWindow();
    void TestFirstRun();
    void ApplySettings();
    void ApplyWindowParts();
    void FetchDefaultList();
    void UseEmptyDefaultList();
    void FinishFirstShow();
    bool FormCloseQuery();
    void FormClose();
    void FormDestroy();

public:
    // The list file and its view.
    bool LoadList(const QString& fileName);
    void ResetList();
    void NewListFile(const QString& fileName);
    // `stopPlayback` false: the list changed under a station that goes on playing.
    void RebuildListView(bool stopPlayback = true) override;
    void ClearListView();
    void AddGroup(QList<StationPtr> stations, bool expanded, bool atTop, bool sortItems) override;
    void AddRecentGroupRow();
    void ApplyGroupStates();
    void SetAllGroups(bool collapse);
    bool CurrentIsReserved() const;
    void UpdateCaption() override;

    // The recently selected group, shown again after a station went into it from `fromGroup`.
    void ShowRecentStations(const QString& fromGroup);
    bool HasRecentGroupRow() const;
    void RefreshRecentGroupRows();
    void ClearRecentGroup();
    void SetVolume(int volume);

private:
    void AddGroupRow(TGroupItem* group, bool atTop);
    void ConnectPlayback();
    // The buttons, the recording's label and the tray's animation as the controller's state
    // says: the one place they are drawn.
    void ShowPlaybackState();
    // The mute button as the controller's volume says.
    void ShowMuteState();
    // Play of the station chosen (or the last one); the error box when there is none.
    void PlayChosenOrSay();
    void CreateSpectrum();
    void DrawSpectrumFrame();
    void AnimateWhenSeen();
    void ShareAnimationTimer();
    // Without the list the window is exactly as tall as what it shows.
    void FitHeightToContent();
    void ResetTrayAnimation();
    // A recording has ended: where its file is, or how much of it was saved.
    void AnnounceRecording(const PlaybackController::RecordingOutcome& ended);
    // The recording stopped by itself with its file incomplete: the user is told where the
    // file is and how much of it was saved.
    void RecordingFailed(const PlaybackController::RecordingOutcome& outcome);
    void StartRecording(bool fromSongStart);
    void ToggleGroup(QTreeWidgetItem* row);
    void ConnectEditor();
    bool EditorEventFilter(QObject* watched, QEvent* event);
    void CreateOptionsDialog();
    void CloseEditor();
    // Opens the station's group (not the recently chosen) and makes its row current.
    // Why the editor's fields were not saved, and where to mend them.
    void ShowRefusal(const DraftRefusal& refusal);
    void ShowStation(const StationPtr& station);

    void L1MouseDown(int screenX);
    void L1MouseMove(int screenX, bool leftButtonHeld);
    void L1MouseUp();

    KalvenaCore& core_;
    MainFormDependencies deps_;
    // The parts of the core the window's handlers use most.
    TOpcje* opcje_;
    TStacje* stacje_;
    StationListController* list_;
    audio::AudioEngine* engine_;
    PlaybackController* playback_;
    Tf_MainFormUi ui_;
    std::unique_ptr<TitleBand> band_;
    std::unique_ptr<TSpectrum> spectrum_;
    bool restingFrameShown_ = false;
    int renderPhase_ = 0; // which of the strip's five steps draws a spectrum frame
    std::optional<int> missingOutputError_; // why the output did not open at the start
    QString listReadAhead_;                 // the first showing's list, read before the window
    std::optional<QString> listAheadError_; // what reading it said, shown with the window
    StationPtr startedAhead_;               // auto-play's station, connecting since then
    std::unique_ptr<MainFormOnline> online_;
    std::unique_ptr<MainFormDirectory> directory_;
    TrayIcon* tray_ = nullptr;
    Downloader* downloader_ = nullptr;
    std::vector<std::unique_ptr<TGroupItem>> groups_; // one per group row of the view
    bool firstShowStarted_ = false;
    bool firstShowPending_ = true; // the first showing's work has not finished yet
    bool emptyListSaid_ = false;   // the strip says that the list is empty
    bool Loading_ = false;
    bool Clearing_ = false;
    bool trackSelection_ = true; // off while the program itself rewrites rows
    Tf_Opcje* opcjeDialog_ = nullptr;
};

// Thrown out of the window's creation when the program must end there.
struct StartupAborted {
    int exitCode = 1;
};

} // namespace kalvena
