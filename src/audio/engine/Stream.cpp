#include "audio/engine/Stream.h"

#include "audio/engine/SyncTagContext.h"

#include <algorithm>
#include <cstdlib>

namespace kalvena::audio {

namespace {
// Enough for any probe to see its first frames; resized once the bit rate is known.
constexpr std::size_t kProbeBufferBytes = 16 * 1024;
constexpr long kFallbackBitRate = 128000;
constexpr std::size_t kMinBufferBytes = 16 * 1024;
constexpr std::size_t kMaxBufferBytes = 16 * 1024 * 1024;
constexpr int kChannels = 2;
} // namespace

Stream::Stream(const StreamConfig& config, std::uint32_t flags, DownloadProc download,
               TaskThread& syncThread)
    : config_(config), flags_(flags), download_(std::move(download)), syncThread_(syncThread),
      buffer_(kProbeBufferBytes), pcm_(static_cast<std::size_t>(std::max(config.bufferMs, 50)) *
                                           static_cast<std::size_t>(config.outputRate) / 1000,
                                       kChannels),
      ramp_(config.outputRate) {
}

Stream::~Stream() {
    close();
    join();
}

void Stream::startDownload(const std::string& url) {
    std::lock_guard lock(mutex_);
    StreamInputEvents& events = *this;
    input_ = std::make_unique<StreamInput>(buffer_, config_.followPlaylists, events);
    TransferSettings settings;
    settings.url = url;
    settings.proxy = config_.proxy;
    settings.timeoutMs = config_.netTimeoutMs;
    transfer_ = std::make_unique<HttpTransfer>(settings, *input_);
    input_->setTransfer(transfer_.get());
    connected_ = true;
    if (stop_)
        transfer_->abort();
    downloadThread_ = std::thread([this, url] { downloadMain(url); });
}

void Stream::downloadMain(std::string) {
    const AudioError result = transfer_->run();
    connected_ = false;
    input_->finished(result);
    buffer_.finish();
}

Classification Stream::waitClassified(Deadline deadline) {
    std::unique_lock lock(mutex_);
    opened_.wait_until(lock, deadline, [&] {
        return stop_ || classification_.kind != Classification::Kind::Pending;
    });
    if (classification_.kind == Classification::Kind::Pending) {
        Classification timedOut;
        timedOut.kind = Classification::Kind::Failed;
        timedOut.error = stop_ ? AudioError::Aborted : AudioError::Timeout;
        return timedOut;
    }
    return classification_;
}

void Stream::startDecoder() {
    std::lock_guard lock(mutex_);
    decoding_ = true;
    decoderThread_ = std::thread([this] { decoderMain({}); });
}

void Stream::startUrlDecoder(const std::string& url) {
    std::lock_guard lock(mutex_);
    usesBuffer_ = false;
    decoding_ = true;
    connected_ = true;
    decoderThread_ = std::thread([this, url] { decoderMain(url); });
}

void Stream::decoderMain(std::string url) {
    DecoderListener& listener = *this;
    StreamDecoder decoder(config_.outputRate, pcm_, stop_, listener);
    AudioError error;
    if (url.empty())
        error = decoder.open([this](char* out, std::size_t max) { return buffer_.read(out, max); });
    else
        error = decoder.openUrl(url, std::chrono::milliseconds(config_.netTimeoutMs));
    if (error == AudioError::Ok) {
        {
            std::lock_guard lock(mutex_);
            format_ = decoder.format();
        }
        if (url.empty())
            buffer_.setCapacity(bufferBytesFor(decoder.format().bitRate));
        setReady(AudioError::Ok);
        decoder.run();
    } else {
        setReady(error);
        pcm_.finish();
    }
    decoding_ = false;
    if (!url.empty())
        connected_ = false;
}

std::size_t Stream::bufferBytesFor(long bitRate) const {
    if (bitRate <= 0)
        bitRate = headerBitRate_ > 0 ? headerBitRate_.load() : kFallbackBitRate;
    const auto bytes = static_cast<std::size_t>(bitRate / 8) *
                       static_cast<std::size_t>(std::max(config_.netBufferMs, 100)) / 1000;
    return std::clamp(bytes, kMinBufferBytes, kMaxBufferBytes);
}

void Stream::setReady(AudioError error) {
    std::lock_guard lock(mutex_);
    ready_ = error;
    opened_.notify_all();
}

AudioError Stream::waitReady(Deadline deadline) {
    std::unique_lock lock(mutex_);
    opened_.wait_until(lock, deadline, [&] { return stop_ || ready_.has_value(); });
    if (ready_)
        return *ready_;
    return stop_ ? AudioError::Aborted : AudioError::Timeout;
}

void Stream::close() {
    gate_.close();
    std::lock_guard lock(mutex_);
    stop_ = true;
    buffer_.abort();
    pcm_.abort();
    if (transfer_)
        transfer_->abort();
    opened_.notify_all();
}

void Stream::join() {
    std::thread download, decoder;
    {
        std::lock_guard lock(mutex_);
        download = std::move(downloadThread_);
        decoder = std::move(decoderThread_);
    }
    if (download.joinable())
        download.join();
    if (decoder.joinable())
        decoder.join();
}

std::uint64_t Stream::filePosition(FilePosition mode, AudioError& error) const {
    error = AudioError::Ok;
    if (mode == FilePosition::Connected)
        return connected_ ? 1 : 0;
    if (!usesBuffer_) {
        error = AudioError::NotAvailable;
        return kPositionError;
    }
    const auto s = buffer_.snapshot();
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
        if (!format().isAsf()) {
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
    if (!usesBuffer_) {
        error = AudioError::NotAvailable;
        return 0;
    }
    return buffer_.waitChange(seen, timeout);
}

ActiveState Stream::activeState() const {
    if (!playing_ || ended_)
        return ActiveState::Stopped;
    return stalled_ ? ActiveState::Stalled : ActiveState::Playing;
}

StreamFormat Stream::format() const {
    std::lock_guard lock(mutex_);
    return format_;
}

void Stream::startPlaying() {
    if (playing_)
        return;
    ramp_.reset(0.0f); // a short fade-in: starting mid-waveform would click
    waitingForPrebuffer_ = true;
    stalled_ = true; // until the first block with sound
    playing_ = true;
}

void Stream::stopPlaying() {
    playing_ = false;
    stalled_ = false;
}

bool Stream::prebuffered() const {
    if (!usesBuffer_)
        return true;
    const auto s = buffer_.snapshot();
    if (s.finished || s.aborted)
        return true;
    return (s.written - s.consumed) * 100 >=
           static_cast<std::uint64_t>(std::clamp(config_.netPrebufPercent, 0, 100)) * s.capacity;
}

Stream::Render Stream::render(float* mix, std::size_t frames) {
    if (waitingForPrebuffer_) {
        if (!prebuffered() && !pcm_.drained()) {
            stalled_ = true;
            return Render::Silent;
        }
        waitingForPrebuffer_ = false;
    }
    scratch_.resize(frames * kChannels);
    const std::size_t got = pcm_.read(scratch_.data(), frames);
    ramp_.apply(scratch_.data(), got, kChannels, std::clamp(volume_.load(), 0.0f, 1.0f));
    for (std::size_t i = 0; i < got * kChannels; ++i)
        mix[i] += scratch_[i];
    if (got == frames) {
        stalled_ = false;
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
    waitingForPrebuffer_ = true;
    return got > 0 ? Render::Sound : Render::Silent;
}

void Stream::fireSync(SyncType type, std::optional<TagType> tag, std::string value) {
    auto syncs = syncs_.matching(type);
    if (syncs.empty())
        return;
    std::weak_ptr<Stream> weak = weak_from_this();
    syncThread_.post([weak, syncs = std::move(syncs), tag, value = std::move(value)] {
        const auto self = weak.lock();
        if (!self)
            return;
        const SyncTagContext context(self->handle(), tag.value_or(TagType::Meta),
                                     tag ? &value : nullptr);
        for (const auto& sync : syncs)
            self->gate_.run([&] { sync.proc(sync.handle, self->handle(), 0); });
    });
}

void Stream::runEndSyncs() {
    for (const auto& sync : syncs_.matching(SyncType::End))
        gate_.run([&] { sync.proc(sync.handle, handle(), 0); });
}

void Stream::onStatusLine(const std::string& line) {
    if (download_ && (flags_ & StreamStatus))
        gate_.run([&] { download_(line.c_str(), 0); });
}

void Stream::onHeaders(const HttpResponseHeaders& headers) {
    const bool icy = headers.status() && headers.status()->isIcy();
    tags_.set(icy ? TagType::Icy : TagType::Http, headers.tagList());
    if (const auto br = headers.value("icy-br")) {
        long value = std::strtol(br->c_str(), nullptr, 10);
        if (value > 0 && value < 10000)
            value *= 1000;
        headerBitRate_ = value;
    }
}

void Stream::onClassified(Classification classification) {
    std::lock_guard lock(mutex_);
    classification_ = std::move(classification);
    opened_.notify_all();
}

void Stream::onAudioBytes(const char* data, std::size_t size) {
    if (download_)
        gate_.run([&] { download_(data, static_cast<std::uint32_t>(size)); });
}

void Stream::onMetadata(const std::string& text) {
    if (tags_.replace(TagType::Meta, text))
        fireSync(SyncType::Meta, TagType::Meta, text);
}

void Stream::onOggTags(std::string list, bool changed) {
    tags_.set(TagType::Ogg, list);
    if (changed)
        fireSync(SyncType::OggChange, TagType::Ogg, std::move(list));
}

void Stream::onAsfTags(std::string list, bool changed) {
    tags_.set(TagType::Wma, list);
    if (changed) {
        // FFmpeg reports a mid-stream ASF tag change as new header tags: both kinds fire.
        const auto title = list.find("title=");
        tags_.set(TagType::WmaMeta,
                  title == std::string::npos ? std::string() : std::string(list.c_str() + title));
        fireSync(SyncType::WmaChange);
        fireSync(SyncType::WmaMeta);
    }
}

} // namespace kalvena::audio
