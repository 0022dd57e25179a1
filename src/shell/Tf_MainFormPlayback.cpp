// The main window's playback: the handlers of play, stop, volume, mute and recording, which
// send their commands to the playback controller, and the window's side of what the stream
// worker reports (buttons, tray, boxes); the texts shown come from the controller.
#include "audio/AudioEngine.h"
#include "platform/AppPaths.h"
#include "platform/MessageBoxes.h"
#include "playback/ConnectFailure.h"
#include "playback/InitAudioEngine.h"
#include "playback/PlaybackController.h"
#include "playback/PlayerReport.h"
#include "playback/PlayerReportChannel.h"
#include "playback/PlayingStation.h"
#include "playback/StatusTexts.h"
#include "playback/StreamPlayer.h"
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
const QString kSongStartMissingText = QStringLiteral(
    "Początku tego utworu program już nie pamięta: zaczął się, zanim włączono stację, albo "
    "dawniej, niż sięgają ostatnie trzy minuty, które program przechowuje. Nagranie zaczyna "
    "się od najwcześniejszego zachowanego fragmentu.");

// lame's own choice for our 44.1 kHz stereo, which is what it is run with.
constexpr qint64 kRecordingBytesPerSecond = 128000 / 8;

// The encoder that recordings need: beside the program first, else the system's.
bool encoderAvailable() {
    return !AppPaths::findDataFile(QStringLiteral("Library/lame")).isEmpty() ||
           !QStandardPaths::findExecutable(QStringLiteral("lame")).isEmpty();
}

bool playable(const TStacja& station) {
    return !station.DefUrl().isEmpty() && !station.Name().isEmpty();
}
} // namespace

StreamPlayer& Tf_MainForm::Player() {
    return playback_->player();
}

PlayerReportChannel& Tf_MainForm::Reports() {
    return playback_->reports();
}

void Tf_MainForm::ConnectPlayback() {
    PlaybackController* p = playback_.get();
    connect(&p->reports(), &PlayerReportChannel::received, this,
            &Tf_MainForm::WM_PLAYER_INFO_Handler);
    connect(p, &PlaybackController::statusText, this, &Tf_MainForm::ShowStatusText);
    connect(p, &PlaybackController::stateChanged, this,
            [this] { emit playbackChanged(playback_->active()); });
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
    ui_.lv_Stacje->setPlayingSource([this] {
        return PlayingStation::idsOf(playback_->playingStation(),
                                     stacje_->Stations() + stacje_->Recent());
    });
    connect(p, &PlaybackController::qualityChanged, this,
            [this](const QString& label, const QString& text) {
                ui_.l_StatysLaczenia->setText(label);
                ui_.labBitrate->setText(text);
            });
    connect(p, &PlaybackController::volumeChanged, this, [this](int percent) {
        ui_.sb_Glos->setValue(percent); // its change handler shows the mute button
        emit volumeChanged(percent);
    });
}

void Tf_MainForm::ResetTrayAnimation() {
    tray_->setCycleIcons(false);
    tray_->setIconIndex(0);
    tray_->setIcon(windowIcon());
}

void Tf_MainForm::EndRecording() {
    if (ui_.tb_Rec->isChecked()) {
        ui_.tb_Rec->setChecked(false);
        tb_RecClick(); // finishes the file and announces it
    }
    ui_.tb_Rec->setEnabled(false);
}

bool Tf_MainForm::StartPlayback(const TStacja& station) {
    if (!playback_->play(station))
        return false;
    ui_.lv_Stacje->playingChanged(); // another station of the same name
    return true;
}

StationPtr Tf_MainForm::StationToPlay() const {
    if (list_->station() && playable(*list_->station()))
        return list_->station();
    // Nothing chosen in the list: the station that played last, as the list has it now.
    const auto last = playback_->lastStation();
    if (!last)
        return nullptr;
    if (StationPtr listed = list_->find(last->Group(), last->Name()))
        return listed;
    return std::make_shared<TStacja>(*last);
}

void Tf_MainForm::WaitForOutput(const AudioEngineSetup::Options& options, int firstError) {
    outputWaiter_ = std::make_unique<OutputWaiter>(*engine_, options, deps_.outputWaitLimit);
    connect(outputWaiter_.get(), &OutputWaiter::ready, this, [this] {
        if (std::exchange(playWhenOutput_, false)) {
            Wczradio1Click();
            return;
        }
        ShowStatusText(StatusTexts::kStopped);
    });
    connect(outputWaiter_.get(), &OutputWaiter::gaveUp, this, [this](int code) {
        ShowOutputState();
        // Asked for by Play: the user is told why nothing plays.
        if (std::exchange(playWhenOutput_, false))
            ShowBassError(this, *deps_.boxes, AudioEngineSetup::kNoDeviceText, code);
    });
    outputWaiter_->wait(firstError);
    ShowOutputState();
}

void Tf_MainForm::ShowOutputState() {
    if (!outputWaiter_)
        return;
    switch (outputWaiter_->state()) {
    case OutputWaiter::State::Ready:
        break;
    case OutputWaiter::State::Waiting:
        ShowStatusText(
            playWhenOutput_
                ? StatusTexts::kLookingForOutput
                : StatusTexts::waitingForOutput(
                      std::chrono::ceil<std::chrono::seconds>(outputWaiter_->limit()).count()));
        break;
    case OutputWaiter::State::Missing:
        ShowStatusText(StatusTexts::kNoOutput);
        break;
    }
}

bool Tf_MainForm::AwaitingOutput(bool playWhenReady) {
    if (!outputWaiter_ || outputWaiter_->state() == OutputWaiter::State::Ready)
        return false;
    ui_.tb_Play->setChecked(false);
    playWhenOutput_ = playWhenOutput_ || playWhenReady;
    if (outputWaiter_->state() == OutputWaiter::State::Missing) {
        // Play after the wait ended: one more look, and the error if it is still missing.
        playWhenOutput_ = true;
        outputWaiter_->tryAgain();
    }
    ShowStatusText(StatusTexts::kLookingForOutput);
    return true;
}

void Tf_MainForm::tb_PlayClick() {
    if (ui_.tb_Play->isChecked() && AwaitingOutput(true))
        return;
    if (!ui_.tb_Play->isChecked()) {
        // Released: silence.
        playback_->stop();
        ui_.tb_Play->setChecked(false);
        ui_.tb_Stop->setChecked(false);
        ResetTrayAnimation();
        return;
    }
    ui_.tb_Stop->setChecked(false);
    const StationPtr station = StationToPlay();
    if (station && StartPlayback(*station)) {
        ui_.tb_Play->setChecked(true);
        ui_.tb_Stop->setChecked(false);
        RememberStation(station);
        return;
    }
    if (!firstShowPending_)
        ReportError(StatusTexts::kNoStationChosen + QStringLiteral(" !!!"));
    ui_.tb_Play->setChecked(false);
    ui_.tb_Stop->setChecked(true);
}

void Tf_MainForm::tb_StopClick() {
    playWhenOutput_ = false; // a Play kept for the output is taken back
    const bool wasConnecting = playback_->state() == PlaybackController::State::Connecting;
    playback_->stop();
    ResetTrayAnimation();
    ui_.tb_Stop->setChecked(ui_.tb_Play->isChecked());
    ui_.tb_Play->setChecked(false);
    EndRecording();
    if (wasConnecting)
        QApplication::beep();
    ui_.l_Recording->clear();
    ShowStatusText(StatusTexts::kStopped);
}

void Tf_MainForm::Wczradio1Click() {
    ui_.tb_Play->setChecked(true);
    ui_.tb_Stop->setChecked(false);
    ShowStatusText(StatusTexts::kConnecting);
    tb_PlayClick();
}

void Tf_MainForm::PlayFromDesktop() {
    if (playback_->active() || AwaitingOutput(true))
        return;
    const StationPtr station = StationToPlay();
    if (!station || !StartPlayback(*station)) {
        ShowStatusText(StatusTexts::kNoStationChosen);
        return;
    }
    ui_.tb_Play->setChecked(true);
    ui_.tb_Stop->setChecked(false);
    RememberStation(station);
}

void Tf_MainForm::StopFromDesktop() {
    if (playback_->active())
        tb_StopClick();
}

void Tf_MainForm::NextFromDesktop(int step) {
    if (AwaitingOutput(false))
        return;
    const StationPtr current = StationToPlay();
    const StationPtr next = current ? list_->neighbour(*current, step) : nullptr;
    if (!next || !StartPlayback(*next)) {
        ShowStatusText(StatusTexts::kNoStationChosen);
        return;
    }
    list_->setStation(next);
    ui_.tb_Play->setChecked(true);
    ui_.tb_Stop->setChecked(false);
    RememberStation(next);
}

void Tf_MainForm::PlayRecentStation(const StationPtr& station) {
    if (!station || AwaitingOutput(false))
        return;
    if (!StartPlayback(*station)) {
        ShowStatusText(StatusTexts::kNoStationChosen);
        return;
    }
    ui_.tb_Play->setChecked(true);
    ui_.tb_Stop->setChecked(false);
    RememberStation(station);
}

void Tf_MainForm::sb_PlayClick() {
    if (AwaitingOutput(false))
        return;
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
    StartPlayback(trial);
    ui_.tb_Play->setChecked(true);
    ui_.tb_Stop->setChecked(false);
}

bool Tf_MainForm::PlayStation(const TStacja& station) {
    if (AwaitingOutput(false) || !StartPlayback(station))
        return false;
    ui_.tb_Play->setChecked(true);
    ui_.tb_Stop->setChecked(false);
    return true;
}

void Tf_MainForm::SetVolume(int volume) {
    playback_->setVolume(volume);
}

void Tf_MainForm::sb_GlosChange(int) {
    if (ui_.tb_Mute->isChecked()) {
        ui_.tb_Mute->setIcon(ImageLists::icon(Icon::SoundOn));
        ui_.tb_Mute->setChecked(false);
    }
    if (ui_.sb_Glos->value() == 0) {
        ui_.tb_Mute->setIcon(ImageLists::icon(Icon::Muted));
        ui_.tb_Mute->setChecked(true);
    }
    SetVolume(ui_.sb_Glos->value());
}

void Tf_MainForm::tb_MuteClick() {
    playback_->toggleMute();
    // The slider follows the controller; the button shows what it now is.
    ui_.tb_Mute->setIcon(ImageLists::icon(playback_->muted() ? Icon::Muted : Icon::SoundOn));
    ui_.tb_Mute->setChecked(playback_->muted());
}

void Tf_MainForm::tb_RecClick() {
    if (ui_.tb_Rec->isChecked()) {
        // Shift with the click: the song heard now, from its start.
        StartRecording(ui_.tb_RecClickKeys->take().testFlag(Qt::ShiftModifier));
        return;
    }
    ui_.tb_Rec->setIcon(ImageLists::icon(Icon::Record));
    ui_.l_Recording->hide();
    const RecordingOutcome stopped = playback_->stopRecording();
    if (stopped.kind == RecordingOutcome::Kind::BrokeOff)
        RecordingFailed(stopped);
    else if (stopped.kind == RecordingOutcome::Kind::Saved)
        deps_.boxes->show(this, QStringLiteral("INFORMACJA"),
                          QStringLiteral("Nagranie zapisane zostało w następującej lokalizacji: ") +
                              QDir::toNativeSeparators(stopped.path),
                          MessageBoxes::Icon::Information);
}

void Tf_MainForm::RecordFromMenu(bool fromSongStart) {
    // Only while a station plays and nothing is being recorded yet.
    if (!ui_.tb_Rec->isEnabled() || ui_.tb_Rec->isChecked())
        return;
    ui_.tb_Rec->setChecked(true);
    StartRecording(fromSongStart);
}

void Tf_MainForm::StartRecording(bool fromSongStart) {
    const RecordingOutcome started = playback_->startRecording(fromSongStart);
    if (started.kind == RecordingOutcome::Kind::CouldNotStart) {
        // Said at once, with the button back up: no clock running for a file never made.
        ui_.tb_Rec->setChecked(false);
        ReportError(QStringLiteral("Nie mogę rozpocząć nagrywania do pliku \"%1\". Sprawdź, "
                                   "czy folder istnieje i czy można w nim zapisywać.\n(Kod "
                                   "błędu: %2)")
                        .arg(QDir::toNativeSeparators(started.path))
                        .arg(started.errorCode));
        return;
    }
    ui_.tb_Rec->setIcon(ImageLists::icon(Icon::Recording));
    ui_.l_Recording->show();
    if (started.songStartMissing)
        deps_.boxes->show(this, QStringLiteral("INFORMACJA"), kSongStartMissingText,
                          MessageBoxes::Icon::Information);
}

void Tf_MainForm::RecordingFailed(const RecordingOutcome& outcome) {
    ui_.tb_Rec->setChecked(false);
    ui_.tb_Rec->setIcon(ImageLists::icon(Icon::Record));
    ui_.l_Recording->clear();
    ui_.l_Recording->hide();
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

void Tf_MainForm::tmr_RenderTimer() {
    RenderFrame();
    ShareAnimationTimer();
}

void Tf_MainForm::RenderFrame() {
    if (!opcje_)
        return;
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
    const qint64 seconds = playback_->recordingFile().start().secsTo(QDateTime::currentDateTime());
    // Hours, minutes and seconds; the locale's long format would add a time zone.
    const QString text = QStringLiteral("Czas nagrania: %1:%2:%3")
                             .arg(seconds / 3600, 2, 10, QChar(u'0'))
                             .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
                             .arg(seconds % 60, 2, 10, QChar(u'0'));
    if (ui_.l_Recording->text() != text)
        ui_.l_Recording->setText(text);
}

void Tf_MainForm::WM_PLAYER_INFO_Handler(const PlayerReport& report) {
    if (report.code == INFO_UPDATE_READY) {
        online_->UpdateReady();
        return;
    }
    if (!playback_->handle(report))
        return; // a connection that was stopped or replaced
    switch (report.code) {
    case INFO_CONNECTING:
        ResetTrayAnimation();
        ui_.tb_Rec->setEnabled(false);
        break;
    case INFO_CONNECT_FAILED:
        ui_.tb_Play->setChecked(false);
        ResetTrayAnimation();
        // A stream that ended for good while recording has finished its file: say where.
        EndRecording();
        ShowBassError(this, *deps_.boxes, ConnectFailure::boxText(int(report.number), report.text),
                      int(report.number));
        break;
    case INFO_STREAM_ENDED:
        ui_.tb_Play->setChecked(false);
        ResetTrayAnimation();
        EndRecording();
        break;
    case INFO_PLAYING:
        ui_.tb_Stop->setChecked(false);
        ui_.tb_Rec->setEnabled(encoderAvailable());
        if (tray_->IconVisible())
            tray_->setCycleIcons(true);
        break;
    case INFO_NO_INTERNET:
        ui_.tb_Stop->setChecked(false);
        ui_.tb_Play->setChecked(false);
        ui_.tb_Rec->setEnabled(false);
        ui_.tb_Rec->setChecked(false);
        ReportError(QStringLiteral("Nie jesteś podłączony do Internetu !!!"));
        break;
    default:
        break;
    }
}

} // namespace kalvena
