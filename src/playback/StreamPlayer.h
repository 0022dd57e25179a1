#pragma once
// The program's one stream and the workers that connect to it.
//
// Each start gets a connection number and a worker thread that opens the station's
// addresses in order, buffers, reads the headers and starts the sound, reporting every
// step through the report channel tagged with its number. A start while another
// connection is still under way cancels that one; Stop cancels the connection and stops the
// sound. A cancelled worker never reports again and never takes the stream: what it opened
// it frees itself.
//
// Ownership and waiting: the player owns the worker threads; the engine outlives the
// player. Nobody waits for a worker except shutdown(), which first frees the engine so that
// a worker blocked in opening an address returns at once, then joins every worker.
//
// The recording calls come from one thread (the window's) and keep their encoder to themselves.
//
// Locks: mutex_ guards the current stream and connection and the worker list. Workers take
// it only briefly and never while calling into the engine's blocking calls or reporting;
// the engine's locks and the report sender's lock are leaves below it.

#include "audio/AudioTypes.h"
#include "audio/encode/Mp3Tags.h"
#include "playback/SpectrumFrame.h"
#include "playback/TDaneDoOdtwarzania.h"

#include <QUrl>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace kalvena {

namespace audio {
class AudioEngine;
}
class PlayerReportSender;

class StreamPlayer {
public:
    StreamPlayer(audio::AudioEngine& engine, std::shared_ptr<PlayerReportSender> sender,
                 std::function<bool(const QUrl&)> isReachable);
    ~StreamPlayer();
    StreamPlayer(const StreamPlayer&) = delete;
    StreamPlayer& operator=(const StreamPlayer&) = delete;

    // Starts connecting to the record's addresses; returns the connection's number.
    std::uint64_t start(TDaneDoOdtwarzania record);
    // The user wants silence: the sound stops, a connection under way ends unreported, and the
    // stream is freed (its connection closed, a recording of it completed).
    void stop();

    // The connection reports are accepted from (0 before the first start).
    std::uint64_t currentConnection() const;
    bool isConnecting() const;
    audio::StreamHandle currentStream() const;
    bool isPlaying() const;
    // 0 to 100, applied to the current stream.
    void setVolume(double percent);
    // 512 magnitudes of what is heard now (the rest zero); false when nothing plays.
    bool spectrumData(SpectrumFrame& out) const;
    // Records the current stream into an MP3 file at path until stopRecording() or until the
    // stream is freed (the next station, Stop, shutdown), which also completes the file. False
    // when there is no stream or the encoder cannot start; the engine's error number tells why.
    // With songFiles, the recording is split by song; from the song's start, `wholeSong` says
    // whether its start was still kept (see AudioEngine::encodeStart).
    bool startRecording(const QString& path, const audio::Mp3Tags& tags = {},
                        audio::SongFiles songFiles = {},
                        audio::RecordFrom from = audio::RecordFrom::Now, bool* wholeSong = nullptr);
    // Ends the recording and waits (at most 10 s) until its file is complete: its final status,
    // nothing when no recording was started since the last stop.
    std::optional<audio::EncoderStatus> stopRecording();
    // The recording's status once its encoder has ended by itself, with its file complete or
    // not (a new station freed its stream; the disk filled; the encoder died); nothing while
    // it runs or when there is none.
    std::optional<audio::EncoderStatus> recordingEnded() const;

    void shutdown();

private:
    struct Connection;
    void run(const std::shared_ptr<Connection>& c);
    void work(const std::shared_ptr<Connection>& c);
    bool adopt(const std::shared_ptr<Connection>& c, audio::StreamHandle stream);
    void freeCurrentStream();
    void reapFinished();

    audio::AudioEngine& engine_;
    std::shared_ptr<PlayerReportSender> sender_;
    std::function<bool(const QUrl&)> isReachable_;

    mutable std::mutex mutex_;
    std::uint64_t nextConnection_ = 1;
    std::shared_ptr<Connection> current_;
    audio::StreamHandle stream_ = 0;
    audio::EncoderHandle encoder_ = 0;
    std::list<std::pair<std::shared_ptr<Connection>, std::thread>> workers_;
    std::atomic<bool> stopRequested_{false};
    bool shutDown_ = false;
};

} // namespace kalvena
