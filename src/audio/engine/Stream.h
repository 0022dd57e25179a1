#pragma once
// One stream: what the caller holds a handle to. Its sound, tags, syncs, recorders and playback
// state live as long as the handle; its connections come and go under it. When the connection
// it plays from ends, fails or stalls, the stream's supervisor reconnects to the address it was
// opened with (a playlist read again) while the output waits, and the sound resumes. A stall is
// judged by the sound: a connection whose bytes keep the output dry for the stall time (a
// server trickling a byte at a time) is replaced like one that went silent. A change of song
// tags (a title, a new link's tags) takes effect, syncs included, when the sound it came with is
// heard, not when it arrives: the output's latency tells when that is.
//
// Ownership: shared. The engine's handle table, the mixer (while playing), the reaper (while
// joining) and queued sync tasks hold references; the stream's own threads (its connections'
// threads and the supervisor) never do, so its destructor, which joins them, never runs on them.
// Threads: the opener runs on createUrl's caller, then on the supervisor thread; render() on the
// output thread; connections' events on their threads; the rest from any caller.
// Waits: the supervisor waits for the current connection to end, then between attempts; close()
// wakes it and aborts every connection, recorder and wait at once.
// Locks: mutex_ (connections, supervisor) and recordersMutex_ are taken one at a time, before
// the leaf locks of the buffers, stores, recorders, the tag timeline, heardMutex_ and
// pendingMutex_ (syncs not yet run). The output's latency is asked on the sync thread, under none
// of them. render() runs under the mixer's lock, which is taken before any of these. No callback
// runs under a lock: syncs go to the sync thread, the download callback runs on a connection's
// download thread (status texts of reconnection on the supervisor) through the callback gate.

#include "audio/AudioTypes.h"
#include "audio/buffer/PcmRing.h"
#include "audio/buffer/RecentSamples.h"
#include "audio/encode/Recorder.h"
#include "audio/engine/CallbackGate.h"
#include "audio/engine/Connection.h"
#include "audio/engine/StreamConfig.h"
#include "audio/engine/SyncTable.h"
#include "audio/engine/TagStore.h"
#include "audio/engine/TagTimeline.h"
#include "audio/engine/TaskThread.h"
#include "audio/engine/VolumeRamp.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

namespace kalvena::audio {

class Stream final : public std::enable_shared_from_this<Stream>, private ConnectionEvents {
public:
    // How long a frame the output takes now stays unheard; never called under a lock.
    using OutputLatency = std::function<std::chrono::microseconds()>;

    Stream(const StreamConfig& config, std::uint32_t flags, DownloadProc download,
           TaskThread& syncThread, OutputLatency outputLatency = {});
    ~Stream() override;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    void setHandle(StreamHandle handle) { handle_ = handle; }
    StreamHandle handle() const { return handle_; }
    const StreamConfig& config() const { return config_; }

    // For the opener. A new connection, not yet started; null once the stream is closed.
    std::shared_ptr<Connection> newConnection();
    // Gives an attempt up: aborted now, its threads joined later, never on this thread.
    void dropConnection(const std::shared_ptr<Connection>& connection);
    // Joins the threads of the connections given up so far; not on a connection's thread.
    void joinDropped();
    // The connection the stream plays from from now on.
    void adopt(const std::shared_ptr<Connection>& connection);
    // Once opened: reconnects to url whenever the connection ends, until close().
    void startSupervisor(const std::string& url);

    // Stops callbacks, then aborts every connection, recorder and wait. Idempotent.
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

    // The samples handed to the output (before the volume), mixed to mono, that end `behind`
    // frames (at most two seconds) before the newest.
    void recentSound(std::span<float> out, std::size_t behind = 0) const {
        recent_.latest(out, behind);
    }

    // False when the stream is closed.
    bool addRecorder(std::shared_ptr<Recorder> recorder);
    // The recorder gets the sound from the next packet of the connection played on, and is
    // told that packet's place (Recorder::joinAt) before it does.
    bool addRecorderAtNextPacket(std::shared_ptr<Recorder> recorder);
    std::vector<std::shared_ptr<Recorder>> takeRecorders();

    // Where the song heard now began: the connection it came on and the place of its first
    // packet there. Nothing before the first change of song tags.
    struct SongStart {
        const void* source = nullptr; // a Connection, compared, never followed
        std::uint64_t byte = 0;
    };
    std::optional<SongStart> heardSongStart() const;
    // The connection the stream plays from; null between connections.
    std::shared_ptr<Connection> playingConnection() const { return current(); }

    // Output side; called under the mixer's lock.
    enum class Render { Sound, Silent, Ended };
    void startPlaying();
    void stopPlaying();
    Render render(float* mix, std::size_t frames);

    // Queues the callbacks of every sync of that type on the sync thread; while they run,
    // reading tag `tag` of this stream gives `value`, the text that fired them, and the
    // callbacks get `data`. A change that comes before the callbacks of the previous one have
    // started replaces it: a flood of titles costs one queued task, not one per title.
    void fireSync(SyncType type, std::optional<TagType> tag = std::nullopt, std::string value = {},
                  std::uint32_t data = 0);
    // Runs the End syncs; called on the sync thread.
    void runEndSyncs();

private:
    void onStatusLine(const std::string& line) override;
    void onHeaders(const HttpResponseHeaders& headers) override;
    void onAudioBytes(const char* data, std::size_t size) override;
    void onMetadata(const std::string& text) override;
    void onOggTags(std::string list, bool changed) override;
    void onAsfTags(std::string list, bool changed) override;
    void onPacket(const Connection& from, std::uint64_t byte) override;
    bool onSound(const float* frames, std::size_t count, const std::atomic<bool>& cancel) override;
    void wakeSound() override;
    void onConnectionEnded() override;

    void superviseMain(std::string url);
    // The connection to replace, once the current one has ended or kept the output dry for the
    // stall time; null when the stream is closed. Called with mutex_ held.
    std::shared_ptr<Connection> waitForLoss(std::unique_lock<std::mutex>& lock, bool& dry);
    // False when it gave up; `why` then holds the last attempt's error. Attempts continue the
    // schedule from `attempt` and stop at giveUpAt.
    bool reconnect(const std::string& url, AudioError& why, int& attempt,
                   std::chrono::steady_clock::time_point giveUpAt);
    void reportStatus(const std::string& text);
    std::shared_ptr<Connection> current() const;
    bool prebuffered() const;
    // On a decoder thread, where a song's tags change: the recordings are cut there, and the
    // change waits for its sound to be heard.
    void songChange(TagType type, std::string tags);
    // Takes effect now: the tags and their syncs.
    void apply(TagTimeline::Change change);
    // On the sync thread: applies the changes heard by now and looks again when the next is due.
    void applyHeard();
    void scheduleHeardCheck(std::chrono::steady_clock::duration delay);
    // On the output thread: whether the output got all the sound it wanted.
    void markDry(bool dry);

    const StreamConfig config_;
    const std::uint32_t flags_;
    const DownloadProc download_;
    TaskThread& syncThread_;
    const OutputLatency outputLatency_;
    std::atomic<StreamHandle> handle_{0};

    PcmRing pcm_;
    RecentSamples recent_;
    TagStore tags_;
    TagTimeline timeline_;
    std::atomic<bool> heardCheckQueued_{false};
    // Frames the output took, and the frames of the output's blocks the stream played in (its
    // own, and silence where it had too few).
    std::uint64_t readFrames_ = 0; // under the mixer's lock
    std::atomic<std::uint64_t> outputFrames_{0};
    SyncTable syncs_;
    CallbackGate gate_;
    std::atomic<bool> stop_{false};
    PlayedMark played_; // an HLS source's timeline, across connections
    // Why the stream ended: Ok when its content came to an end, else the failure that ended
    // the last connection or attempt. Set before the output sees the end.
    std::atomic<AudioError> endReason_{AudioError::Ok};

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::shared_ptr<Connection>> connections_; // all not yet joined
    std::shared_ptr<Connection> current_;
    std::chrono::steady_clock::time_point adoptedAt_;
    std::thread supervisor_;

    struct PendingSync {
        bool queued = false;
        std::optional<TagType> tag;
        std::string value;
        std::uint32_t data = 0;
    };
    std::mutex pendingMutex_; // a leaf
    std::map<SyncType, PendingSync> pendingSyncs_;

    std::mutex recordersMutex_;
    std::vector<std::shared_ptr<Recorder>> recorders_;
    std::vector<std::shared_ptr<Recorder>> joining_; // from the next packet on
    std::atomic<bool> joinsWaiting_{false};

    mutable std::mutex heardMutex_; // a leaf
    std::optional<SongStart> heardSong_;

    // Output state: playing_/stalled_/ended_ are read by anyone; the rest only under the
    // mixer's lock.
    std::atomic<float> volume_{1.0f};
    std::atomic<bool> playing_{false};
    std::atomic<bool> stalled_{false};
    std::atomic<bool> ended_{false};
    // Steady-clock ns since the output has been wanting sound it could not get; 0: it is not.
    std::atomic<std::int64_t> drySinceNs_{0};
    bool waitingForPrebuffer_ = true;
    VolumeRamp ramp_;
    std::vector<float> scratch_;
};

} // namespace kalvena::audio
