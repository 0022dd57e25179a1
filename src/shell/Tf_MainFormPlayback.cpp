// The main window's playback: the handlers of play, stop, volume, mute and recording, each a
// call into the playback controller, and the window as a view of it: the buttons, the tray's
// animation, the labels and the boxes follow its state and signals, drawn in one place.
#include "audio/AudioEngine.h"
#include "platform/AppPaths.h"
#include "platform/MessageBoxes.h"
#include "playback/ConnectFailure.h"
#include "playback/PlaybackController.h"
#include "playback/PlayerReport.h"
#include "playback/PlayerReportChannel.h"
#include "playback/PlayingStation.h"
#include "playback/StatusTexts.h"
#include "playback/StreamPlayer.h"
#include "playback/view/InitAudioEngine.h"
#include "presentation/ClickModifiers.h"
#include "presentation/ImageLists.h"
#include "presentation/TitleBand.h"
#include "presentation/TrayHint.h"
#include "presentation/TrayIcon.h"
#include "settings/TOpcje.h"
#include "shell/KalvenaApplication.h"
#include "shell/MainFormOnline.h"
#include "shell/Tf_MainForm.h"
#include "stations/StationListController.h"
#include "stations/TStacje.h"
#include "stations/view/StationListWidget.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QStandardPaths>
#include <chrono>
#include <utility>

namespace kalvena {

using Icon = ImageLists::Icon;
using RecordingOutcome = PlaybackController::RecordingOutcome;

namespace {
// Shown by StartRecording as an information box when a recording asked to begin at the song's
// start reports songStartMissing; the recording still begins.
const QString kSongStartMissingText = QStringLiteral(
    "Początku tego utworu program już nie pamięta: zaczął się, zanim włączono stację, albo "
    "dawniej, niż sięgają ostatnie trzy minuty, które program przechowuje. Nagranie zaczyna "
    "się od najwcześniejszego zachowanego fragmentu.");

// lame's own choice for our 44.1 kHz stereo, which is what it is run with.
constexpr qint64 kRecordingBytesPerSecond = 128000 / 8;
} // namespace

// Hands out the controller's own player and report channel by reference, so callers act on the
// objects the controller drives.
StreamPlayer& Tf_MainForm::Player() {
    return playback_->player();
}

PlayerReportChannel& Tf_MainForm::Reports() {
    return playback_->reports();
}

// Makes the window a view of the controller. State and recording changes redraw through
// ShowPlaybackState, and a state change is also re-emitted as playbackChanged. Published titles
// are re-emitted as nowPlayingChanged and also set the tray hint and the list's marks. Failures
// become message boxes.
void Tf_MainForm::ConnectPlayback() {
    PlaybackController* p = playback_;
    connect(p, &PlaybackController::statusText, this, &Tf_MainForm::ShowStatusText);
    connect(p, &PlaybackController::stateChanged, this, [this] {
        ShowPlaybackState();
        emit playbackChanged(playback_->active());
    });
    connect(p, &PlaybackController::recordingChanged, this, &Tf_MainForm::ShowPlaybackState);
    connect(p, &PlaybackController::nowPlayingChanged, this,
            [this](const QString&, const QString& title) {
                ui_.l_NazwaStacji->setText(playback_->stationName());
                ui_.l_NazwaPiosenki->setText(title);
            });
    connect(p, &PlaybackController::publishedChanged, this, &Tf_MainForm::nowPlayingChanged);
    connect(p, &PlaybackController::publishedChanged, this,
            [this](const QString& station, const QString& title) {
                tray_->setHint(TrayHint::text(station, title));
                ui_.lv_Stacje->playingChanged();
            });
    connect(p, &PlaybackController::stateChanged, ui_.lv_Stacje,
            &StationListWidget::playingChanged);
    // The list asks for the playing station's ids when it marks rows, so the answer is always
    // current. It matches against both the list's stations and the recent ones.
    ui_.lv_Stacje->setPlayingSource([this] {
        return PlayingStation::idsOf(playback_->playingStation(),
                                     stacje_->Stations() + stacje_->Recent());
    });
    connect(p, &PlaybackController::qualityChanged, this,
            [this](const QString& label, const QString& text) {
                ui_.l_StatysLaczenia->setText(label);
                ui_.labBitrate->setText(text);
            });
    // QSlider emits valueChanged only when the value differs, so sb_GlosChange passes the
    // controller's value back to it once and then stops.
    connect(p, &PlaybackController::volumeChanged, this, [this](int percent) {
        ui_.sb_Glos->setValue(percent); // its change handler shows the mute button
        emit volumeChanged(percent);
    });
    // The box text comes from the error code and the server's status line. The code is passed on
    // as well.
    connect(p, &PlaybackController::connectFailed, this,
            [this](int errorCode, const QString& statusLine) {
                ShowBassError(this, *deps_.boxes, ConnectFailure::boxText(errorCode, statusLine),
                              errorCode);
            });
    connect(p, &PlaybackController::noInternet, this,
            [this] { ReportError(QStringLiteral("Nie jesteś podłączony do Internetu !!!")); });
    connect(p, &PlaybackController::outputNotFound, this, [this](int errorCode) {
        ShowBassError(this, *deps_.boxes, AudioEngineSetup::kNoDeviceText, errorCode);
    });
    connect(p, &PlaybackController::recordingFinished, this, &Tf_MainForm::AnnounceRecording);
    connect(p, &PlaybackController::recentChanged, this, &Tf_MainForm::ShowRecentStations);
    connect(p, &PlaybackController::listError, this, &Tf_MainForm::ReportError);
}

// Draws every control from the controller's state alone, so any handler can call it after acting
// and the result does not depend on what the click did to the button. The tray animates only while
// sound is expected (Playing or Reconnecting) and its icon is visible.
void Tf_MainForm::ShowPlaybackState() {
    const PlaybackController& p = *playback_;
    ui_.tb_Play->setChecked(p.active());
    ui_.tb_Stop->setChecked(p.stopShown());
    ui_.tb_Rec->setEnabled(p.canRecord());
    ui_.tb_Rec->setChecked(p.recording());
    ui_.tb_Rec->setIcon(ImageLists::icon(p.recording() ? Icon::Recording : Icon::Record));
    ui_.l_Recording->setVisible(p.recording());
    // Cleared so that the next recording does not briefly show the last one's time.
    if (!p.recording())
        ui_.l_Recording->clear();
    const bool sounds = p.state() == PlaybackController::State::Playing ||
                        p.state() == PlaybackController::State::Reconnecting;
    if (sounds && tray_->IconVisible()) {
        if (!tray_->CycleIcons())
            tray_->setCycleIcons(true);
    } else if (tray_->CycleIcons() || tray_->IconIndex() != 0) {
        ResetTrayAnimation();
    }
}

// Puts the tray in its still state: cycling off, frame 0 and the window's own icon.
void Tf_MainForm::ResetTrayAnimation() {
    tray_->setCycleIcons(false);
    tray_->setIconIndex(0);
    tray_->setIcon(windowIcon());
}

// When nothing is chosen, the error box is held back while firstShowPending_ is set. The
// controller is still told through nothingToPlay in either case.
void Tf_MainForm::PlayChosenOrSay() {
    if (playback_->playChosen())
        return;
    if (!firstShowPending_)
        ReportError(StatusTexts::kNoStationChosen + QStringLiteral(" !!!"));
    playback_->nothingToPlay();
}

void Tf_MainForm::tb_PlayClick() {
    // The click has flipped the button; what it means follows what plays.
    if (playback_->active())
        playback_->release(); // released: silence
    else
        PlayChosenOrSay();
    // Re-sets the checked state, which undoes the click's flip when nothing started.
    ShowPlaybackState();
}

void Tf_MainForm::tb_StopClick() {
    // Read before stop() changes the state; the beep marks a connection that was cut short.
    const bool wasConnecting = playback_->state() == PlaybackController::State::Connecting;
    playback_->stop();
    if (wasConnecting)
        QApplication::beep();
    ShowPlaybackState();
}

void Tf_MainForm::Wczradio1Click() {
    PlayChosenOrSay();
    ShowPlaybackState();
}

// Unlike the Play button, this never releases a station that is playing. A failure is only shown
// in the status text, not in a box.
void Tf_MainForm::PlayFromDesktop() {
    if (!playback_->active() && !playback_->playChosen())
        ShowStatusText(StatusTexts::kNoStationChosen);
}

void Tf_MainForm::StopFromDesktop() {
    if (playback_->active())
        tb_StopClick();
}

// The step goes to the controller unchanged. A false result means no station could be played.
void Tf_MainForm::NextFromDesktop(int step) {
    if (!playback_->next(step))
        ShowStatusText(StatusTexts::kNoStationChosen);
}

// A null station is ignored without a message.
void Tf_MainForm::PlayRecentStation(const StationPtr& station) {
    if (station && !playback_->play(*station))
        ShowStatusText(StatusTexts::kNoStationChosen);
}

// Only rejects the case where both the URL and the name are empty; either one alone is enough. The
// trial station uses id 0, and its alternative links keep their order in the list. It is played
// without being added to the list.
void Tf_MainForm::sb_PlayClick() {
    if (ui_.e_Add_URL->text().isEmpty() && ui_.e_Add_Name->text().isEmpty()) {
        ReportError(QStringLiteral("Nie podano wszystkich niezbędnych danych, aby móc odtworzyć "
                                   "dodawaną/edytowaną stację !!!"));
        return;
    }
    QStringList links;
    for (int i = 0; i < ui_.lb_Add_Linki->count(); ++i)
        links << ui_.lb_Add_Linki->item(i)->text();
    const TStacja trial(0, ui_.e_Add_Name->text(), ui_.e_Add_Group->currentText(),
                        ui_.e_Add_URL->text(), ui_.e_Add_LinkDoProgramu->text(), links);
    playback_->play(trial);
}

bool Tf_MainForm::PlayStation(const TStacja& station) {
    return playback_->play(station);
}

void Tf_MainForm::SetVolume(int volume) {
    playback_->setVolume(volume);
}

// Both the slider's own moves and controller-driven setValue calls pass through here, so the mute
// button follows every volume change.
void Tf_MainForm::sb_GlosChange(int value) {
    SetVolume(value);
    ShowMuteState();
}

void Tf_MainForm::tb_MuteClick() {
    playback_->toggleMute(); // the slider follows the controller
    ShowMuteState();
}

void Tf_MainForm::ShowMuteState() {
    ui_.tb_Mute->setIcon(ImageLists::icon(playback_->muted() ? Icon::Muted : Icon::SoundOn));
    ui_.tb_Mute->setChecked(playback_->muted());
}

// Shift is read from the modifiers taken with this click, not from the keyboard's current state.
// Stopping passes its outcome to AnnounceRecording, the same path the controller's
// recordingFinished signal takes.
void Tf_MainForm::tb_RecClick() {
    // The click has flipped the button; what it means follows the recording.
    if (!playback_->recording()) {
        // Shift with the click: the song heard now, from its start.
        StartRecording(ui_.tb_RecClickKeys->take().testFlag(Qt::ShiftModifier));
        return;
    }
    AnnounceRecording(playback_->stopRecording());
}

// The menu items stay active even when recording is not possible, so this guard is what turns the
// call into no action.
void Tf_MainForm::RecordFromMenu(bool fromSongStart) {
    // Only while a station plays and nothing is being recorded yet.
    if (!playback_->canRecord() || playback_->recording())
        return;
    StartRecording(fromSongStart);
}

// The state is drawn before any box appears, so the buttons already show the outcome while the box
// is open.
void Tf_MainForm::StartRecording(bool fromSongStart) {
    const RecordingOutcome started = playback_->startRecording(fromSongStart);
    ShowPlaybackState();
    if (started.kind == RecordingOutcome::Kind::CouldNotStart) {
        // Said at once, with the button back up: no clock running for a file never made.
        ReportError(QStringLiteral("Nie mogę rozpocząć nagrywania do pliku \"%1\". Sprawdź, "
                                   "czy folder istnieje i czy można w nim zapisywać.\n(Kod "
                                   "błędu: %2)")
                        .arg(QDir::toNativeSeparators(started.path))
                        .arg(started.errorCode));
        return;
    }
    if (started.songStartMissing)
        deps_.boxes->show(this, QStringLiteral("INFORMACJA"), kSongStartMissingText,
                          MessageBoxes::Icon::Information);
}

// Only BrokeOff and Saved produce a message; any other kind just redraws.
void Tf_MainForm::AnnounceRecording(const RecordingOutcome& ended) {
    ShowPlaybackState();
    if (ended.kind == RecordingOutcome::Kind::BrokeOff)
        RecordingFailed(ended);
    else if (ended.kind == RecordingOutcome::Kind::Saved)
        deps_.boxes->show(this, QStringLiteral("INFORMACJA"),
                          QStringLiteral("Nagranie zapisane zostało w następującej lokalizacji: ") +
                              QDir::toNativeSeparators(ended.path),
                          MessageBoxes::Icon::Information);
}

// The saved length is estimated from the file size at 16000 bytes per second, with truncating
// division. For example, 1000000 bytes gives 62 seconds, shown as "1:02". A missing file gives a
// different sentence instead of a length.
void Tf_MainForm::RecordingFailed(const RecordingOutcome& outcome) {
    ShowPlaybackState();
    const QFileInfo file(outcome.path);
    const qint64 seconds = file.exists() ? file.size() / kRecordingBytesPerSecond : 0;
    const QString saved =
        file.exists()
            ? QStringLiteral("Zapisana część nagrania (około %1:%2) pozostaje w tym pliku.")
                  .arg(seconds / 60)
                  .arg(seconds % 60, 2, 10, QChar(u'0'))
            : QStringLiteral("Pliku nagrania nie ma już w tym miejscu - nic nie zostało "
                             "zapisane.");
    ReportError(QStringLiteral("Nagrywanie zostało przerwane: nie można dalej zapisywać pliku "
                               "\"%1\" (brak miejsca na dysku, usunięty folder lub zakończony "
                               "program lame).\n%2\n(Kod błędu: %3)")
                    .arg(QDir::toNativeSeparators(outcome.path), saved)
                    .arg(outcome.errorCode));
}

// Each tick draws one spectrum frame and then hands the tick on to ShareAnimationTimer.
void Tf_MainForm::tmr_RenderTimer() {
    RenderFrame();
    ShareAnimationTimer();
}

// The recording clock and the check for a broken-off encoder run on every render tick, whether or
// not the spectrum is drawn.
void Tf_MainForm::RenderFrame() {
    // Nobody sees the spectrum of a window in the tray or minimised.
    if (opcje_->ShowWizualization() && isVisible() && !isMinimized())
        DrawSpectrumFrame();
    if (!playback_->recording()) {
        if (!ui_.l_Recording->text().isEmpty())
            ui_.l_Recording->clear();
        return;
    }
    // An encoder that ended with its file incomplete is told at once, not at the release.
    if (const auto brokeOff = playback_->recordingBrokeOff()) {
        RecordingFailed(*brokeOff);
        return;
    }
    // Seconds since the recording file started. For example, 3725 seconds is shown as 01:02:05.
    // The hours field is not wrapped at 24.
    const qint64 seconds = playback_->recordingFile().start().secsTo(QDateTime::currentDateTime());
    // Hours, minutes and seconds; the locale's long format would add a time zone.
    const QString text = QStringLiteral("Czas nagrania: %1:%2:%3")
                             .arg(seconds / 3600, 2, 10, QChar(u'0'))
                             .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
                             .arg(seconds % 60, 2, 10, QChar(u'0'));
    // Set only when the text changes, so the label is not updated on every tick within the same
    // second.
    if (ui_.l_Recording->text() != text)
        ui_.l_Recording->setText(text);
}

} // namespace kalvena
