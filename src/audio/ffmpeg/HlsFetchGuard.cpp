#include "audio/ffmpeg/HlsFetchGuard.h"

#include "audio/AudioLimits.h"
#include "audio/ffmpeg/FfmpegLibrary.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>

namespace kalvena::audio {

namespace {
constexpr int kBufferSize = 32 * 1024;
constexpr std::string_view kPlaylistStart = "#EXTM3U";
constexpr std::string_view kSegmentTag = "#EXTINF";
constexpr std::string_view kVariantTag = "#EXT-X-STREAM-INF";
constexpr std::size_t kLinePrefix = kVariantTag.size();

void* fetchChild(void* obj, void* prev);
const char* fetchName(void*) {
    return "hls-fetch";
}

// FFmpeg's option search goes from an I/O context to its opaque (ours), reads the class at
// its start, and asks it for children: the wrapped context.
const AVClass kFetchClass = {
    .class_name = "hls-fetch",
    .item_name = fetchName,
    .option = nullptr,
    .version = LIBAVUTIL_VERSION_INT,
    .log_level_offset_offset = 0,
    .parent_log_context_offset = 0,
    .category = AV_CLASS_CATEGORY_INPUT,
    .get_category = nullptr,
    .query_ranges = nullptr,
    .child_next = fetchChild,
    .child_class_iterate = nullptr,
};
} // namespace

struct HlsFetchGuard::Fetch {
    const AVClass* avClass = &kFetchClass; // first: see kFetchClass
    HlsFetchGuard* guard = nullptr;
    AVIOContext* inner = nullptr;
    enum class Kind { Unknown, Playlist, Media } kind = Kind::Unknown;
    std::uint64_t bytes = 0;
    int segments = 0;
    bool master = false;
    char start[8] = {};
    char line[kLinePrefix] = {};
    std::size_t lineLength = 0;

    void endLine() {
        const std::string_view text(line, lineLength);
        if (text.starts_with(kVariantTag))
            master = true;
        else if (text.starts_with(kSegmentTag))
            ++segments;
        lineLength = 0;
    }

    void scan(const std::uint8_t* data, int size) {
        for (int i = 0; i < size; ++i) {
            const char c = static_cast<char>(data[i]);
            if (bytes + static_cast<std::uint64_t>(i) < kPlaylistStart.size())
                start[bytes + static_cast<std::uint64_t>(i)] = c;
            if (c == '\n' || c == '\r')
                endLine();
            else if (lineLength < kLinePrefix)
                line[lineLength++] = c;
        }
        bytes += static_cast<std::uint64_t>(size);
        if (kind == Kind::Unknown && bytes >= kPlaylistStart.size())
            kind = std::string_view(start, kPlaylistStart.size()) == kPlaylistStart ? Kind::Playlist
                                                                                    : Kind::Media;
    }
};
static_assert(std::is_standard_layout_v<HlsFetchGuard::Fetch>,
              "FFmpeg reads the class pointer at the start of a Fetch");

namespace {
void* fetchChild(void* obj, void* prev) {
    return prev ? nullptr : static_cast<HlsFetchGuard::Fetch*>(obj)->inner;
}

// Only the size is asked of a resource (its bit rate is judged by it); nothing is sought.
std::int64_t seekFetch(void* opaque, std::int64_t, int whence) {
    auto* fetch = static_cast<HlsFetchGuard::Fetch*>(opaque);
    return whence == AVSEEK_SIZE ? ff().avio_size(fetch->inner) : AVERROR(ENOSYS);
}

int closeFetch(AVIOContext* outer) {
    auto* fetch = static_cast<HlsFetchGuard::Fetch*>(outer->opaque);
    const int result = ff().avio_close(fetch->inner);
    ff().av_freep(&outer->buffer);
    ff().avio_context_free(&outer);
    delete fetch;
    return result;
}
} // namespace

HlsFetchGuard::~HlsFetchGuard() {
    if (top_)
        closeFetch(top_);
}

int HlsFetchGuard::open(AVFormatContext* ctx, const char* url, const char* protocols,
                        AVDictionary** options) {
    ffmpegOpen_ = ctx->io_open;
    ctx->opaque = this;
    ctx->io_open = &HlsFetchGuard::ioOpen;
    ctx->io_close2 = &HlsFetchGuard::ioClose;
    // FFmpeg's own opener checks these; avformat_open_input sets them only later.
    ff().av_freep(&ctx->protocol_whitelist);
    ctx->protocol_whitelist = ff().av_strdup(protocols);
    if (!ctx->protocol_whitelist)
        return AVERROR(ENOMEM);
    char* const url_ = ctx->url;
    ctx->url = const_cast<char*>(url);
    const int result = openFetch(ctx, &top_, url, AVIO_FLAG_READ, options);
    ctx->url = url_;
    if (result < 0)
        return result;
    ctx->pb = top_;
    ctx->flags |= AVFMT_FLAG_CUSTOM_IO; // closed by us, after the context
    return 0;
}

int HlsFetchGuard::ioOpen(AVFormatContext* ctx, AVIOContext** pb, const char* url, int flags,
                          AVDictionary** options) {
    return static_cast<HlsFetchGuard*>(ctx->opaque)->openFetch(ctx, pb, url, flags, options);
}

int HlsFetchGuard::ioClose(AVFormatContext*, AVIOContext* pb) {
    return closeFetch(pb);
}

int HlsFetchGuard::openFetch(AVFormatContext* ctx, AVIOContext** pb, const char* url, int flags,
                             AVDictionary** options) {
    if (refused())
        return AVERROR_EXIT;
    if (!takeRequest()) {
        refuse(AudioError::TooManyRequests);
        return AVERROR_EXIT;
    }
    AVIOContext* inner = nullptr;
    const int result = ffmpegOpen_(ctx, &inner, url, flags, options);
    if (result < 0)
        return result;
    auto fetch = std::make_unique<Fetch>();
    fetch->guard = this;
    fetch->inner = inner;
    auto* buffer = static_cast<unsigned char*>(ff().av_malloc(kBufferSize));
    AVIOContext* outer =
        buffer ? ff().avio_alloc_context(buffer, kBufferSize, 0, fetch.get(),
                                         &HlsFetchGuard::readPacket, nullptr, &seekFetch)
               : nullptr;
    if (!outer) {
        ff().av_free(buffer);
        ff().avio_close(inner);
        return AVERROR(ENOMEM);
    }
    outer->seekable = 0;
    fetch.release();
    *pb = outer;
    return 0;
}

int HlsFetchGuard::readPacket(void* opaque, std::uint8_t* buffer, int size) {
    auto* fetch = static_cast<Fetch*>(opaque);
    HlsFetchGuard& guard = *fetch->guard;
    // Asked here too: the interrupt callback reaches only the wrapped context's reads.
    if (guard.refused())
        return AVERROR_EXIT;
    const int n = ff().avio_read_partial(fetch->inner, buffer, size);
    if (n <= 0)
        return n == 0 ? AVERROR_EOF : n;
    if (fetch->kind != Fetch::Kind::Media)
        fetch->scan(buffer, n);
    if (fetch->kind != Fetch::Kind::Playlist) {
        guard.mediaBytes_ += static_cast<std::uint64_t>(n);
        if (guard.mediaBytes_ - guard.packetMark_ > kMaxBytesWithoutPacket)
            guard.refuse(AudioError::DataTooLarge);
        return guard.refused() ? AVERROR_EXIT : n;
    }
    if (fetch->master)
        guard.refuse(AudioError::Playlist); // a master inside the variant chosen: nesting
    else if (fetch->bytes > kMaxPlaylistBytes || fetch->segments > kMaxHlsSegments)
        guard.refuse(AudioError::ListTooLarge);
    return guard.refused() ? AVERROR_EXIT : n;
}

bool HlsFetchGuard::takeRequest() {
    const auto now = Clock::now();
    const std::chrono::duration<double> elapsed = now - filledAt_;
    filledAt_ = now;
    tokens_ = std::min(kRequestBurst, tokens_ + elapsed.count() * kRequestsPerSecond);
    if (tokens_ < 1)
        return false;
    tokens_ -= 1;
    return true;
}

void HlsFetchGuard::refuse(AudioError why) {
    AudioError none = AudioError::Ok;
    refusal_.compare_exchange_strong(none, why);
}

} // namespace kalvena::audio
