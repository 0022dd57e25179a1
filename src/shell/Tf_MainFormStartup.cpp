// The part of the window's creation that needs no window: it runs before the window is built,
// so that auto-play's connection is under way while it is (the server's answer takes longer
// than building the window).
#include "audio/AudioEngine.h"
#include "platform/AppPaths.h"
#include "platform/UserError.h"
#include "playback/PlaybackController.h"
#include "playback/view/InitAudioEngine.h"
#include "settings/TOpcje.h"
#include "shell/Tf_MainForm.h"
#include "stations/StationListController.h"
#include "stations/TStacje.h"
#include "stations/view/StationListWidget.h"

#include <QFile>
#include <QFileInfo>

namespace kalvena {

void Tf_MainForm::PrepareCore() {
    TestFirstRun();
    switch (InitAudioEngine(*engine_, *deps_.boxes, audioOptions())) {
    case AudioEngineSetup::Outcome::Ready:
        break;
    case AudioEngineSetup::Outcome::WrongVersion:
        throw StartupAborted{1};
    case AudioEngineSetup::Outcome::NoDevice:
        missingOutputError_ = static_cast<int>(audio::AudioEngine::errorCode());
        break;
    }
    // The encoder shipped beside the program wins over the system's.
    const QString lame = AppPaths::findDataFile(QStringLiteral("Library/lame"));
    if (!lame.isEmpty())
        engine_->setConfigText(audio::ConfigOption::EncoderPath,
                               QFile::encodeName(lame).toStdString());
    opcje_->Load();
    playback_->loadVolume();
    stacje_->setRecentMax(opcje_->LastSelectedCount());
    ReadListAhead();
    // A list that could not be read is said first; Play waits for a missing output.
    if (!opcje_->AutoPlay() || listReadAhead_.isEmpty() || listAheadError_ || missingOutputError_)
        return;
    // What remembering it says (a list that cannot be written) is shown with the window.
    const QMetaObject::Connection listError =
        connect(playback_, &PlaybackController::listError, this,
                [this](const QString& message) { listAheadError_ = message; });
    if (const StationPtr station = playback_->stationToPlay();
        station && playback_->playAhead(*station))
        startedAhead_ = station;
    disconnect(listError);
}

AudioEngineSetup::Options Tf_MainForm::audioOptions() const {
    AudioEngineSetup::Options audio;
    audio.makeSink = deps_.makeSink;
    return audio;
}

QString Tf_MainForm::FirstListFile() const {
    const QString argument = deps_.arguments.value(0);
    if (!argument.isEmpty() && QFileInfo(argument).isFile())
        return argument;
    const QString remembered = opcje_->StationListPath();
    return QFileInfo(remembered).isFile() ? remembered : QString();
}

void Tf_MainForm::ReadListAhead() {
    listReadAhead_ = FirstListFile();
    if (listReadAhead_.isEmpty())
        return;
    try {
        stacje_->Load(listReadAhead_);
        opcje_->setDefStatLst(listReadAhead_);
        list_->setStation(stacje_->StartStation());
    } catch (const UserError& e) {
        listAheadError_ = e.message();
    }
}

void Tf_MainForm::ShowListReadAhead() {
    if (listAheadError_)
        ReportError(*std::exchange(listAheadError_, std::nullopt));
    Loading_ = true;
    RebuildListView(/*stopPlayback=*/!startedAhead_);
    Loading_ = false;
}

void Tf_MainForm::ShowStartedAhead() {
    playback_->announce();
    ShowPlaybackState();
    ui_.lv_Stacje->playingChanged();
}

} // namespace kalvena
