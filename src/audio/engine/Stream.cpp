#include "audio/engine/Stream.h"

#include "audio/engine/ReconnectSchedule.h"
#include "audio/engine/StreamOpener.h"
#include "audio/engine/SyncTagContext.h"

#include <algorithm>
#include <utility>

namespace kalvena::audio {

namespace {
constexpr int kChannels = 2;

// The packet this decoder thread decodes now: where a tag change it sends begins.
struct DecodingPacket {
    const Connection* source = nullptr;
    std::uint64_t byte = 0;
};
thread_local DecodingPacket decodingPacket;
// How often the supervisor looks at a dry output.
constexpr auto kDryCheck = std::chrono::milliseconds(250);

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

Stream::Stream(const StreamConfig& config, std::uint32_t flags, DownloadProc download,
               TaskThread& syncThread, OutputLatency outputLatency)
    : config_(config), flags_(flags), download_(std::move(download)), syncThread_(syncThread),
      outputLatency_(std::move(outputLatency)),
      pcm_(static_cast<std::size_t>(std::max(config.bufferMs, 50)) *
               static_cast<std::size_t>(config.outputRate) / 1000,
           kChannels),
      recent_(kSpectrumSamples, 2 * static_cast<std::size_t>(config.outputRate)),
      ramp_(config.outputRate) {
}

Stream::~Stream() {
    close();
    join();
}

std::shared_ptr<Connection> Stream::newConnection() {
    std::lock_guard lock(mutex_);
    if (stop_)
        return nullptr;
    ConnectionEvents& events = *this;
    auto connection = std::make_shared<Connection>(config_, events, played_);
    connections_.push_back(connection);
    return connection;
}

void Stream::dropConnection(const std::shared_ptr<Connection>& connection) {
    connection->abort();
}

void Stream::adopt(const std::shared_ptr<Connection>& connection) {
    std::shared_ptr<Connection> previous;
    {
        std::lock_guard lock(mutex_);
        previous = std::exchange(current_, connection);
        adoptedAt_ = std::chrono::steady_clock::now();
        changed_.notify_all();
    }
    if (previous && previous != connection)
        previous->abort();
}

std::shared_ptr<Connection> Stream::current() const {
    std::lock_guard lock(mutex_);
    return current_;
}

void Stream::startSupervisor(const std::string& url) {
    std::lock_guard lock(mutex_);
    if (stop_ || supervisor_.joinable())
        return;
    supervisor_ = std::thread([this, url] { superviseMain(url); });
}

std::shared_ptr<Connection> Stream::waitForLoss(std::unique_lock<std::mutex>& lock, bool& dry) {
    using namespace std::chrono;
    const auto stall = milliseconds(config_.stallMs);
    for (;;) {
        if (stop_)
            return nullptr;
        if (current_ && current_->ended()) {
            dry = false;
            return current_;
        }
        // Dry counts from the later of the output running out and this connection starting,
        // so that a new connection gets its time to fill the buffer.
        const std::int64_t drySince = drySinceNs_;
        const auto since = std::max(steady_clock::time_point(nanoseconds(drySince)), adoptedAt_);
        if (current_ && drySince != 0 && playing_ && steady_clock::now() - since > stall) {
            dry = true;
            return current_;
        }
        changed_.wait_for(lock, kDryCheck);
    }
}

void Stream::superviseMain(std::string url) {
    using Clock = std::chrono::steady_clock;
    int attempt = 0;
    Clock::time_point lossBegan{};
    for (;;) {
        std::shared_ptr<Connection> lost;
        bool dry = false;
        {
            std::unique_lock lock(mutex_);
            lost = waitForLoss(lock, dry);
            if (!lost)
                return;
        }
        lost->abort(); // a download still running behind a failed decoder goes too
        joinDropped();
        const bool completed = !dry && lost->completed() && lost->producedSound();
        // A connection that gave no sound does not start a new round of attempts: a source of
        // junk or of nothing is not retried for ever.
        if (lost->producedSound() || lossBegan == Clock::time_point{}) {
            lossBegan = Clock::now();
            attempt = 0;
        }
        AudioError why = dry ? AudioError::Timeout : AudioError::Protocol; // it broke off
        if (!lost->producedSound() && lost->completed())
            why = AudioError::NotAudio; // all of it arrived, and none of it was sound
        // A station that went beyond what is read of it would only do so again.
        const AudioError refusal = lost->refusal();
        if (refusal != AudioError::Ok)
            why = refusal;
        const bool retry = !completed && why != AudioError::NotAudio && refusal == AudioError::Ok &&
                           config_.retryTimeMs > 0;
        if (!retry || !reconnect(url, why, attempt,
                                 lossBegan + std::chrono::milliseconds(config_.retryTimeMs))) {
            endReason_ = completed ? AudioError::Ok : why;
            // Only now does the output see the end: until here it waited for more.
            pcm_.finish();
            return;
        }
    }
}

bool Stream::reconnect(const std::string& url, AudioError& why, int& attempt,
                       std::chrono::steady_clock::time_point giveUpAt) {
    using Clock = std::chrono::steady_clock;
    for (;; ++attempt) {
        const auto wait = reconnectDelay(attempt, config_.retryUnitMs);
        if (Clock::now() + wait > giveUpAt)
            return false;
        {
            std::unique_lock lock(mutex_);
            if (changed_.wait_for(lock, wait, [&] { return stop_.load(); }))
                return false;
        }
        reportStatus(kReconnectingStatus);
        StreamOpener opener(*this);
        why = opener.open(url);
        if (why == AudioError::Ok) {
            ++attempt;
            return true;
        }
        if (stop_ || opener.refusedForGood())
            return false;
        joinDropped();
    }
}

void Stream::joinDropped() {
    std::vector<std::shared_ptr<Connection>> done;
    {
        std::lock_guard lock(mutex_);
        auto keep =
            std::stable_partition(connections_.begin(), connections_.end(),
                                  [&](const auto& c) { return c == current_ || !c->aborted(); });
        done.assign(std::make_move_iterator(keep), std::make_move_iterator(connections_.end()));
        connections_.erase(keep, connections_.end());
    }
    for (const auto& c : done)
        c->join();
}

void Stream::reportStatus(const std::string& text) {
    if (download_ && (flags_ & StreamStatus))
        gate_.run([&] { download_(text.c_str(), 0); });
}

void Stream::close() {
    gate_.close();
    std::vector<std::shared_ptr<Connection>> connections;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        connections = connections_;
        changed_.notify_all();
    }
    {
        // Each recorder finishes its file on its own thread with what it has.
        std::lock_guard lock(recordersMutex_);
        for (const auto& r : recorders_)
            r->close();
        for (const auto& r : joining_)
            r->close();
        recorders_.clear();
        joining_.clear();
    }
    pcm_.abort();
    for (const auto& c : connections)
        c->abort();
}

void Stream::join() {
    std::thread supervisor;
    std::vector<std::shared_ptr<Connection>> connections;
    {
        std::lock_guard lock(mutex_);
        supervisor = std::move(supervisor_);
    }
    if (supervisor.joinable())
        supervisor.join();
    {
        std::lock_guard lock(mutex_);
        connections = connections_;
    }
    for (const auto& c : connections)
        c->join();
}

std::uint64_t Stream::filePosition(FilePosition mode, AudioError& error) const {
    error = AudioError::Ok;
    const auto c = current();
    if (mode == FilePosition::Connected)
        return c && c->connected() ? 1 : 0;
    if (!c) {
        error = AudioError::NotAvailable;
        return kPositionError;
    }
    // FFmpeg fetches an HLS stream itself: there is no network buffer of ours to count.
    if (!c->usesBuffer())
        return 0;
    const auto s = c->buffer().snapshot();
    switch (mode) {
    case FilePosition::Current:
        return s.consumed;
    case FilePosition::Download:
        return s.written;
    case FilePosition::End:
        return s.capacity;
    case FilePosition::Buffer:
        return s.written - s.consumed;
    case FilePosition::WmaBuffer:
        if (!c->format().isAsf()) {
            error = AudioError::NotAvailable;
            return kPositionError;
        }
        return (s.written - s.consumed) * 100 / std::max<std::uint64_t>(s.capacity, 1);
    case FilePosition::Connected:
        break;
    }
    error = AudioError::Param;
    return kPositionError;
}

std::uint64_t Stream::waitPositionChange(std::uint64_t seen, std::chrono::milliseconds timeout,
                                         AudioError& error) const {
    error = AudioError::Ok;
    const auto c = current();
    if (!c || !c->usesBuffer()) {
        error = AudioError::NotAvailable;
        return 0;
    }
    return c->buffer().waitChange(seen, timeout);
}

ActiveState Stream::activeState() const {
    if (!playing_ || ended_)
        return ActiveState::Stopped;
    return stalled_ ? ActiveState::Stalled : ActiveState::Playing;
}

StreamFormat Stream::format() const {
    const auto c = current();
    return c ? c->format() : StreamFormat{};
}

bool Stream::addRecorder(std::shared_ptr<Recorder> recorder) {
    std::lock_guard lock(recordersMutex_);
    if (stop_)
        return false;
    recorders_.push_back(std::move(recorder));
    return true;
}

bool Stream::addRecorderAtNextPacket(std::shared_ptr<Recorder> recorder) {
    std::lock_guard lock(recordersMutex_);
    if (stop_)
        return false;
    joining_.push_back(std::move(recorder));
    joinsWaiting_ = true;
    return true;
}

std::vector<std::shared_ptr<Recorder>> Stream::takeRecorders() {
    std::lock_guard lock(recordersMutex_);
    auto taken = std::exchange(recorders_, {});
    for (auto& r : joining_)
        taken.push_back(std::move(r));
    joining_.clear();
    joinsWaiting_ = false;
    return taken;
}

std::optional<Stream::SongStart> Stream::heardSongStart() const {
    std::lock_guard lock(heardMutex_);
    return heardSong_;
}

void Stream::onPacket(const Connection& from, std::uint64_t byte) {
    decodingPacket = {&from, byte};
    if (!joinsWaiting_ || current().get() != &from)
        return;
    // Recordings that join here have had none of this packet's sound: they begin with it.
    std::lock_guard lock(recordersMutex_);
    for (auto& r : joining_) {
        r->joinAt(&from, byte);
        recorders_.push_back(std::move(r));
    }
    joining_.clear();
    joinsWaiting_ = false;
}

void Stream::startPlaying() {
    if (playing_)
        return;
    ramp_.reset(0.0f); // a short fade-in: starting mid-waveform would click
    recent_.clear();
    waitingForPrebuffer_ = true;
    stalled_ = true; // until the first block with sound
    playing_ = true;
}

void Stream::stopPlaying() {
    playing_ = false;
    stalled_ = false;
    drySinceNs_ = 0;
    // The output drops what it holds: a change in it comes with the next sound played.
    timeline_.requeue(readFrames_);
}

void Stream::markDry(bool dry) {
    if (!dry)
        drySinceNs_ = 0;
    else if (drySinceNs_ == 0)
        drySinceNs_ = nowNs();
}

bool Stream::prebuffered() const {
    const auto c = current();
    // Between connections: wait for the next one to fill its buffer.
    if (!c || c->ended())
        return false;
    if (!c->usesBuffer())
        return true;
    const auto s = c->buffer().snapshot();
    if (s.finished || s.aborted)
        return true;
    return (s.written - s.consumed) * 100 >=
           static_cast<std::uint64_t>(std::clamp(config_.netPrebufPercent, 0, 100)) * s.capacity;
}

Stream::Render Stream::render(float* mix, std::size_t frames) {
    if (waitingForPrebuffer_) {
        // Once no more sound can come, what is left plays out.
        if (!prebuffered() && !pcm_.finished()) {
            stalled_ = true;
            markDry(true);
            recent_.pushStereo(nullptr, 0, frames);
            return Render::Silent;
        }
        waitingForPrebuffer_ = false;
    }
    scratch_.resize(frames * kChannels);
    const std::size_t got = pcm_.read(scratch_.data(), frames);
    if (timeline_.handOut(readFrames_, got, outputFrames_) && !heardCheckQueued_.exchange(true))
        scheduleHeardCheck({}); // only posts: the mixer's lock is held
    readFrames_ += got;
    if (got > 0) // a block of silence alone may be held back by the output, never played
        outputFrames_ += frames;
    recent_.pushStereo(scratch_.data(), got, frames - got);
    ramp_.apply(scratch_.data(), got, kChannels, std::clamp(volume_.load(), 0.0f, 1.0f));
    for (std::size_t i = 0; i < got * kChannels; ++i)
        mix[i] += scratch_[i];
    if (got == frames) {
        stalled_ = false;
        markDry(false);
        return Render::Sound;
    }
    if (pcm_.drained()) {
        ended_ = true;
        playing_ = false;
        stalled_ = false;
        return Render::Ended;
    }
    // Starved: wait until the network buffer has filled again, as at the start.
    stalled_ = true;
    markDry(true);
    waitingForPrebuffer_ = true;
    return got > 0 ? Render::Sound : Render::Silent;
}

void Stream::fireSync(SyncType type, std::optional<TagType> tag, std::string value,
                      std::uint32_t data) {
    if (syncs_.matching(type).empty())
        return;
    {
        std::lock_guard lock(pendingMutex_);
        PendingSync& pending = pendingSyncs_[type];
        pending.tag = tag;
        pending.value = std::move(value);
        pending.data = data;
        if (pending.queued)
            return; // the task already queued delivers the newest text
        pending.queued = true;
    }
    std::weak_ptr<Stream> weak = weak_from_this();
    const bool posted = syncThread_.post([weak, type] {
        const auto self = weak.lock();
        if (!self)
            return;
        PendingSync pending;
        {
            std::lock_guard lock(self->pendingMutex_);
            pending = std::exchange(self->pendingSyncs_[type], PendingSync{});
        }
        const SyncTagContext context(self->handle(), pending.tag.value_or(TagType::Meta),
                                     pending.tag ? &pending.value : nullptr);
        for (const auto& sync : self->syncs_.matching(type))
            self->gate_.run([&] { sync.proc(sync.handle, self->handle(), pending.data); });
    });
    if (!posted) {
        std::lock_guard lock(pendingMutex_);
        pendingSyncs_[type].queued = false;
    }
}

void Stream::runEndSyncs() {
    const auto why = static_cast<std::uint32_t>(endReason_.load());
    for (const auto& sync : syncs_.matching(SyncType::End))
        gate_.run([&] { sync.proc(sync.handle, handle(), why); });
}

void Stream::onStatusLine(const std::string& line) {
    reportStatus(line);
}

void Stream::onHeaders(const HttpResponseHeaders& headers) {
    const bool icy = headers.status() && headers.status()->isIcy();
    tags_.set(icy ? TagType::Icy : TagType::Http, headers.tagList());
}

void Stream::onAudioBytes(const char* data, std::size_t size) {
    if (download_)
        gate_.run([&] { download_(data, static_cast<std::uint32_t>(size)); });
}

void Stream::songChange(TagType type, std::string tags) {
    {
        // Recordings have had every frame before this one, and none after.
        std::lock_guard lock(recordersMutex_);
        for (const auto& r : recorders_)
            r->songStarts(type, tags);
    }
    const auto kind = type == TagType::Meta  ? TagTimeline::Kind::Meta
                      : type == TagType::Ogg ? TagTimeline::Kind::Ogg
                                             : TagTimeline::Kind::Asf;
    timeline_.place(pcm_.written(),
                    {kind, std::move(tags), decodingPacket.source, decodingPacket.byte});
}

void Stream::onMetadata(const std::string& text) {
    songChange(TagType::Meta, text);
}

void Stream::onOggTags(std::string list, bool changed) {
    if (changed)
        songChange(TagType::Ogg, std::move(list));
    else
        tags_.set(TagType::Ogg, std::move(list)); // the header's tags, shown from the start
}

void Stream::onAsfTags(std::string list, bool changed) {
    if (changed)
        songChange(TagType::Wma, std::move(list));
    else
        tags_.set(TagType::Wma, std::move(list));
}

void Stream::apply(TagTimeline::Change change) {
    if (change.kind != TagTimeline::Kind::Meta || tags_.get(TagType::Meta) != change.value) {
        // The song heard from now on began where this change was decoded.
        std::lock_guard lock(heardMutex_);
        heardSong_ = SongStart{change.source, change.byte};
    }
    switch (change.kind) {
    case TagTimeline::Kind::Meta:
        if (tags_.replace(TagType::Meta, change.value))
            fireSync(SyncType::Meta, TagType::Meta, std::move(change.value));
        break;
    case TagTimeline::Kind::Ogg:
        tags_.set(TagType::Ogg, change.value);
        fireSync(SyncType::OggChange, TagType::Ogg, std::move(change.value));
        break;
    case TagTimeline::Kind::Asf: {
        tags_.set(TagType::Wma, change.value);
        // FFmpeg reports a mid-stream ASF tag change as new header tags: both kinds fire.
        const auto title = change.value.find("title=");
        tags_.set(TagType::WmaMeta, title == std::string::npos
                                        ? std::string()
                                        : std::string(change.value.c_str() + title));
        fireSync(SyncType::WmaChange);
        fireSync(SyncType::WmaMeta);
        break;
    }
    }
}

void Stream::scheduleHeardCheck(std::chrono::steady_clock::duration delay) {
    std::weak_ptr<Stream> weak = weak_from_this();
    auto check = [weak] {
        if (const auto self = weak.lock())
            self->applyHeard();
    };
    const bool posted = delay.count() > 0 ? syncThread_.postAfter(delay, std::move(check))
                                          : syncThread_.post(std::move(check));
    if (!posted)
        heardCheckQueued_ = false;
}

void Stream::applyHeard() {
    heardCheckQueued_ = false;
    if (stop_)
        return;
    const auto latency = outputLatency_ ? outputLatency_() : std::chrono::microseconds{};
    const auto rate = static_cast<std::uint64_t>(config_.outputRate);
    const auto unheard =
        static_cast<std::uint64_t>(std::max<std::int64_t>(latency.count(), 0)) * rate / 1000000;
    const std::uint64_t output = outputFrames_;
    for (auto& change : timeline_.heard(output, unheard))
        apply(std::move(change));
    const auto next = timeline_.framesToNext(output, unheard);
    if (next && !heardCheckQueued_.exchange(true))
        scheduleHeardCheck(std::chrono::microseconds(*next * 1000000 / rate));
}

bool Stream::onSound(const float* frames, std::size_t count, const std::atomic<bool>& cancel) {
    {
        std::lock_guard lock(recordersMutex_);
        for (const auto& r : recorders_)
            r->push(frames, count);
    }
    return pcm_.write(frames, count, &cancel);
}

void Stream::wakeSound() {
    pcm_.wakeWriters();
}

void Stream::onConnectionEnded() {
    std::lock_guard lock(mutex_);
    changed_.notify_all();
}

} // namespace kalvena::audio
