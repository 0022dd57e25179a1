#pragma once
// One stream: its connection, decoder, buffers, tags, syncs and playback state.
//
// Ownership: shared. The engine's handle table, the mixer (while playing), the reaper (while
// joining) and queued sync tasks hold references; the stream's own threads never do, so its
// destructor, which joins them, never runs on them.
// Threads: a download thread (HttpTransfer, then StreamInput) and a decoder thread
// (StreamDecoder) of its own; render() on the output thread; the rest from any caller.
// Waits: the creating caller waits for the download thread to classify the answer and for the
// decoder to open; the download thread waits for room in the network buffer, the decoder for
// data in it and for room in the PCM ring; close() aborts all of these at once.
// Locks: mutex_ (open state, format) -> the buffers' and stores' own leaf mutexes. render()
// runs under the mixer's lock, which is taken before any of these. No callback runs under a
// lock: syncs go to the sync thread, the download callback runs on the download thread
// through the callback gate.

#include "audio/AudioTypes.h"
#include "audio/buffer/DownloadBuffer.h"
#include "audio/buffer/PcmRing.h"
#include "audio/engine/CallbackGate.h"
#include "audio/engine/StreamConfig.h"
#include "audio/engine/StreamInput.h"
#include "audio/engine/SyncTable.h"
#include "audio/engine/TagStore.h"
#include "audio/engine/TaskThread.h"
#include "audio/engine/VolumeRamp.h"
#include "audio/ffmpeg/StreamDecoder.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace kalvena::audio {

class Stream final : public std::enable_shared_from_this<Stream>,
                     private StreamInputEvents,
                     private DecoderListener {
public:
    using Deadline = std::chrono::steady_clock::time_point;

    Stream(const StreamConfig& config, std::uint32_t flags, DownloadProc download,
           TaskThread& syncThread);
    ~Stream() override;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    void setHandle(StreamHandle handle) { handle_ = handle; }
    StreamHandle handle() const { return handle_; }

    // Opening, on the creating caller's thread.
    void startDownload(const std::string& url);
    Classification waitClassified(Deadline deadline);
    void startDecoder();
    void startUrlDecoder(const std::string& url);
    AudioError waitReady(Deadline deadline);

    // Stops callbacks, then aborts every wait of the stream's threads. Idempotent.
    void close();
    void join();

    std::uint64_t filePosition(FilePosition mode, AudioError& error) const;
    std::uint64_t waitPositionChange(std::uint64_t seen, std::chrono::milliseconds timeout,
                                     AudioError& error) const;
    std::optional<std::string> tags(TagType type) const { return tags_.get(type); }
    SyncHandle addSync(SyncType type, SyncProc proc) { return syncs_.add(type, std::move(proc)); }
    bool removeSync(SyncHandle sync) { return syncs_.remove(sync); }
    void setVolume(float volume) { volume_ = volume; }
    float volume() const { return volume_; }
    ActiveState activeState() const;
    bool autoFree() const { return (flags_ & StreamAutoFree) != 0; }
    bool ended() const { return ended_; }
    StreamFormat format() const;

    // Output side; called under the mixer's lock.
    enum class Render { Sound, Silent, Ended };
    void startPlaying();
    void stopPlaying();
    Render render(float* mix, std::size_t frames);

    // Queues the callbacks of every sync of that type on the sync thread; while they run,
    // reading tag `tag` of this stream gives `value`, the text that fired them.
    void fireSync(SyncType type, std::optional<TagType> tag = std::nullopt, std::string value = {});
    // Runs the End syncs; called on the sync thread.
    void runEndSyncs();

private:
    void onStatusLine(const std::string& line) override;
    void onHeaders(const HttpResponseHeaders& headers) override;
    void onClassified(Classification classification) override;
    void onAudioBytes(const char* data, std::size_t size) override;
    void onMetadata(const std::string& text) override;
    void onOggTags(std::string list, bool changed) override;
    void onAsfTags(std::string list, bool changed) override;

    void downloadMain(std::string url);
    void decoderMain(std::string url);
    void setReady(AudioError error);
    bool prebuffered() const;
    std::size_t bufferBytesFor(long bitRate) const;

    const StreamConfig config_;
    const std::uint32_t flags_;
    const DownloadProc download_;
    TaskThread& syncThread_;
    std::atomic<StreamHandle> handle_{0};

    DownloadBuffer buffer_;
    PcmRing pcm_;
    TagStore tags_;
    SyncTable syncs_;
    CallbackGate gate_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> connected_{false};
    std::atomic<bool> decoding_{false};
    std::atomic<bool> usesBuffer_{true};
    std::atomic<long> headerBitRate_{0};

    mutable std::mutex mutex_;
    std::condition_variable opened_;
    Classification classification_;
    std::optional<AudioError> ready_;
    StreamFormat format_;
    std::unique_ptr<StreamInput> input_;
    std::unique_ptr<HttpTransfer> transfer_;
    std::thread downloadThread_;
    std::thread decoderThread_;

    // Output state: playing_/stalled_/ended_ are read by anyone; the rest only under the
    // mixer's lock.
    std::atomic<float> volume_{1.0f};
    std::atomic<bool> playing_{false};
    std::atomic<bool> stalled_{false};
    std::atomic<bool> ended_{false};
    bool waitingForPrebuffer_ = true;
    VolumeRamp ramp_;
    std::vector<float> scratch_;
};

} // namespace kalvena::audio
