#include "audio/engine/Connection.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace kalvena::audio {

namespace {
// Enough for any probe to see its first frames; resized once the bit rate is known.
constexpr std::size_t kProbeBufferBytes = 16 * 1024;
constexpr long kFallbackBitRate = 128000;
constexpr std::size_t kMinBufferBytes = 16 * 1024;
constexpr std::size_t kMaxBufferBytes = 16 * 1024 * 1024;
// A title that another follows within this much audio (hundredths of a second) is never heard:
// the later one takes its place. So a flood of titles waits as a few of them.
constexpr std::uint64_t kMergeBytes = 512;
// Beyond this many (a long buffer of a fast stream), the newest takes the last one's place.
constexpr std::size_t kMaxWaitingTexts = 256;
// A song's start stays this long: most songs are shorter, and at 128 kb/s it is 2.9 MB of
// compressed audio where as much decoded sound would be 32 MB. A stream of a high bit rate
// keeps less time rather than more memory.
constexpr long kRecentSeconds = 180;
constexpr std::size_t kMaxRecentBytes = 8 * 1024 * 1024;
constexpr std::size_t kMinRecentBytes = 64 * 1024;
} // namespace

Connection::Connection(const StreamConfig& config, ConnectionEvents& events, PlayedMark& played)
    : config_(config), events_(events), played_(played), buffer_(kProbeBufferBytes),
      recentBytes_(kMaxRecentBytes) {
}

Connection::~Connection() {
    abortQuietly();
    join();
}

void Connection::startDownload(const std::string& url) {
    std::lock_guard lock(mutex_);
    StreamInputEvents& inputEvents = *this;
    input_ = std::make_unique<StreamInput>(buffer_, config_.followPlaylists, inputEvents);
    TransferSettings settings;
    settings.url = url;
    settings.proxy = config_.proxy;
    settings.timeoutMs = config_.netTimeoutMs;
    settings.stallMs = config_.stallMs;
    transfer_ = std::make_unique<HttpTransfer>(settings, *input_);
    input_->setTransfer(transfer_.get());
    connected_ = true;
    if (abort_)
        transfer_->abort();
    downloadThread_ = std::thread([this] { downloadMain(); });
}

void Connection::downloadMain() {
    const AudioError result = transfer_->run();
    {
        // Noted before the buffer is finished: a decoder that meets the end asks how it ended.
        std::lock_guard lock(mutex_);
        downloadDone_ = true;
        downloadResult_ = result;
        contentLength_ = transfer_->contentLength();
    }
    connected_ = false;
    input_->finished(result);
    {
        // The curl handles go now rather than with the connection.
        std::lock_guard lock(mutex_);
        transfer_.reset();
        input_.reset();
    }
    buffer_.finish();
}

Classification Connection::waitClassified(Deadline deadline) {
    std::unique_lock lock(mutex_);
    opened_.wait_until(lock, deadline, [&] {
        return abort_ || classification_.kind != Classification::Kind::Pending;
    });
    if (classification_.kind == Classification::Kind::Pending) {
        Classification timedOut;
        timedOut.kind = Classification::Kind::Failed;
        timedOut.error = abort_ ? AudioError::Aborted : AudioError::Timeout;
        return timedOut;
    }
    return classification_;
}

void Connection::startDecoder() {
    std::lock_guard lock(mutex_);
    decoderThread_ = std::thread([this] { decoderMain({}, {}); });
}

void Connection::startUrlDecoder(const std::string& url, std::chrono::milliseconds timeout) {
    std::lock_guard lock(mutex_);
    usesBuffer_ = false;
    connected_ = true;
    decoderThread_ = std::thread([this, url, timeout] { decoderMain(url, timeout); });
}

void Connection::decoderMain(std::string url, std::chrono::milliseconds timeout) {
    DecoderListener& listener = *this;
    StreamDecoder decoder(
        config_.outputRate,
        [this](const float* frames, std::size_t count) {
            framesDecoded_ += count;
            return !abort_ && events_.onSound(frames, count, abort_);
        },
        abort_, listener, url.empty() ? nullptr : &played_);
    AudioError error;
    if (url.empty())
        error = decoder.open([this](char* out, std::size_t max) { return buffer_.read(out, max); });
    else
        error = decoder.openUrl(url, timeout);
    StreamDecoder::End end = StreamDecoder::End::Failed;
    if (error == AudioError::Ok) {
        {
            std::lock_guard lock(mutex_);
            format_ = decoder.format();
        }
        if (url.empty()) {
            buffer_.setCapacity(bufferBytesFor(decoder.format().bitRate));
            recentBytes_.setCapacity(recentBytesFor(decoder.format().bitRate));
        }
        setReady(AudioError::Ok);
        end = decoder.run();
    } else {
        setReady(error);
    }
    {
        std::lock_guard lock(mutex_);
        decodeEnd_ = end;
        refusal_ = decoder.refusal();
    }
    if (!url.empty())
        connected_ = false;
    ended_ = true;
    events_.onConnectionEnded();
}

std::size_t Connection::bufferBytesFor(long bitRate) const {
    if (bitRate <= 0)
        bitRate = headerBitRate_ > 0 ? headerBitRate_.load() : kFallbackBitRate;
    const auto bytes = static_cast<std::size_t>(bitRate / 8) *
                       static_cast<std::size_t>(std::max(config_.netBufferMs, 100)) / 1000;
    return std::clamp(bytes, kMinBufferBytes, kMaxBufferBytes);
}

std::size_t Connection::recentBytesFor(long bitRate) const {
    if (bitRate <= 0)
        bitRate = headerBitRate_ > 0 ? headerBitRate_.load() : 0;
    if (bitRate <= 0)
        return kMaxRecentBytes;
    const auto bytes = static_cast<std::size_t>(bitRate / 8) * kRecentSeconds;
    return std::clamp(bytes, kMinRecentBytes, kMaxRecentBytes);
}

void Connection::setReady(AudioError error) {
    std::lock_guard lock(mutex_);
    ready_ = error;
    opened_.notify_all();
}

AudioError Connection::waitReady(Deadline deadline) {
    std::unique_lock lock(mutex_);
    opened_.wait_until(lock, deadline, [&] { return abort_ || ready_.has_value(); });
    if (ready_)
        return *ready_;
    return abort_ ? AudioError::Aborted : AudioError::Timeout;
}

void Connection::abortQuietly() {
    abort_ = true;
    buffer_.abort();
    std::lock_guard lock(mutex_);
    if (transfer_)
        transfer_->abort();
    opened_.notify_all();
}

void Connection::abort() {
    abortQuietly();
    events_.wakeSound();
}

void Connection::join() {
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

bool Connection::completed() const {
    std::lock_guard lock(mutex_);
    if (decodeEnd_ != StreamDecoder::End::Data)
        return false;
    if (!usesBuffer_)
        return format_.finite;
    return downloadDone_ && downloadResult_ == AudioError::Ok && contentLength_ >= 0;
}

AudioError Connection::refusal() const {
    std::lock_guard lock(mutex_);
    return refusal_;
}

StreamFormat Connection::format() const {
    std::lock_guard lock(mutex_);
    return format_;
}

void Connection::onStatusLine(const std::string& line) {
    if (!abort_)
        events_.onStatusLine(line);
}

void Connection::onHeaders(const HttpResponseHeaders& headers) {
    if (const auto br = headers.value("icy-br")) {
        long value = std::strtol(br->c_str(), nullptr, 10);
        if (value > 0 && value < 10000)
            value *= 1000;
        headerBitRate_ = value;
    }
    if (!abort_)
        events_.onHeaders(headers);
}

void Connection::onClassified(Classification classification) {
    std::lock_guard lock(mutex_);
    classification_ = std::move(classification);
    opened_.notify_all();
}

void Connection::onAudioBytes(const char* data, std::size_t size) {
    recentBytes_.append(data, size);
    if (!abort_)
        events_.onAudioBytes(data, size);
}

void Connection::onMetadata(const std::string& text, std::uint64_t audioByte) {
    std::lock_guard lock(textsMutex_);
    // A connection's first title names what it plays from its first byte: a server sends it
    // only after a whole interval of audio.
    if (!sawText_)
        audioByte = 0;
    sawText_ = true;
    if (!texts_.empty() && (audioByte < texts_.back().audioBytesBefore + kMergeBytes ||
                            texts_.size() >= kMaxWaitingTexts))
        texts_.back().text = text;
    else
        texts_.push_back({text, audioByte});
}

void Connection::onPacket(std::int64_t byte) {
    // Without the packet's place, what the decoder has read is the nearest there is.
    const std::uint64_t reached =
        byte >= 0 ? static_cast<std::uint64_t>(byte) : buffer_.snapshot().consumed;
    if (!std::exchange(packetSeen_, true))
        firstPacketByte_ = reached;
    if (!abort_)
        events_.onPacket(*this, reached);
    for (;;) {
        std::string text;
        {
            std::lock_guard lock(textsMutex_);
            if (texts_.empty() || texts_.front().audioBytesBefore > reached)
                return;
            text = std::move(texts_.front().text);
            texts_.pop_front();
        }
        if (abort_)
            return;
        events_.onMetadata(text);
    }
}

void Connection::onOggTags(std::string list, bool changed) {
    if (!abort_)
        events_.onOggTags(std::move(list), changed);
}

void Connection::onAsfTags(std::string list, bool changed) {
    if (!abort_)
        events_.onAsfTags(std::move(list), changed);
}

} // namespace kalvena::audio
