#pragma once
// What plays, decided in one place: the window, the tray, the desktop's media controls, the
// notifications and the search dialog are views of this object and send it their commands.
// Every Play, from wherever, is one call of play(): the station starts, goes to the recently
// selected stations and becomes the one to resume (Play with nothing chosen resumes it, also
// after a restart). The stream worker's reports come here alone, through the channel this
// object owns, and become a state and the texts shown. It keeps the volume and mute and the
// recording, and waits for a sound output that was missing at the start, keeping the station
// chosen meanwhile until it opens.
//
// Main thread only. It owns the stream player, the report channel the worker reports
// through and the output's waiter; the engine and the station list outlive it.

#include "audio/AudioTypes.h"
#include "playback/AudioEngineSetup.h"
#include "playback/PlayerReport.h"
#include "playback/RecordingFile.h"
#include "playback/SongRecordingFiles.h"
#include "stations/TStacja.h"

#include <QObject>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kalvena {

namespace audio {
class AudioEngine;
}
class OutputWaiter;
class PlayerReportChannel;
class StationListController;
class StreamPlayer;
class TOpcje;

class PlaybackController : public QObject {
    Q_OBJECT
public:
    enum class State {
        Stopped,          // nothing plays: never started, stopped, or the station ended
        WaitingForOutput, // a station was chosen while the sound output is missing: it
                          // starts when the output opens
        Connecting,       // a station was chosen and its connection is under way
        Playing,          // sound (or the wait for it once the connection has opened)
        Reconnecting,     // the connection was lost and the library is getting it back
        Failed,           // the last station could not be played
    };

    // How a recording ended, or why it did not begin.
    struct RecordingOutcome {
        enum class Kind { Started, CouldNotStart, Saved, BrokeOff, Nothing };
        Kind kind = Kind::Nothing;
        QString path;
        int errorCode = 0;
        // Started from the song's start, which was no longer kept: it begins with the oldest
        // sound kept instead.
        bool songStartMissing = false;
    };

    PlaybackController(audio::AudioEngine& engine, TOpcje& settings,
                       std::function<bool(const QUrl&)> isReachable, QObject* parent = nullptr);
    ~PlaybackController() override;

    PlayerReportChannel& reports() { return *reports_; }
    StreamPlayer& player() { return *player_; }

    // The list whose stations play: each station started goes to its recently selected
    // group, and the station to play and the neighbours come from it. Without one, playback
    // alone.
    void setStationList(StationListController* list) { list_ = list; }

    // Starts the station (a copy is taken: the list may change meanwhile) and remembers it
    // among the recently selected; false, changing nothing, when it has no name or no
    // address. A connection under way gives way to it. While the output is missing the
    // station waits for it (WaitingForOutput).
    bool play(const TStacja& station);
    // The station Play starts: the one chosen in the list, else the one that played last.
    StationPtr stationToPlay() const;
    // play() of stationToPlay(); false when there is none.
    bool playChosen();
    // The station `step` places after (before, negative) the one playing, or else the one
    // to play, in its group in the order the list shows it, wrapping around; it becomes the
    // list's choice. False when there is none.
    bool next(int step);
    // play() before anyone watches (auto-play while the window is being built): what play()
    // announced and what the connection reports wait for announce().
    bool playAhead(const TStacja& station);
    // Says again what plays now, to views connected since, and lets the waiting reports follow.
    void announce();
    // The station to resume: the one played last, in this run or the one before.
    std::optional<TStacja> lastStation() const;
    // The Stop command: the sound stops, a connection under way ends unreported, the stream
    // is freed, a recording is finished, and the strip says that nothing plays. Stop shows
    // pressed when something was playing or connecting.
    void stop();
    // Play released: as stop(), but the strip keeps its text and Stop stays up.
    void release();
    // Stop shows pressed: the user stopped a station, or Play found nothing to play.
    bool stopShown() const { return stopShown_; }
    // Play found nothing to play: Stop shows pressed (as the design's Play does).
    void nothingToPlay();

    // The output did not open at the start (firstError: why): it is tried again for `limit`.
    // Until it opens, a station chosen waits for it.
    void waitForOutput(AudioEngineSetup::Options options, int firstError,
                       std::chrono::milliseconds limit);
    // True while the output is awaited or missing.
    bool outputMissing() const;
    // Null when the output opened at the start.
    const OutputWaiter* outputWaiter() const { return outputWaiter_.get(); }
    // What the strip says of the output while it is awaited or missing; empty when it is open.
    QString outputText() const;
    // 0 to 100; a volume above 0 is remembered for unmuting.
    void setVolume(int percent);
    // Mutes and remembers the volume, or unmutes to the remembered one.
    void toggleMute();
    // Applies the stored volume; the program's start.
    void loadVolume();
    // Ends connections and frees the stream; before the engine goes.
    void shutdown();

    // Takes a report of the stream worker or the stream's callbacks. False when it belongs to
    // a connection that was stopped or replaced: then nothing changed.
    bool handle(const PlayerReport& report);

    // What a listener hears: the station (Heard), silence while the program works to hear it
    // (Awaited: connecting, reconnecting, the sound server gone), or nothing (None: stopped,
    // failed, ended). The desktop's media controls are told this, not active().
    enum class Sound { None, Awaited, Heard };

    State state() const { return state_; }
    // Waiting for the output, connecting, playing or reconnecting: what the play buttons show
    // as pressed.
    bool active() const;
    Sound sound() const { return sound_; }
    QString stationName() const { return stationName_; }
    // The station last started while it is active: what the list marks as playing.
    std::optional<TStacja> playingStation() const;
    // The station as the user knows it: its name in the list, else the name the stream gives.
    QString stationLabel() const;
    QString title() const { return title_; }
    // What the desktop is told plays (publishedChanged): both empty while nothing plays.
    QString publishedStation() const { return publishedStation_; }
    QString publishedTitle() const { return publishedTitle_; }
    QString qualityLabel() const { return qualityLabel_; }
    QString qualityText() const { return qualityText_; }
    int volume() const { return volume_; }
    bool muted() const { return volume_ == 0; }

    bool recording() const { return recording_; }
    const RecordingFile& recordingFile() const { return recordingFile_; }
    // Into the recordings folder (made when missing), under a name nobody has taken; split
    // by song when the settings say so, each song's file named after its title. From the
    // song's start: the song heard now is recorded whole, as far back as the stream kept it.
    RecordingOutcome startRecording(bool fromSongStart = false);
    // Ends the recording and waits (bounded) until its file is complete.
    RecordingOutcome stopRecording();
    // Whether the encoder recordings need is there (beside the program first, else the
    // system's); recording is offered only then.
    static bool encoderAvailable();
    // Recording is possible now: a station plays and the encoder is there.
    bool canRecord() const;
    // While recording: the outcome once the recording has ended by itself with its file
    // incomplete (the disk filled, the folder went, the encoder died); then it is over.
    std::optional<RecordingOutcome> recordingBrokeOff();

    // "128000" and "128" both mean 128 kb/s; anything not a number is no data.
    static QString bitRateText(const QString& text);

signals:
    void stateChanged(kalvena::PlaybackController::State state);
    // The station could not be played: the library's error number and the server's last
    // status line (for the failure box).
    void connectFailed(int errorCode, const QString& statusLine);
    // The computer is offline: nothing was tried.
    void noInternet();
    // A station waited for the output, which did not come: the library's error number.
    void outputNotFound(int errorCode);
    // A recording ended with its station (stopped, failed, ended): saved or broken off.
    void recordingFinished(const kalvena::PlaybackController::RecordingOutcome& outcome);
    // A station went to the recently selected group; `fromGroup`: the group it was started from.
    void recentChanged(const QString& fromGroup);
    // The list file could not be written when a station was remembered.
    void listError(const QString& message);
    void soundChanged(kalvena::PlaybackController::Sound sound);
    // The station as the stream names itself, and the song now playing.
    void nowPlayingChanged(const QString& station, const QString& title);
    // What the desktop is told plays: the station as the user knows it and the song, both
    // empty while nothing plays (stopped, failed, ended). A new station starts without a song.
    void publishedChanged(const QString& station, const QString& title);
    void qualityChanged(const QString& label, const QString& text);
    // A text for the title strip.
    void statusText(const QString& text);
    void volumeChanged(int percent);
    void recordingChanged(bool recording);

private:
    void setState(State state);
    void updateSound();
    bool start(const TStacja& station);
    // The station chosen becomes what is shown and published, in `state`, with `text`.
    void choose(const TStacja& station, State state, const QString& text);
    void remember(const TStacja& station);
    void halt();
    void finishRecording();
    void outputReady();
    void outputGaveUp(int errorCode);
    void publish();
    void setQuality(const QString& label, const QString& text);
    void clearNowPlaying();
    void rememberLast(const TStacja& station);

    audio::AudioEngine& engine_;
    TOpcje& settings_;
    PlayerReportChannel* reports_;
    std::unique_ptr<StreamPlayer> player_;
    std::uint64_t acceptedConnection_ = 0;

    StationListController* list_ = nullptr;
    std::unique_ptr<OutputWaiter> outputWaiter_;
    std::optional<TStacja> waiting_; // chosen while the output is missing
    bool stopShown_ = false;
    State state_ = State::Stopped;
    bool outputLost_ = false; // the stream waits for the sound server to come back
    Sound sound_ = Sound::None;
    QString chosenName_; // the station's name in the list
    std::optional<TStacja> chosen_;
    QString stationName_;
    QString title_;
    QDateTime titleHeardAt_; // when the song of title_ began to be heard
    QString publishedStation_;
    QString publishedTitle_;
    QString qualityLabel_;
    QString qualityText_;
    QString bitRate_; // the quality row to go back to after a reconnection
    int volume_ = 0;
    double rememberedVolume_ = 33.3333333333; // unmuting before any volume was set: a third
    bool recording_ = false;
    RecordingFile recordingFile_;
    std::shared_ptr<SongRecordingFiles> songFiles_; // while a recording is split by song
};

} // namespace kalvena

Q_DECLARE_METATYPE(kalvena::PlaybackController::State)
Q_DECLARE_METATYPE(kalvena::PlaybackController::Sound)
