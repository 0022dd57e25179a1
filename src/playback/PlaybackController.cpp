#include "playback/PlaybackController.h"

#include "audio/AudioEngine.h"
#include "audio/encode/LameEncoder.h"
#include "platform/AppPaths.h"
#include "platform/UserError.h"
#include "playback/OutputWaiter.h"
#include "playback/PlayerReportChannel.h"
#include "playback/RecordingTags.h"
#include "playback/StatusTexts.h"
#include "playback/StreamMetadata.h"
#include "playback/StreamPlayer.h"
#include "playback/TDaneDoOdtwarzania.h"
#include "settings/TOpcje.h"
#include "stations/StationListController.h"
#include "stations/TStacje.h"
#include "text/StreamText.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace kalvena {

namespace {
// The status line of an answer that brings the stream: "ICY 200 OK", "HTTP/1.1 200 OK".
bool isSuccessStatusLine(const QString& line) {
    static const QRegularExpression success(QStringLiteral("^(?:HTTP/\\S+|ICY)\\s+2\\d\\d\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    return success.match(line).hasMatch();
}
} // namespace

PlaybackController::PlaybackController(audio::AudioEngine& engine, TOpcje& settings,
                                       std::function<bool(const QUrl&)> isReachable,
                                       QObject* parent)
    : QObject(parent), engine_(engine), settings_(settings),
      reports_(new PlayerReportChannel(this)),
      player_(std::make_unique<StreamPlayer>(engine, reports_->sender(), std::move(isReachable))) {
    qRegisterMetaType<State>();
    // Every report comes here, and here alone: the views follow this object's signals.
    connect(reports_, &PlayerReportChannel::received, this,
            [this](const PlayerReport& report) { handle(report); });
}

PlaybackController::~PlaybackController() {
    shutdown();
}

bool PlaybackController::active() const {
    return state_ == State::WaitingForOutput || state_ == State::Connecting ||
           state_ == State::Playing || state_ == State::Reconnecting;
}

namespace {
bool playable(const TStacja& station) {
    return !station.DefUrl().isEmpty() && !station.Name().isEmpty();
}
} // namespace

bool PlaybackController::play(const TStacja& station) {
    if (!playable(station))
        return false;
    if (!outputMissing())
        return start(station);
    // Kept until the output opens; the strip says it is looked for.
    player_->stop();
    acceptedConnection_ = 0;
    waiting_ = station;
    if (outputWaiter_->state() == OutputWaiter::State::Missing)
        outputWaiter_->tryAgain(); // after the wait ended: one more look
    choose(station, State::WaitingForOutput, StatusTexts::kLookingForOutput);
    return true;
}

bool PlaybackController::start(const TStacja& station) {
    // A connection still under way gives way to the station chosen now.
    acceptedConnection_ = player_->start(TDaneDoOdtwarzania(rememberedVolume_, &station));
    remember(station);
    outputLost_ = false; // the new stream says so again if it still is
    choose(station, State::Connecting, StatusTexts::kConnecting);
    return true;
}

void PlaybackController::choose(const TStacja& station, State state, const QString& text) {
    stopShown_ = false;
    // The list's name is outside text too: shown and published on one line, in its order.
    chosenName_ = StreamText::clean(station.Name());
    chosen_ = station;
    stationName_ = chosenName_;
    title_.clear();
    emit nowPlayingChanged(stationName_, title_);
    setState(state);
    emit statusText(text);
    publish();
}

void PlaybackController::remember(const TStacja& station) {
    rememberLast(station);
    if (!list_)
        return;
    try {
        list_->stations().AddToRecent(&station);
    } catch (const UserError& e) {
        emit listError(e.message());
    }
    emit recentChanged(station.Group());
}

StationPtr PlaybackController::stationToPlay() const {
    if (list_ && list_->station() && playable(*list_->station()))
        return list_->station();
    // Nothing chosen in the list: the station that played last, as the list has it now.
    const auto last = lastStation();
    if (!last)
        return nullptr;
    if (list_) {
        if (StationPtr listed = list_->find(last->Group(), last->Name()))
            return listed;
    }
    return std::make_shared<TStacja>(*last);
}

bool PlaybackController::playChosen() {
    const StationPtr station = stationToPlay();
    return station && play(*station);
}

bool PlaybackController::next(int step) {
    if (!list_)
        return false;
    std::optional<TStacja> from = active() ? chosen_ : std::nullopt;
    if (!from) {
        if (const StationPtr chosen = stationToPlay())
            from = *chosen;
    }
    const StationPtr next = from ? list_->neighbour(*from, step, settings_.SortItem()) : nullptr;
    if (!next || !playable(*next))
        return false;
    list_->setStation(next);
    return play(*next);
}

void PlaybackController::nothingToPlay() {
    stopShown_ = true;
    emit stateChanged(state_);
}

void PlaybackController::waitForOutput(AudioEngineSetup::Options options, int firstError,
                                       std::chrono::milliseconds limit) {
    outputWaiter_ = std::make_unique<OutputWaiter>(engine_, std::move(options), limit);
    connect(outputWaiter_.get(), &OutputWaiter::ready, this, &PlaybackController::outputReady);
    connect(outputWaiter_.get(), &OutputWaiter::gaveUp, this, &PlaybackController::outputGaveUp);
    outputWaiter_->wait(firstError);
    emit statusText(outputText());
}

QString PlaybackController::outputText() const {
    if (!outputWaiter_)
        return {};
    switch (outputWaiter_->state()) {
    case OutputWaiter::State::Ready:
        break;
    case OutputWaiter::State::Waiting:
        return waiting_
                   ? StatusTexts::kLookingForOutput
                   : StatusTexts::waitingForOutput(
                         std::chrono::ceil<std::chrono::seconds>(outputWaiter_->limit()).count());
    case OutputWaiter::State::Missing:
        return StatusTexts::kNoOutput;
    }
    return {};
}

bool PlaybackController::outputMissing() const {
    return outputWaiter_ && outputWaiter_->state() != OutputWaiter::State::Ready;
}

void PlaybackController::outputReady() {
    if (!waiting_) {
        emit statusText(StatusTexts::kStopped);
        return;
    }
    const TStacja station = *std::exchange(waiting_, std::nullopt);
    start(station);
}

void PlaybackController::outputGaveUp(int errorCode) {
    emit statusText(outputText());
    if (!std::exchange(waiting_, std::nullopt))
        return;
    // Asked for by Play: nothing will play, and the user is told why.
    clearNowPlaying();
    setState(State::Stopped);
    publish();
    emit outputNotFound(errorCode);
}

bool PlaybackController::playAhead(const TStacja& station) {
    reports_->hold();
    if (play(station))
        return true;
    reports_->release();
    return false;
}

void PlaybackController::announce() {
    emit nowPlayingChanged(stationName_, title_);
    emit stateChanged(state_);
    emit soundChanged(sound_);
    emit publishedChanged(publishedStation_, publishedTitle_);
    reports_->release();
}

std::optional<TStacja> PlaybackController::playingStation() const {
    return active() ? chosen_ : std::nullopt;
}

QString PlaybackController::stationLabel() const {
    return chosenName_.isEmpty() ? stationName_.trimmed() : chosenName_;
}

void PlaybackController::publish() {
    const bool on = active();
    const QString station = on ? stationLabel() : QString();
    const QString title = on ? title_ : QString();
    if (station == publishedStation_ && title == publishedTitle_)
        return;
    publishedStation_ = station;
    publishedTitle_ = title;
    emit publishedChanged(station, title);
}

void PlaybackController::rememberLast(const TStacja& station) {
    settings_.setLastStationName(station.Name());
    settings_.setLastStationGroup(station.Group());
    settings_.setLastStationUrl(station.DefUrl());
}

std::optional<TStacja> PlaybackController::lastStation() const {
    if (settings_.LastStationUrl().isEmpty())
        return std::nullopt;
    return TStacja(0, settings_.LastStationName(), settings_.LastStationGroup(),
                   settings_.LastStationUrl(), QString());
}

void PlaybackController::stop() {
    const bool wasActive = active();
    halt();
    stopShown_ = wasActive; // as the design's Stop: down when Play was
    emit stateChanged(state_);
    emit statusText(StatusTexts::kStopped);
}

void PlaybackController::release() {
    halt();
    stopShown_ = false;
    emit stateChanged(state_);
}

void PlaybackController::halt() {
    waiting_.reset();
    player_->stop();
    acceptedConnection_ = 0;
    reports_->release(); // nothing of the stopped connection is accepted any more
    finishRecording();
    clearNowPlaying();
    outputLost_ = false;
    setState(State::Stopped);
    publish();
}

void PlaybackController::finishRecording() {
    if (!recording_)
        return;
    emit recordingFinished(stopRecording());
}

bool PlaybackController::encoderAvailable() {
    // Found as a recording will find it: the copy shipped with the program, else the system's.
    const QString shipped = AppPaths::findDataFile(QStringLiteral("Library/lame"));
    return !audio::LameEncoder::locate(QFile::encodeName(shipped).toStdString()).empty();
}

bool PlaybackController::canRecord() const {
    return (state_ == State::Playing || state_ == State::Reconnecting) && encoderAvailable();
}

void PlaybackController::shutdown() {
    player_->shutdown();
}

void PlaybackController::loadVolume() {
    volume_ = settings_.Volume();
    player_->setVolume(volume_);
    emit volumeChanged(volume_);
}

void PlaybackController::setVolume(int percent) {
    percent = qBound(0, percent, 100);
    player_->setVolume(percent);
    if (percent != 0) {
        rememberedVolume_ = percent;
    }
    settings_.setVolume(percent);
    if (percent == volume_)
        return;
    volume_ = percent;
    emit volumeChanged(volume_);
}

void PlaybackController::toggleMute() {
    if (volume_ != 0) {
        rememberedVolume_ = volume_;
        setVolume(0);
    } else {
        setVolume(int(rememberedVolume_));
    }
}

void PlaybackController::setState(State state) {
    if (state == state_)
        return;
    state_ = state;
    emit stateChanged(state_);
    updateSound();
}

void PlaybackController::updateSound() {
    const Sound sound = !active()                                  ? Sound::None
                        : state_ == State::Playing && !outputLost_ ? Sound::Heard
                                                                   : Sound::Awaited;
    if (sound == sound_)
        return;
    sound_ = sound;
    emit soundChanged(sound_);
}

void PlaybackController::setQuality(const QString& label, const QString& text) {
    qualityLabel_ = label;
    qualityText_ = text;
    emit qualityChanged(qualityLabel_, qualityText_);
}

void PlaybackController::clearNowPlaying() {
    stationName_.clear();
    title_.clear();
    titleHeardAt_ = QDateTime();
    bitRate_.clear();
    setQuality(QString(), QString());
    emit nowPlayingChanged(stationName_, title_);
}

bool PlaybackController::handle(const PlayerReport& report) {
    if (report.connection != acceptedConnection_)
        return false;
    using namespace StatusTexts;
    switch (report.code) {
    case INFO_CONNECTING:
        clearNowPlaying();
        setState(State::Connecting);
        emit statusText(kConnecting);
        break;
    case INFO_CONNECT_FAILED:
        // A stream that ended for good while recording has finished its file.
        finishRecording();
        clearNowPlaying();
        setState(State::Failed);
        emit statusText(kConnectFailed);
        emit connectFailed(int(report.number), report.text);
        break;
    case INFO_BUFFERING:
        emit statusText(buffering(report.number));
        break;
    case INFO_STATION_NAME:
        stationName_ = report.text;
        emit nowPlayingChanged(stationName_.trimmed(), title_);
        break;
    case INFO_BITRATE:
        bitRate_ = bitRateText(report.text);
        setQuality(kQualityLabel, bitRate_);
        break;
    case INFO_SONG_TITLE:
        if (report.text != title_)
            titleHeardAt_ = QDateTime::currentDateTime();
        title_ = report.text;
        emit statusText(stationAndTitle(stationName_, title_));
        emit nowPlayingChanged(stationName_.trimmed(), title_);
        break;
    case INFO_SERVER_STATUS:
        if (report.text == kReconnecting && state_ == State::Playing) {
            setState(State::Reconnecting);
        } else if (state_ == State::Reconnecting && isSuccessStatusLine(report.text)) {
            // Back: the quality row shows the bit rate again, not the server's answer.
            setState(State::Playing);
            if (!bitRate_.isEmpty()) {
                setQuality(kQualityLabel, bitRate_);
                break;
            }
        }
        setQuality(kStateLabel, report.text);
        break;
    case INFO_PLAYING:
        setState(State::Playing);
        // A station that sends no titles shows that it plays, not that it buffers.
        if (title_.isEmpty())
            emit statusText(stationLabel());
        break;
    case INFO_BUFFERED:
        emit statusText(report.text.isEmpty() ? kPlaying : report.text);
        break;
    case INFO_NO_INTERNET:
        finishRecording();
        setState(State::Failed);
        setQuality(kStateLabel, kNoInternet);
        emit statusText(kNoInternet);
        emit noInternet();
        break;
    case INFO_STREAM_ENDED:
        finishRecording();
        clearNowPlaying();
        setState(State::Stopped);
        emit statusText(kStreamEnded);
        break;
    case INFO_OUTPUT_FAILED:
        // Nothing is released: the stream plays on once the output is back.
        outputLost_ = true;
        updateSound();
        emit statusText(kOutputLost);
        break;
    case INFO_OUTPUT_RESTORED:
        outputLost_ = false;
        updateSound();
        // The station again, as the strip showed it while playing.
        emit statusText(
            stationAndTitle(stationName_.isEmpty() ? report.text : stationName_, title_));
        break;
    default:
        break;
    }
    publish();
    return true;
}

PlaybackController::RecordingOutcome PlaybackController::startRecording(bool fromSongStart) {
    // A fresh account may have no documents folder yet; it is made rather than refused.
    QDir().mkpath(settings_.SaveFolder());
    // A whole song's recording began when the song did: its name and its clock say so.
    const bool songKnown = fromSongStart && !title_.isEmpty() && titleHeardAt_.isValid();
    recordingFile_ = songKnown ? RecordingFile::startingAt(settings_.SaveFolder(), titleHeardAt_)
                               : RecordingFile::startingAt(settings_.SaveFolder());
    const QDate today = QDate::currentDate();
    RecordingOutcome outcome;
    outcome.path = recordingFile_.path();
    audio::SongFiles next;
    songFiles_.reset();
    if (settings_.SplitRecordingBySong()) {
        auto files =
            std::make_shared<SongRecordingFiles>(settings_.SaveFolder(), stationLabel(), today);
        // The song heard now names the first file; without a title, the usual name.
        if (files->fileFor(title_))
            outcome.path = files->lastPath();
        next = [files](audio::TagType type, const std::string& tags) {
            return files->fileFor(StreamText::clean(StreamMetadata::songTitle(type, tags)));
        };
        songFiles_ = std::move(files);
    }
    bool wholeSong = true;
    if (!player_->startRecording(
            outcome.path, recordingTags(stationLabel(), title_, today), std::move(next),
            fromSongStart ? audio::RecordFrom::SongStart : audio::RecordFrom::Now, &wholeSong)) {
        songFiles_.reset();
        outcome.kind = RecordingOutcome::Kind::CouldNotStart;
        outcome.errorCode = int(audio::AudioEngine::errorCode());
        return outcome;
    }
    recording_ = true;
    emit recordingChanged(true);
    outcome.kind = RecordingOutcome::Kind::Started;
    outcome.songStartMissing = fromSongStart && !wholeSong;
    return outcome;
}

PlaybackController::RecordingOutcome PlaybackController::stopRecording() {
    const bool wasRecording = std::exchange(recording_, false);
    if (wasRecording)
        emit recordingChanged(false);
    // A stream already replaced by the next station has completed the file by itself.
    const auto status = player_->stopRecording();
    const auto split = std::exchange(songFiles_, nullptr);
    RecordingOutcome outcome;
    outcome.path =
        split && !split->lastPath().isEmpty() ? split->lastPath() : recordingFile_.path();
    if (!wasRecording)
        return outcome;
    if (status && !status->active && status->result != audio::AudioError::Ok) {
        outcome.kind = RecordingOutcome::Kind::BrokeOff;
        outcome.errorCode = int(status->result);
    } else if (QFileInfo::exists(outcome.path)) {
        outcome.kind = RecordingOutcome::Kind::Saved;
        // Songs went into files of their own: their folder is where the recording is.
        if (split)
            outcome.path = QFileInfo(outcome.path).absolutePath();
    }
    return outcome;
}

std::optional<PlaybackController::RecordingOutcome> PlaybackController::recordingBrokeOff() {
    if (!recording_)
        return std::nullopt;
    const auto ended = player_->recordingEnded();
    if (!ended || ended->result == audio::AudioError::Ok)
        return std::nullopt;
    return stopRecording();
}

QString PlaybackController::bitRateText(const QString& text) {
    bool ok = false;
    double value = QLocale::system().toDouble(text.trimmed(), &ok);
    if (!ok)
        value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        return StatusTexts::kNoData;
    if (value > 1000)
        value /= 1000;
    return QLocale::system().toString(value, 'g', QLocale::FloatingPointShortest) +
           QStringLiteral(" kb/s");
}

} // namespace kalvena
