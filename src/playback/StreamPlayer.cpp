#include "playback/StreamPlayer.h"

#include "audio/AudioEngine.h"
#include "playback/PlayerReportChannel.h"
#include "playback/StatusTexts.h"
#include "playback/StreamMetadata.h"
#include "text/StreamText.h"

#include <QFile>
#include <chrono>
#include <mutex>
#include <span>
#include <utility>

namespace kalvena {

using namespace kalvena::audio;

namespace {
constexpr std::uint32_t kStreamFlags = StreamBlock | StreamStatus | StreamAutoFree;
constexpr int kPlayAbovePercent = 75;
constexpr auto kBufferWait = std::chrono::milliseconds(250);
// A buffer that has not grown for this long will not fill: play what there is, and let the
// library replace a connection that keeps the sound dry.
constexpr auto kBufferPatience = std::chrono::seconds(5);
constexpr auto kEncoderFinishLimit = std::chrono::seconds(10);
} // namespace

struct StreamPlayer::Connection {
    std::uint64_t number;
    TDaneDoOdtwarzania record;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};
};

StreamPlayer::StreamPlayer(AudioEngine& engine, std::shared_ptr<PlayerReportSender> sender,
                           std::function<bool(const QUrl&)> isReachable)
    : engine_(engine), sender_(std::move(sender)), isReachable_(std::move(isReachable)) {
}

StreamPlayer::~StreamPlayer() {
    shutdown();
}

std::uint64_t StreamPlayer::start(TDaneDoOdtwarzania record) {
    std::lock_guard lock(mutex_);
    if (shutDown_)
        return 0;
    reapFinished();
    if (current_)
        current_->cancelled = true;
    stopRequested_ = false;
    auto c = std::make_shared<Connection>();
    c->number = nextConnection_++;
    c->record = std::move(record);
    current_ = c;
    workers_.emplace_back(c, std::thread([this, c] { run(c); }));
    return c->number;
}

void StreamPlayer::stop() {
    StreamHandle stream = 0;
    {
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
        if (current_)
            current_->cancelled = true;
        std::swap(stream, stream_);
    }
    // Freed, not only silenced: a connection left open and unread would hold the server's
    // slot and fill its buffer until the next station.
    if (stream)
        engine_.freeStream(stream);
}

std::uint64_t StreamPlayer::currentConnection() const {
    std::lock_guard lock(mutex_);
    return current_ ? current_->number : 0;
}

bool StreamPlayer::isConnecting() const {
    std::lock_guard lock(mutex_);
    return current_ && !current_->finished && !current_->cancelled;
}

StreamHandle StreamPlayer::currentStream() const {
    std::lock_guard lock(mutex_);
    return stream_;
}

bool StreamPlayer::isPlaying() const {
    const StreamHandle stream = currentStream();
    return stream && engine_.isActive(stream) != ActiveState::Stopped;
}

void StreamPlayer::setVolume(double percent) {
    const StreamHandle stream = currentStream();
    if (stream)
        engine_.setVolume(stream, float(qBound(0.0, percent, 100.0) / 100.0));
}

bool StreamPlayer::spectrumData(SpectrumFrame& out) const {
    out.fill(0.0f);
    const StreamHandle stream = currentStream();
    if (!stream || engine_.isActive(stream) != ActiveState::Playing)
        return false;
    return engine_.spectrum(stream, std::span<float, kSpectrumBins>(out.data(), kSpectrumBins));
}

bool StreamPlayer::startRecording(const QString& path, const audio::Mp3Tags& tags,
                                  audio::SongFiles songFiles, audio::RecordFrom from,
                                  bool* wholeSong) {
    const StreamHandle stream = currentStream();
    if (!stream)
        return false;
    const EncoderHandle encoder =
        engine_.encodeStart(stream, QFile::encodeName(path).toStdString(), EncodeAutoFree, tags,
                            std::move(songFiles), from, wholeSong);
    encoder_ = encoder;
    return encoder != 0;
}

std::optional<EncoderStatus> StreamPlayer::stopRecording() {
    const EncoderHandle encoder = std::exchange(encoder_, 0);
    if (!encoder)
        return std::nullopt;
    // Its stream may have gone already (a new station), which ended the recording too.
    if (const auto status = engine_.encodeStatus(encoder); status && status->active) {
        if (const StreamHandle stream = currentStream())
            engine_.encodeStop(stream);
    }
    return engine_.encodeWait(encoder, kEncoderFinishLimit);
}

std::optional<EncoderStatus> StreamPlayer::recordingEnded() const {
    if (!encoder_)
        return std::nullopt;
    const auto status = engine_.encodeStatus(encoder_);
    if (!status || status->active)
        return std::nullopt;
    return status;
}

void StreamPlayer::shutdown() {
    std::list<std::pair<std::shared_ptr<Connection>, std::thread>> workers;
    {
        std::lock_guard lock(mutex_);
        if (shutDown_)
            return;
        shutDown_ = true;
        for (auto& [c, thread] : workers_)
            c->cancelled = true;
        workers.swap(workers_);
        stream_ = 0;
    }
    // Freeing the engine makes an open under way fail at once; then no worker blocks.
    engine_.free();
    for (auto& [c, thread] : workers)
        thread.join();
}

void StreamPlayer::reapFinished() {
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (it->first->finished) {
            it->second.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

void StreamPlayer::freeCurrentStream() {
    StreamHandle old = 0;
    {
        std::lock_guard lock(mutex_);
        std::swap(old, stream_);
    }
    if (old)
        engine_.freeStream(old);
}

bool StreamPlayer::adopt(const std::shared_ptr<Connection>& c, StreamHandle stream) {
    StreamHandle old = 0;
    {
        std::lock_guard lock(mutex_);
        if (c->cancelled || shutDown_)
            return false;
        old = stream_;
        stream_ = stream;
    }
    if (old && old != stream)
        engine_.freeStream(old);
    return true;
}

void StreamPlayer::run(const std::shared_ptr<Connection>& c) {
    work(c);
    c->finished = true;
}

void StreamPlayer::work(const std::shared_ptr<Connection>& c) {
    // What outlives this function (the download callback, the syncs) holds its own copies.
    const std::shared_ptr<PlayerReportSender> sender = sender_;
    const auto send = [sender, c](int code, qint64 number = 0, const QString& text = {}) {
        if (!c->cancelled)
            sender->send(PlayerReport{c->number, code, number, text});
    };
    const auto stopped = [c] {
        return c->cancelled.load();
    };

    // The previous station goes silent while the new one connects.
    freeCurrentStream();
    send(INFO_CONNECTING);
    if (stopped())
        return;
    if (!isReachable_(QUrl(c->record.FirstLink()))) {
        send(INFO_NO_INTERNET);
        return;
    }

    // The last status line: a failure names the server's answer. Written on the download
    // thread (or the library's supervisor), read by the worker and the end sync.
    struct LastStatus {
        std::mutex mutex;
        QString line;
    };
    const auto lastStatus = std::make_shared<LastStatus>();
    const auto statusLine = [lastStatus] {
        std::lock_guard lock(lastStatus->mutex);
        return lastStatus->line;
    };
    const DownloadProc status = [send, lastStatus](const void* buffer, std::uint32_t length) {
        if (buffer && length == 0) {
            const QString line = StreamText::decode(std::string(static_cast<const char*>(buffer)));
            {
                std::lock_guard lock(lastStatus->mutex);
                lastStatus->line = line;
            }
            send(INFO_SERVER_STATUS, 0, line);
        }
    };
    StreamHandle stream = 0;
    AudioError error = AudioError::Address;
    // The default address first, then each alternate one, as the editor promises.
    for (const QString& url : c->record.Links()) {
        stream = engine_.createUrl(url.toStdString(), kStreamFlags, status);
        if (stream || stopped())
            break;
        error = AudioEngine::errorCode();
    }
    if (stream && !adopt(c, stream)) {
        engine_.freeStream(stream);
        return;
    }
    if (stopped())
        return;
    if (!stream) {
        send(INFO_CONNECT_FAILED, static_cast<int>(error), statusLine());
        return;
    }
    engine_.setVolume(stream, float(qBound(0.0, c->record.StartVolume, 100.0) / 100.0));

    auto metadata = std::make_shared<StreamMetadata>(engine_, stream, c->number, sender_, stopped);
    const bool wma = metadata->isWma();
    std::int64_t progress = 0;
    std::int64_t reported = -1;
    std::int64_t best = -1;
    auto grewAt = std::chrono::steady_clock::now();
    std::uint64_t seen = 0;
    for (;;) {
        const std::uint64_t end = engine_.filePosition(stream, FilePosition::End);
        if (end == kPositionError)
            break;
        // No network buffer of ours (FFmpeg fetches the stream itself): nothing to wait for.
        if (!wma && end == 0) {
            progress = 100;
            break;
        }
        if (wma) {
            progress = std::int64_t(engine_.filePosition(stream, FilePosition::WmaBuffer));
        } else {
            const auto download =
                std::int64_t(engine_.filePosition(stream, FilePosition::Download));
            const auto current = std::int64_t(engine_.filePosition(stream, FilePosition::Current));
            progress = (download - current) * 100 / std::int64_t(end);
        }
        if (progress != reported) {
            send(INFO_BUFFERING, progress);
            reported = progress;
        }
        if (stopped())
            return;
        // The connection has closed: all it brought is here. The library plays it out, or
        // reconnects to a live station.
        const std::uint64_t connected = engine_.filePosition(stream, FilePosition::Connected);
        if (connected == kPositionError || connected == 0)
            break;
        if (progress > kPlayAbovePercent)
            break;
        const auto now = std::chrono::steady_clock::now();
        if (progress > best) {
            best = progress;
            grewAt = now;
        } else if (now - grewAt > kBufferPatience) {
            send(INFO_SERVER_STATUS, 0, StatusTexts::kTooLittleData);
            break;
        }
        seen = engine_.waitFilePositionChange(stream, seen, kBufferWait);
    }
    progress = std::min<std::int64_t>(progress, 100);

    if (metadata->ReadHeaderTags())
        return;
    // No bit rate in the headers (HLS, many Ogg streams): what the stream or its codec says.
    if (!metadata->bitRateReported()) {
        if (const auto info = engine_.streamInfo(stream); info && info->bitRate > 0)
            send(INFO_BITRATE, 0, QString::number((info->bitRate + 500) / 1000));
    }
    if (progress >= 99)
        send(INFO_BUFFERED, 0, c->record.Name);
    if (stopped())
        return;
    metadata->ReadStreamTitle();
    if (wma)
        metadata->registerMetaSync();
    // A live stream ends only when the library has given up reconnecting: then it is a
    // failed connection, not a station that still seems to play. A file plays to its end.
    engine_.setSync(stream, SyncType::End, 0,
                    [send, statusLine](SyncHandle, StreamHandle, std::uint32_t why) {
                        if (why == 0)
                            send(INFO_STREAM_ENDED);
                        else
                            send(INFO_CONNECT_FAILED, qint64(why), statusLine());
                    });
    // A lost output is waited out: the stream stays and plays again once the output is back.
    engine_.setSync(stream, SyncType::Device, 0,
                    [send, name = c->record.Name](SyncHandle, StreamHandle, std::uint32_t why) {
                        if (why)
                            send(INFO_OUTPUT_FAILED, qint64(why));
                        else
                            send(INFO_OUTPUT_RESTORED, 0, name);
                    });
    engine_.play(stream, false);
    send(INFO_PLAYING);
}

} // namespace kalvena
