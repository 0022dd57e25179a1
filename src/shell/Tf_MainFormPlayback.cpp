// The main window's playback: play, stop, volume and mute, and the reports that the stream
// worker, the stream's callbacks and the update check send the window.
#include "audio/AudioEngine.h"
#include "platform/AppPaths.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"
#include "playback/ConnectFailure.h"
#include "playback/InitAudioEngine.h"
#include "playback/PlayerReport.h"
#include "playback/StreamPlayer.h"
#include "playback/TDaneDoOdtwarzania.h"
#include "presentation/ImageLists.h"
#include "presentation/TitleBand.h"
#include "presentation/TrayIcon.h"
#include "settings/TOpcje.h"
#include "shell/KalvenaApplication.h"
#include "shell/MainFormOnline.h"
#include "shell/Tf_MainForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QSlider>
#include <QStandardPaths>

namespace kalvena {

namespace {
const QString kConnecting = QStringLiteral("Trwa łączenie ... (proszę czekać)");

// The encoder that recordings need: beside the program first, else the system's.
bool encoderAvailable() {
    return !AppPaths::findDataFile(QStringLiteral("Library/lame")).isEmpty() ||
           !QStandardPaths::findExecutable(QStringLiteral("lame")).isEmpty();
}

// lame's own choice for our 44.1 kHz stereo, which is what it is run with.
constexpr qint64 kRecordingBytesPerSecond = 128000 / 8;

// "128000" and "128" both mean 128 kb/s; anything not a number is no data.
QString bitRateText(const QString& text) {
    bool ok = false;
    double value = QLocale::system().toDouble(text.trimmed(), &ok);
    if (!ok)
        value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        return QStringLiteral("(brak danych)");
    if (value > 1000)
        value /= 1000;
    return QLocale::system().toString(value, 'g', QLocale::FloatingPointShortest) +
           QStringLiteral(" kb/s");
}
} // namespace

void Tf_MainForm::ClearPlaybackLabels() {
    for (QLabel* l : {ui_.labBitrate, ui_.l_StatysLaczenia, ui_.l_Recording, ui_.l_NazwaPiosenki,
                      ui_.l_NazwaStacji}) {
        if (!l->text().isEmpty())
            l->clear();
    }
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

void Tf_MainForm::StartPlayback(const TStacja& station) {
    acceptedConnection_ = player_->start(TDaneDoOdtwarzania(opcje_.get(), &station));
    ui_.l_NazwaStacji->setText(station.Name());
    tray_->setHint(QStringLiteral("Odtwarzam: ") + station.Name());
}

void Tf_MainForm::tb_PlayClick() {
    if (!ui_.tb_Play->isChecked()) {
        // Released: silence.
        player_->stop();
        acceptedConnection_ = 0;
        tray_->setHint(QStringLiteral("Velmoor ") + kApplicationTitle);
        ui_.tb_Play->setChecked(false);
        ui_.tb_Stop->setChecked(false);
        ResetTrayAnimation();
        emit playbackChanged(false);
        return;
    }
    ui_.tb_Stop->setChecked(false);
    const StationPtr station = CurrentStation_;
    if (station && !station->DefUrl().isEmpty() && !station->Name().isEmpty()) {
        // A connection still under way gives way to the station chosen now.
        StartPlayback(*station);
        ui_.tb_Play->setChecked(true);
        ui_.tb_Stop->setChecked(false);
        RememberStation(station);
        return;
    }
    if (!opcje_->FirstShowPending() && opcje_->SettingsLoaded())
        ReportError(
            QStringLiteral("Nie wybrano stacji do odtwarzania - wybierz stację z listy !!!"));
    ui_.tb_Play->setChecked(false);
    ui_.tb_Stop->setChecked(true);
}

void Tf_MainForm::tb_StopClick() {
    const bool wasConnecting = player_->isConnecting();
    player_->stop();
    acceptedConnection_ = 0;
    tray_->setHint(TrayIcon::kDefaultHint);
    ResetTrayAnimation();
    ui_.tb_Stop->setChecked(ui_.tb_Play->isChecked());
    ui_.tb_Play->setChecked(false);
    EndRecording();
    if (wasConnecting)
        QApplication::beep();
    ClearPlaybackLabels();
    ShowStatusText(
        QStringLiteral("Nie odtwarzam - aby rozpocząć odtwarzanie wybierz stację i kliknij PLAY"));
    emit playbackChanged(false);
}

void Tf_MainForm::Wczradio1Click() {
    ui_.tb_Play->setChecked(true);
    ui_.tb_Stop->setChecked(false);
    ShowStatusText(kConnecting);
    tb_PlayClick();
}

void Tf_MainForm::sb_PlayClick() {
    if (ui_.e_Add_URL->text().isEmpty() && ui_.e_Add_Name->text().isEmpty()) {
        ReportError(QStringLiteral("Nie podano wszystkich niezbędnych danych do aby móc odtworzyć "
                                   "dodawaną/edytowaną stację !!!"));
        return;
    }
    QStringList links;
    for (int i = 0; i < ui_.lb_Add_Linki->count(); ++i)
        links << ui_.lb_Add_Linki->item(i)->text();
    TStacja trial(0, ui_.e_Add_Name->text(), ui_.e_Add_Group->currentText(), ui_.e_Add_URL->text(),
                  ui_.e_Add_LinkDoProgramu->text(), links);
    PlayStation(trial);
}

void Tf_MainForm::PlayStation(const TStacja& station) {
    StartPlayback(station);
    ui_.tb_Play->setChecked(true);
    ui_.tb_Stop->setChecked(false);
}

void Tf_MainForm::SetVolume(int volume) {
    volume = qBound(0, volume, 100);
    player_->setVolume(volume);
    if (opcje_) {
        if (volume != 0)
            opcje_->setRememberedVolume(volume);
        opcje_->setVolume(volume);
    }
    emit volumeChanged(volume);
}

void Tf_MainForm::sb_GlosChange(int) {
    if (ui_.tb_Mute->isChecked()) {
        ui_.tb_Mute->setIcon(ImageLists::ImageList1(3));
        ui_.tb_Mute->setChecked(false);
    }
    if (ui_.sb_Glos->value() == 0) {
        ui_.tb_Mute->setIcon(ImageLists::ImageList1(4));
        ui_.tb_Mute->setChecked(true);
    }
    SetVolume(ui_.sb_Glos->value());
}

void Tf_MainForm::tb_MuteClick() {
    if (ui_.sb_Glos->value() != 0) {
        opcje_->setRememberedVolume(ui_.sb_Glos->value());
        ui_.sb_Glos->setValue(0);
        ui_.tb_Mute->setIcon(ImageLists::ImageList1(4));
        ui_.tb_Mute->setChecked(true);
    } else {
        ui_.sb_Glos->setValue(int(opcje_->RememberedVolume()));
        ui_.tb_Mute->setIcon(ImageLists::ImageList1(3));
        ui_.tb_Mute->setChecked(false);
    }
}

void Tf_MainForm::tb_RecClick() {
    if (ui_.tb_Rec->isChecked()) {
        // A fresh account may have no documents folder yet; it is made rather than refused.
        QDir().mkpath(opcje_->SaveFolder());
        opcje_->MarkRecordingStart();
        const QString path = opcje_->RecordingFilePath();
        if (!player_->startRecording(path)) {
            // Said at once, with the button back up: no clock running for a file never made.
            const int code = int(audio::AudioEngine::errorCode());
            ui_.tb_Rec->setChecked(false);
            ReportError(QStringLiteral("Nie mogę rozpocząć nagrywania do pliku \"%1\". Sprawdź, "
                                       "czy folder istnieje i czy można w nim zapisywać.\n(Kod "
                                       "błędu: %2)")
                            .arg(QDir::toNativeSeparators(path))
                            .arg(code));
            return;
        }
        ui_.tb_Rec->setIcon(ImageLists::ImageList1(6));
        opcje_->setRecording(true);
        ui_.l_Recording->show();
        return;
    }
    ui_.tb_Rec->setIcon(ImageLists::ImageList1(5));
    const bool wasRecording = opcje_->Recording();
    opcje_->setRecording(false);
    ui_.l_Recording->hide();
    // A stream already replaced by the next station has completed the file by itself.
    const auto status = player_->stopRecording();
    if (wasRecording && status && !status->active && status->result != audio::AudioError::Ok) {
        RecordingFailed(*status);
        return;
    }
    const QString path = opcje_->RecordingFilePath();
    if (wasRecording && QFileInfo::exists(path))
        deps_.boxes->show(this, QStringLiteral("INFORMACJA"),
                          QStringLiteral("Nagranie zapisane zostało w następującej lokalizacji: ") +
                              QDir::toNativeSeparators(path),
                          MessageBoxes::Icon::Information);
}

void Tf_MainForm::RecordingFailed(const audio::EncoderStatus& status) {
    player_->stopRecording();
    opcje_->setRecording(false);
    ui_.tb_Rec->setChecked(false);
    ui_.tb_Rec->setIcon(ImageLists::ImageList1(5));
    ui_.l_Recording->clear();
    ui_.l_Recording->hide();
    const QString path = opcje_->RecordingFilePath();
    const QFileInfo file(path);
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
                    .arg(QDir::toNativeSeparators(path), saved)
                    .arg(int(status.result)));
}

void Tf_MainForm::tmr_RenderTimer() {
    if (!opcje_)
        return;
    // Nobody sees the spectrum of a window in the tray or minimised.
    if (opcje_->ShowWizualization() && isVisible() && !isMinimized())
        DrawSpectrumFrame();
    if (opcje_->Recording()) {
        // An encoder that ended with its file incomplete is told at once, not at the release.
        if (const auto ended = player_->recordingEnded();
            ended && ended->result != audio::AudioError::Ok) {
            RecordingFailed(*ended);
            return;
        }
        const qint64 seconds = opcje_->RecordingStart().secsTo(QDateTime::currentDateTime());
        // Hours, minutes and seconds; the locale's long format would add a time zone.
        const QString text = QStringLiteral("Czas nagrania: %1:%2:%3")
                                 .arg(seconds / 3600, 2, 10, QChar(u'0'))
                                 .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
                                 .arg(seconds % 60, 2, 10, QChar(u'0'));
        if (ui_.l_Recording->text() != text)
            ui_.l_Recording->setText(text);
    } else if (!ui_.l_Recording->text().isEmpty()) {
        ui_.l_Recording->clear();
    }
    if (player_ && player_->StopRequested())
        ClearPlaybackLabels();
}

void Tf_MainForm::WM_PLAYER_INFO_Handler(const PlayerReport& report) {
    if (report.code != INFO_UPDATE_READY && report.connection != acceptedConnection_)
        return; // a connection that was stopped or replaced
    switch (report.code) {
    case INFO_CONNECTING:
        ShowStatusText(kConnecting);
        for (QLabel* l :
             {ui_.labBitrate, ui_.l_StatysLaczenia, ui_.l_NazwaPiosenki, ui_.l_NazwaStacji})
            l->clear();
        ResetTrayAnimation();
        ui_.tb_Rec->setEnabled(false);
        break;
    case INFO_CONNECT_FAILED:
        ShowStatusText(QStringLiteral("Brak połączenia z serwere, nie odtwarzam ..."));
        for (QLabel* l :
             {ui_.labBitrate, ui_.l_StatysLaczenia, ui_.l_NazwaPiosenki, ui_.l_NazwaStacji})
            l->clear();
        ui_.tb_Play->setChecked(false);
        ResetTrayAnimation();
        // A stream that ended for good while recording has finished its file: say where.
        EndRecording();
        emit playbackChanged(false);
        ShowBassError(this, *deps_.boxes, ConnectFailure::boxText(int(report.number), report.text),
                      int(report.number));
        break;
    case INFO_STREAM_ENDED:
        ShowStatusText(QStringLiteral("Stacja zakończyła nadawanie - nie odtwarzam"));
        for (QLabel* l :
             {ui_.labBitrate, ui_.l_StatysLaczenia, ui_.l_NazwaPiosenki, ui_.l_NazwaStacji})
            l->clear();
        ui_.tb_Play->setChecked(false);
        ResetTrayAnimation();
        EndRecording();
        emit playbackChanged(false);
        break;
    case INFO_BUFFERING:
        ShowStatusText(QStringLiteral("Buforowanie... %1%").arg(report.number));
        break;
    case INFO_STATION_NAME:
        ui_.l_NazwaStacji->setText(report.text);
        emit nowPlayingChanged(ui_.l_NazwaStacji->text().trimmed(), ui_.l_NazwaPiosenki->text());
        break;
    case INFO_BITRATE:
        ui_.l_StatysLaczenia->setText(QStringLiteral("Jakość:"));
        ui_.labBitrate->setText(bitRateText(report.text));
        break;
    case INFO_SONG_TITLE:
        ui_.l_NazwaPiosenki->setText(report.text);
        ShowStatusText(ui_.l_NazwaPiosenki->text().isEmpty()
                           ? ui_.l_NazwaStacji->text()
                           : ui_.l_NazwaStacji->text() + QStringLiteral(" <-> ") +
                                 ui_.l_NazwaPiosenki->text());
        emit nowPlayingChanged(ui_.l_NazwaStacji->text().trimmed(), ui_.l_NazwaPiosenki->text());
        break;
    case INFO_SERVER_STATUS:
        ui_.l_StatysLaczenia->setText(QStringLiteral("Stan:"));
        ui_.labBitrate->setText(report.text);
        break;
    case INFO_PLAYING:
        ui_.tb_Stop->setChecked(false);
        ui_.tb_Rec->setEnabled(encoderAvailable());
        if (tray_->IconVisible())
            tray_->setCycleIcons(true);
        emit playbackChanged(true);
        break;
    case INFO_BUFFERED:
        ShowStatusText(report.text.isEmpty() ? QStringLiteral("Odtwarzam ...") : report.text);
        break;
    case INFO_NO_INTERNET:
        ui_.tb_Stop->setChecked(false);
        ui_.tb_Play->setChecked(false);
        ui_.tb_Rec->setEnabled(false);
        ui_.tb_Rec->setChecked(false);
        ui_.l_StatysLaczenia->setText(QStringLiteral("Stan:"));
        ui_.labBitrate->setText(QStringLiteral("Brak połączenia z Internetem"));
        ShowStatusText(ui_.labBitrate->text());
        emit playbackChanged(false);
        ReportError(QStringLiteral("Nie jesteś podłączony do Internetu !!!"));
        break;
    case INFO_UPDATE_READY:
        online_->UpdateReady();
        break;
    default:
        break;
    }
}

} // namespace kalvena
