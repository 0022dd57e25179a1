#pragma once
// One connection of a stream to one address: the HTTP transfer on a download thread, the
// network buffer, and a decoder thread that turns what arrives into sound for the stream. A
// stream makes a new connection for every address it tries, on opening and on reconnecting.
//
// Ownership: the stream keeps its connections until their threads are joined; the threads
// hold no reference to the connection.
// Threads: start*() and the waits from the opening thread (createUrl's caller or the stream's
// supervisor); events go to the stream from the download and decoder threads, and stop once
// the connection is aborted. abort() may come from any thread and ends both threads promptly;
// join() must not run on them.
// A title sent in the body waits, with its place in the bytes, until the decoder comes to that
// place: the stream learns of it with the sound that follows it.
// The audio bytes as they came stay a while (RecentBytes), each at its place, so that a song
// can be decoded again from its start: a recording of the song heard now begins there.
// Locks: mutex_ and textsMutex_ are leaves (the buffer has its own). No event is sent under them.

#include "audio/AudioTypes.h"
#include "audio/buffer/DownloadBuffer.h"
#include "audio/buffer/RecentBytes.h"
#include "audio/engine/StreamConfig.h"
#include "audio/engine/StreamInput.h"
#include "audio/ffmpeg/StreamDecoder.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace kalvena::audio {

class Connection;

class ConnectionEvents {
public:
    virtual ~ConnectionEvents() = default;
    virtual void onStatusLine(const std::string& line) = 0;
    virtual void onHeaders(const HttpResponseHeaders& headers) = 0;
    virtual void onAudioBytes(const char* data, std::size_t size) = 0;
    // A title of the body; sent from the decoder thread when the sound after it comes next.
    virtual void onMetadata(const std::string& text) = 0;
    virtual void onOggTags(std::string list, bool changed) = 0;
    virtual void onAsfTags(std::string list, bool changed) = 0;
    // On the decoder thread: the packet at that place is decoded next, before the titles
    // that begin there are sent.
    virtual void onPacket(const Connection& from, std::uint64_t byte) = 0;
    // Decoded frames; may block while the stream has no room, until cancel is set and
    // wakeSound() called. False: stop decoding.
    virtual bool onSound(const float* frames, std::size_t count,
                         const std::atomic<bool>& cancel) = 0;
    virtual void wakeSound() = 0;
    // The decoder thread has finished: the data ended, failed, or the connection was aborted.
    virtual void onConnectionEnded() = 0;
};

class Connection final : private StreamInputEvents, private DecoderListener {
public:
    using Deadline = std::chrono::steady_clock::time_point;

    // played: the stream's place in the timeline of an HLS source, shared by its connections.
    Connection(const StreamConfig& config, ConnectionEvents& events, PlayedMark& played);
    ~Connection() override;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void startDownload(const std::string& url);
    Classification waitClassified(Deadline deadline);
    void startDecoder();
    // FFmpeg fetches the address itself (HLS), giving up after timeout; there is no network
    // buffer then.
    void startUrlDecoder(const std::string& url, std::chrono::milliseconds timeout);
    AudioError waitReady(Deadline deadline);

    void abort();
    void join();

    bool aborted() const { return abort_; }
    bool connected() const { return connected_; }
    bool usesBuffer() const { return usesBuffer_; }
    bool ended() const { return ended_; }
    // The data came to its natural end: all of a body of announced length, or of a source that
    // told its duration, was decoded. A live stream never completes.
    bool completed() const;
    // Whether any sound came out of it: a connection that ends without is not a station.
    bool producedSound() const { return framesDecoded_ > 0; }
    // Once ended: the bound of what a station may make the decoder read that ended it (see
    // StreamDecoder::refusal); Ok when none.
    AudioError refusal() const;
    StreamFormat format() const;
    const DownloadBuffer& buffer() const { return buffer_; }
    // The audio bytes that came lately, as they came: up to three minutes at the stream's bit
    // rate, at most 8 MB. Empty when FFmpeg fetches the address itself.
    const RecentBytes& recentBytes() const { return recentBytes_; }
    // The place of the first packet decoded: sound from before it was never received.
    std::uint64_t firstPacketByte() const { return firstPacketByte_; }

private:
    void onStatusLine(const std::string& line) override;
    void onHeaders(const HttpResponseHeaders& headers) override;
    void onClassified(Classification classification) override;
    void onAudioBytes(const char* data, std::size_t size) override;
    void onMetadata(const std::string& text, std::uint64_t audioByte) override;
    void onOggTags(std::string list, bool changed) override;
    void onAsfTags(std::string list, bool changed) override;
    void onPacket(std::int64_t byte) override;

    void abortQuietly();
    void downloadMain();
    void decoderMain(std::string url, std::chrono::milliseconds timeout);
    void setReady(AudioError error);
    std::size_t bufferBytesFor(long bitRate) const;
    std::size_t recentBytesFor(long bitRate) const;

    const StreamConfig config_;
    ConnectionEvents& events_;
    PlayedMark& played_;
    DownloadBuffer buffer_;
    RecentBytes recentBytes_;
    std::atomic<bool> abort_{false};
    std::atomic<bool> connected_{false};
    std::atomic<bool> usesBuffer_{true};
    std::atomic<bool> ended_{false};
    std::atomic<long> headerBitRate_{0};
    std::atomic<std::uint64_t> framesDecoded_{0};
    std::atomic<std::uint64_t> firstPacketByte_{0};
    bool packetSeen_ = false; // the decoder thread's

    mutable std::mutex mutex_;
    std::condition_variable opened_;
    Classification classification_;
    std::optional<AudioError> ready_;
    StreamFormat format_;
    StreamDecoder::End decodeEnd_ = StreamDecoder::End::Failed;
    AudioError refusal_ = AudioError::Ok;
    bool downloadDone_ = false;
    AudioError downloadResult_ = AudioError::Unknown;
    long long contentLength_ = -1;
    std::unique_ptr<StreamInput> input_;
    std::unique_ptr<HttpTransfer> transfer_;
    std::mutex textsMutex_;
    std::deque<IcyText> texts_; // titles the decoder has not come to yet
    bool sawText_ = false;
    std::thread downloadThread_;
    std::thread decoderThread_;
};

} // namespace kalvena::audio
