// Design note.
// Ownership: the engine owns the output (its keeper and sink), the mixer, the sync thread, the
// reaper thread and the handle table; the table, the mixer, the reaper and queued sync tasks
// share streams.
// Who waits for whom: createUrl waits for its stream's threads (bounded by NetTimeout per
// address); freeStream waits only for callbacks already running (bounded, see CallbackGate)
// and leaves the joining of the stream's threads to the reaper; free() closes the output (the
// keeper's and the sink's threads end), then stops the sync thread and the reaper, which join
// what is left. Nothing waits for a caller's thread.
// Recorders are owned by their writer threads and listed here by encoder handle; free() waits
// for their files, bounded by kEncoderFinishLimit.
// Locks: lifecycle_ (init/free only) -> mutex_ (started, config, handles, pending opens,
// encoders) -> the mixer's lock -> a stream's locks. The output's calls (resume, discard,
// latency) take its locks and then, through pull, the mixer's: they are made under none of
// the engine's. spectrumMutex is a leaf. Callbacks never run under any of them.

#include "audio/AudioEngine.h"

#include "audio/AudioVersion.h"
#include "audio/analysis/SpectrumAnalyzer.h"
#include "audio/encode/LameEncoder.h"
#include "audio/encode/Recorder.h"
#include "audio/engine/LastError.h"
#include "audio/engine/Mixer.h"
#include "audio/engine/SongStartDecoder.h"
#include "audio/engine/Stream.h"
#include "audio/engine/StreamOpener.h"
#include "audio/engine/SyncTagContext.h"
#include "audio/engine/TaskThread.h"
#include "audio/ffmpeg/FfmpegLibrary.h"
#include "audio/output/NullSink.h"
#include "audio/output/OutputKeeper.h"
#include "audio/output/PulseSink.h"
#include "audio/output/SdlSink.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <set>

namespace kalvena::audio {

namespace {
constexpr int kChannels = 2;
// How much sound a recorder may hold while its encoder is behind.
constexpr int kEncoderQueueSeconds = 5;
// Three minutes of a song encode in a few seconds; the queue's memory is taken as it fills.
constexpr int kSongStartQueueSeconds = 30;

// Gives the recorder the song heard now, from where the stream kept it; false when its start
// was not kept.
bool prepareSongStart(Stream& stream, Recorder& recorder) {
    const std::shared_ptr<Connection> connection = stream.playingConnection();
    if (!connection)
        return false;
    const std::uint64_t kept = connection->recentBytes().begin();
    const auto heard = stream.heardSongStart();
    // A connection's first title names a song that began before it.
    const bool whole = heard && heard->source == connection.get() &&
                       heard->byte > connection->firstPacketByte() && heard->byte >= kept;
    const std::uint64_t songStart = whole ? heard->byte : kept;
    const int rate = stream.config().outputRate;
    recorder.setPrelude([weak = std::weak_ptr<Connection>(connection), songStart,
                         rate](const void* source, std::uint64_t joinedAt,
                               const Recorder::WriteFrames& write, const std::atomic<bool>& stop) {
        const auto c = weak.lock();
        if (!c || c.get() != source)
            return; // joined on another connection: the song's bytes are not its
        const std::uint64_t from = songStart > SongStartDecoder::kWarmUpBytes
                                       ? songStart - SongStartDecoder::kWarmUpBytes
                                       : 0;
        std::uint64_t first = 0;
        const std::string bytes = c->recentBytes().copy(from, joinedAt, &first);
        SongStartDecoder::decode(bytes, first, songStart, rate, write, stop);
    });
    return whole;
}
// Decoded sound a stream keeps beyond the most its output asks for at once.
constexpr int kPullMarginMs = 50;
// How long a caller waits for an encoder to complete its file.
constexpr auto kEncoderFinishLimit = std::chrono::seconds(10);

bool fail(AudioError error) {
    setLastError(error);
    return false;
}

bool knownPosition(FilePosition mode) {
    switch (mode) {
    case FilePosition::Current:
    case FilePosition::Download:
    case FilePosition::End:
    case FilePosition::Connected:
    case FilePosition::Buffer:
    case FilePosition::WmaBuffer:
        return true;
    }
    return false;
}

bool knownTag(TagType type) {
    switch (type) {
    case TagType::Ogg:
    case TagType::Http:
    case TagType::Icy:
    case TagType::Meta:
    case TagType::Wma:
    case TagType::WmaMeta:
        return true;
    }
    return false;
}

bool knownSync(SyncType type) {
    switch (type) {
    case SyncType::End:
    case SyncType::Meta:
    case SyncType::OggChange:
    case SyncType::Device:
    case SyncType::WmaChange:
    case SyncType::WmaMeta:
        return true;
    }
    return false;
}
} // namespace

struct AudioEngine::Impl {
    Impl()
        : mixer(kChannels, [this](std::shared_ptr<Stream> stream) { onEnded(std::move(stream)); }) {
    }

    // Any encoder this engine started, also after its stream was freed; Handle when none.
    std::shared_ptr<Recorder> findEncoder(EncoderHandle handle) {
        std::lock_guard lock(mutex);
        const auto it = encoders.find(handle);
        if (it == encoders.end()) {
            setLastError(AudioError::Handle);
            return nullptr;
        }
        return it->second;
    }

    std::shared_ptr<Stream> find(StreamHandle handle) {
        std::lock_guard lock(mutex);
        if (!started) {
            setLastError(AudioError::NotStarted);
            return nullptr;
        }
        const auto it = streams.find(handle);
        if (it == streams.end()) {
            setLastError(AudioError::Handle);
            return nullptr;
        }
        setLastError(AudioError::Ok);
        return it->second;
    }

    void retire(std::shared_ptr<Stream> stream) {
        if (!reaper.post([stream] { stream->join(); }))
            stream->join();
    }

    bool freeStream(StreamHandle handle) {
        std::shared_ptr<Stream> stream;
        {
            std::lock_guard lock(mutex);
            if (!started)
                return fail(AudioError::NotStarted);
            const auto it = streams.find(handle);
            if (it == streams.end())
                return fail(AudioError::Handle);
            stream = std::move(it->second);
            streams.erase(it);
        }
        if (mixer.remove(stream.get()))
            output.discard();
        stream->close();
        retire(std::move(stream));
        setLastError(AudioError::Ok);
        return true;
    }

    // Under the mixer's lock: only post.
    void onEnded(std::shared_ptr<Stream> stream) {
        std::weak_ptr<Stream> weak = stream;
        syncThread.post([this, weak] {
            const auto s = weak.lock();
            if (!s)
                return;
            s->runEndSyncs();
            if (s->autoFree())
                freeStream(s->handle());
        });
    }

    // On the output keeper's thread.
    void onOutputChange(OutputKeeper::Change change) {
        const auto why = static_cast<std::uint32_t>(
            change == OutputKeeper::Change::Failed ? AudioError::Device : AudioError::Ok);
        for (const auto& stream : mixer.playing())
            stream->fireSync(SyncType::Device, std::nullopt, {}, why);
    }

    mutable std::mutex lifecycle;
    mutable std::mutex mutex;
    bool started = false;
    StreamConfig config;
    std::map<StreamHandle, std::shared_ptr<Stream>> streams;
    std::set<std::shared_ptr<Stream>> pending;
    StreamHandle next = 1;
    std::map<EncoderHandle, std::shared_ptr<Recorder>> encoders;
    EncoderHandle nextEncoder = 1;
    std::mutex spectrumMutex;
    SpectrumAnalyzer analyzer;
    std::string sinkName;
    int longestPullMs = 0;
    Mixer mixer;
    TaskThread syncThread;
    TaskThread reaper;
    // Last: it calls into the rest until it is closed.
    OutputKeeper output;
};

AudioEngine::AudioEngine() : impl_(std::make_unique<Impl>()) {
}

AudioEngine::~AudioEngine() {
    if (isStarted())
        free();
}

std::uint32_t AudioEngine::version() {
    return libraryVersion();
}

AudioError AudioEngine::errorCode() {
    return lastError();
}

bool AudioEngine::init(int device, int frequency) {
    if (device == -1) {
        // A PulseAudio server (PipeWire's too) when one answers, else whatever SDL finds.
        if (init(std::make_unique<PulseSink>(), frequency))
            return true;
        if (errorCode() != AudioError::Device)
            return false;
        return init(std::make_unique<SdlSink>(), frequency);
    }
    if (device == 0)
        return init(std::make_unique<NullSink>(), frequency);
    return fail(AudioError::Device);
}

bool AudioEngine::init(std::unique_ptr<AudioSink> sink, int frequency) {
    std::lock_guard lifecycle(impl_->lifecycle);
    if (isStarted())
        return fail(AudioError::Already);
    if (!sink || frequency < 8000 || frequency > 192000)
        return fail(AudioError::Param);
    impl_->syncThread.start();
    impl_->reaper.start();
    Impl* impl = impl_.get();
    const std::string name = sink->name();
    const AudioError error = impl->output.open(
        std::move(sink), {frequency, kChannels},
        [impl](float* out, std::size_t n) { return impl->mixer.pull(out, n); },
        [impl](OutputKeeper::Change change) { impl->onOutputChange(change); });
    if (error != AudioError::Ok) {
        impl_->syncThread.stop();
        impl_->reaper.stop();
        return fail(error);
    }
    // After the output, which the first connection waits for, and before that connection's
    // first bytes, which wait for FFmpeg: both cores go to the output's handshake first.
    FfmpegLibrary::startLoading();
    const auto longestPull = impl->output.longestPull();
    std::lock_guard lock(impl_->mutex);
    impl_->sinkName = name;
    impl_->longestPullMs = static_cast<int>(longestPull.count());
    impl_->config.outputRate = frequency;
    impl_->started = true;
    setLastError(AudioError::Ok);
    return true;
}

bool AudioEngine::free() {
    std::lock_guard lifecycle(impl_->lifecycle);
    std::map<StreamHandle, std::shared_ptr<Stream>> streams;
    std::set<std::shared_ptr<Stream>> pending;
    {
        std::lock_guard lock(impl_->mutex);
        if (!impl_->started)
            return fail(AudioError::NotStarted);
        impl_->started = false;
        streams.swap(impl_->streams);
        pending.swap(impl_->pending);
    }
    impl_->output.close();
    impl_->mixer.clear();
    for (auto& [handle, stream] : streams)
        stream->close();
    for (const auto& stream : pending)
        stream->close();
    impl_->syncThread.stop();
    for (auto& [handle, stream] : streams)
        impl_->retire(stream);
    impl_->reaper.stop();
    streams.clear();
    std::map<EncoderHandle, std::shared_ptr<Recorder>> encoders;
    {
        std::lock_guard lock(impl_->mutex);
        encoders.swap(impl_->encoders);
    }
    // Every recording ends with a complete file; an encoder that hangs is left to finish on
    // its own rather than hang the caller.
    const auto deadline = std::chrono::steady_clock::now() + kEncoderFinishLimit;
    for (const auto& [handle, recorder] : encoders) {
        recorder->close();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        recorder->waitFinished(std::max(left, std::chrono::milliseconds(0)));
    }
    std::lock_guard lock(impl_->mutex);
    impl_->sinkName.clear();
    setLastError(AudioError::Ok);
    return true;
}

bool AudioEngine::isStarted() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->started;
}

bool AudioEngine::setConfig(ConfigOption option, int value) {
    std::lock_guard lock(impl_->mutex);
    StreamConfig& c = impl_->config;
    switch (option) {
    case ConfigOption::Buffer:
        if (value < 10 || value > 5000)
            return fail(AudioError::Param);
        c.bufferMs = value;
        break;
    case ConfigOption::NetTimeout:
        if (value < 100)
            return fail(AudioError::Param);
        c.netTimeoutMs = value;
        break;
    case ConfigOption::NetBuffer:
        if (value < 100 || value > 60000)
            return fail(AudioError::Param);
        c.netBufferMs = value;
        break;
    case ConfigOption::NetPrebuf:
        if (value < 0 || value > 100)
            return fail(AudioError::Param);
        c.netPrebufPercent = value;
        break;
    case ConfigOption::NetPlaylist:
        if (value < 0 || value > 1)
            return fail(AudioError::Param);
        c.followPlaylists = value == 1;
        break;
    case ConfigOption::UpdateThreads:
        if (value < 0)
            return fail(AudioError::Param);
        break;
    case ConfigOption::NetStall:
        if (value < 100)
            return fail(AudioError::Param);
        c.stallMs = value;
        break;
    case ConfigOption::NetRetryUnit:
        if (value < 1 || value > 60000)
            return fail(AudioError::Param);
        c.retryUnitMs = value;
        break;
    case ConfigOption::NetRetryTime:
        if (value < 0)
            return fail(AudioError::Param);
        c.retryTimeMs = value;
        break;
    case ConfigOption::NetProxy:
    case ConfigOption::EncoderPath:
    default:
        return fail(AudioError::Param);
    }
    setLastError(AudioError::Ok);
    return true;
}

int AudioEngine::config(ConfigOption option) const {
    std::lock_guard lock(impl_->mutex);
    const StreamConfig& c = impl_->config;
    setLastError(AudioError::Ok);
    switch (option) {
    case ConfigOption::Buffer:
        return c.bufferMs;
    case ConfigOption::NetTimeout:
        return c.netTimeoutMs;
    case ConfigOption::NetBuffer:
        return c.netBufferMs;
    case ConfigOption::NetPrebuf:
        return c.netPrebufPercent;
    case ConfigOption::NetPlaylist:
        return c.followPlaylists ? 1 : 0;
    case ConfigOption::UpdateThreads:
        return 1;
    case ConfigOption::NetStall:
        return c.stallMs;
    case ConfigOption::NetRetryUnit:
        return c.retryUnitMs;
    case ConfigOption::NetRetryTime:
        return c.retryTimeMs;
    case ConfigOption::NetProxy:
    case ConfigOption::EncoderPath:
        break;
    }
    setLastError(AudioError::Param);
    return -1;
}

bool AudioEngine::setConfigText(ConfigOption option, const std::string& value) {
    if (option != ConfigOption::NetProxy && option != ConfigOption::EncoderPath)
        return fail(AudioError::Param);
    std::lock_guard lock(impl_->mutex);
    (option == ConfigOption::NetProxy ? impl_->config.proxy : impl_->config.encoderPath) = value;
    setLastError(AudioError::Ok);
    return true;
}

StreamHandle AudioEngine::createUrl(const std::string& url, std::uint32_t flags,
                                    DownloadProc download) {
    StreamConfig config;
    {
        std::lock_guard lock(impl_->mutex);
        if (!impl_->started) {
            setLastError(AudioError::NotStarted);
            return 0;
        }
        config = impl_->config;
        config.bufferMs = std::max(config.bufferMs, impl_->longestPullMs + kPullMarginMs);
    }
    if (url.empty() || url.find_first_of("\r\n") != std::string::npos) {
        setLastError(AudioError::Address);
        return 0;
    }
    Impl& impl = *impl_;
    auto stream = std::make_shared<Stream>(config, flags | StreamBlock, download, impl.syncThread,
                                           [&impl] { return impl.output.latency(); });
    {
        // Registered first, so that freeing the engine aborts the open.
        std::lock_guard lock(impl.mutex);
        if (!impl.started) {
            setLastError(AudioError::Aborted);
            return 0;
        }
        impl.pending.insert(stream);
    }
    StreamOpener opener(*stream);
    const AudioError error = opener.open(url);
    {
        std::lock_guard lock(impl.mutex);
        impl.pending.erase(stream);
    }
    if (error != AudioError::Ok) {
        stream->close();
        impl.retire(std::move(stream));
        setLastError(error);
        return 0;
    }
    std::unique_lock lock(impl.mutex);
    if (!impl.started) {
        lock.unlock();
        stream->close();
        stream->join();
        setLastError(AudioError::Aborted);
        return 0;
    }
    StreamHandle handle = impl.next++;
    if (handle == 0)
        handle = impl.next++;
    stream->setHandle(handle);
    stream->startSupervisor(url);
    impl.streams.emplace(handle, std::move(stream));
    setLastError(AudioError::Ok);
    return handle;
}

bool AudioEngine::freeStream(StreamHandle stream) {
    return impl_->freeStream(stream);
}

bool AudioEngine::play(StreamHandle handle, bool) {
    const auto stream = impl_->find(handle);
    if (!stream)
        return false;
    if (!impl_->mixer.add(stream))
        return fail(AudioError::NotAvailable);
    impl_->output.resume();
    if (impl_->output.failed())
        stream->fireSync(SyncType::Device, std::nullopt, {},
                         static_cast<std::uint32_t>(AudioError::Device));
    return true;
}

bool AudioEngine::stop(StreamHandle handle) {
    const auto stream = impl_->find(handle);
    if (!stream)
        return false;
    // Stop is heard at once, whatever the output holds queued.
    if (impl_->mixer.remove(stream.get()))
        impl_->output.discard();
    return true;
}

ActiveState AudioEngine::isActive(StreamHandle handle) {
    const auto stream = impl_->find(handle);
    return stream ? stream->activeState() : ActiveState::Stopped;
}

bool AudioEngine::setVolume(StreamHandle handle, float volume) {
    if (!(volume >= 0.0f && volume <= 1.0f))
        return fail(AudioError::Param);
    const auto stream = impl_->find(handle);
    if (!stream)
        return false;
    stream->setVolume(volume);
    return true;
}

std::optional<float> AudioEngine::volume(StreamHandle handle) {
    const auto stream = impl_->find(handle);
    if (!stream)
        return std::nullopt;
    return stream->volume();
}

std::uint64_t AudioEngine::filePosition(StreamHandle handle, FilePosition mode) {
    if (!knownPosition(mode)) {
        setLastError(AudioError::Param);
        return kPositionError;
    }
    const auto stream = impl_->find(handle);
    if (!stream)
        return kPositionError;
    AudioError error = AudioError::Ok;
    const std::uint64_t value = stream->filePosition(mode, error);
    setLastError(error);
    return value;
}

std::uint64_t AudioEngine::waitFilePositionChange(StreamHandle handle, std::uint64_t seen,
                                                  std::chrono::milliseconds timeout) {
    const auto stream = impl_->find(handle);
    if (!stream)
        return 0;
    AudioError error = AudioError::Ok;
    const std::uint64_t value = stream->waitPositionChange(seen, timeout, error);
    setLastError(error);
    return value;
}

std::optional<std::string> AudioEngine::tags(StreamHandle handle, TagType type) {
    if (!knownTag(type)) {
        setLastError(AudioError::Param);
        return std::nullopt;
    }
    const auto stream = impl_->find(handle);
    if (!stream)
        return std::nullopt;
    auto value = SyncTagContext::lookup(handle, type);
    if (!value)
        value = stream->tags(type);
    setLastError(value ? AudioError::Ok : AudioError::NotAvailable);
    return value;
}

std::optional<StreamInfo> AudioEngine::streamInfo(StreamHandle handle) {
    const auto stream = impl_->find(handle);
    if (!stream)
        return std::nullopt;
    const StreamFormat format = stream->format();
    StreamInfo info;
    info.container = format.container;
    info.codec = format.codec;
    info.bitRate = format.bitRate;
    info.sampleRate = format.sampleRate;
    info.channels = format.channels;
    return info;
}

SyncHandle AudioEngine::setSync(StreamHandle handle, SyncType type, std::uint64_t param,
                                SyncProc proc) {
    if (!knownSync(type) || param != 0 || !proc) {
        setLastError(AudioError::Param);
        return 0;
    }
    const auto stream = impl_->find(handle);
    if (!stream)
        return 0;
    return stream->addSync(type, std::move(proc));
}

bool AudioEngine::removeSync(StreamHandle handle, SyncHandle sync) {
    const auto stream = impl_->find(handle);
    if (!stream)
        return false;
    return stream->removeSync(sync) ? true : fail(AudioError::Handle);
}

bool AudioEngine::spectrum(StreamHandle handle, std::span<float, kSpectrumBins> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    const auto stream = impl_->find(handle);
    if (!stream)
        return false;
    if (stream->activeState() == ActiveState::Stopped)
        return fail(AudioError::NotAvailable);
    std::array<float, kSpectrumSamples> samples{};
    // What is heard now: as far behind what was last handed out as the output holds queued.
    const auto queued = impl_->output.latency();
    stream->recentSound(
        samples, static_cast<std::size_t>(queued.count() * stream->config().outputRate / 1000000));
    std::lock_guard lock(impl_->spectrumMutex);
    impl_->analyzer.compute(samples, out);
    return true;
}

EncoderHandle AudioEngine::encodeStart(StreamHandle stream, const std::string& mp3Path,
                                       std::uint32_t flags, const Mp3Tags& tags,
                                       SongFiles songFiles, RecordFrom from, bool* wholeSong) {
    std::string executable;
    {
        std::lock_guard lock(impl_->mutex);
        executable = impl_->config.encoderPath;
    }
    Recorder::NextEncoder next;
    if (songFiles) {
        next = [songFiles = std::move(songFiles),
                executable](TagType type, const std::string& text) -> std::unique_ptr<Encoder> {
            auto file = songFiles(type, text);
            if (!file)
                return nullptr;
            return std::make_unique<LameEncoder>(file->path, executable, file->tags);
        };
    }
    return encodeStart(stream, std::make_unique<LameEncoder>(mp3Path, std::move(executable), tags),
                       flags, std::move(next), from, wholeSong);
}

EncoderHandle AudioEngine::encodeStart(StreamHandle handle, std::unique_ptr<Encoder> encoder,
                                       std::uint32_t flags, Recorder::NextEncoder next,
                                       RecordFrom from, bool* wholeSong) {
    if ((flags & ~std::uint32_t{EncodeAutoFree}) != 0 || !encoder) {
        setLastError(AudioError::Param);
        return 0;
    }
    const auto stream = impl_->find(handle);
    if (!stream)
        return 0;
    const int rate = stream->config().outputRate;
    const bool fromSong = from == RecordFrom::SongStart;
    // While the song's start is encoded, the stream's sound waits in the queue.
    const int queueSeconds = fromSong ? kSongStartQueueSeconds : kEncoderQueueSeconds;
    auto recorder =
        std::make_shared<Recorder>(std::move(encoder), PcmFormat{rate, kChannels},
                                   static_cast<std::size_t>(rate) * queueSeconds, std::move(next));
    if (fromSong) {
        const bool whole = prepareSongStart(*stream, *recorder);
        if (wholeSong)
            *wholeSong = whole;
    }
    if (const AudioError error = recorder->start(); error != AudioError::Ok) {
        setLastError(error);
        return 0;
    }
    if (!(fromSong ? stream->addRecorderAtNextPacket(recorder) : stream->addRecorder(recorder))) {
        recorder->close();
        setLastError(AudioError::Handle);
        return 0;
    }
    std::lock_guard lock(impl_->mutex);
    EncoderHandle encoderHandle = impl_->nextEncoder++;
    if (encoderHandle == 0)
        encoderHandle = impl_->nextEncoder++;
    impl_->encoders.emplace(encoderHandle, std::move(recorder));
    setLastError(AudioError::Ok);
    return encoderHandle;
}

bool AudioEngine::encodeStop(StreamHandle handle) {
    const auto stream = impl_->find(handle);
    if (!stream)
        return false;
    const auto recorders = stream->takeRecorders();
    if (recorders.empty())
        return fail(AudioError::NotAvailable);
    for (const auto& r : recorders)
        r->close();
    AudioError result = AudioError::Ok;
    const auto deadline = std::chrono::steady_clock::now() + kEncoderFinishLimit;
    for (const auto& r : recorders) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (!r->waitFinished(std::max(left, std::chrono::milliseconds(0))))
            result = AudioError::Timeout;
        else if (r->status().result != AudioError::Ok && result == AudioError::Ok)
            result = r->status().result;
    }
    if (result != AudioError::Ok)
        return fail(result);
    setLastError(AudioError::Ok);
    return true;
}

std::optional<EncoderStatus> AudioEngine::encodeStatus(EncoderHandle encoder) {
    const std::shared_ptr<Recorder> recorder = impl_->findEncoder(encoder);
    if (!recorder)
        return std::nullopt;
    setLastError(AudioError::Ok);
    return recorder->status();
}

std::optional<EncoderStatus> AudioEngine::encodeWait(EncoderHandle encoder,
                                                     std::chrono::milliseconds timeout) {
    const std::shared_ptr<Recorder> recorder = impl_->findEncoder(encoder);
    if (!recorder)
        return std::nullopt;
    recorder->waitFinished(timeout);
    setLastError(AudioError::Ok);
    return recorder->status();
}

std::string AudioEngine::outputName() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->sinkName;
}

} // namespace kalvena::audio
