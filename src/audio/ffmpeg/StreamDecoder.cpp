#include "audio/ffmpeg/StreamDecoder.h"

#include "audio/AudioLimits.h"
#include "audio/ffmpeg/DemuxerPolicy.h"
#include "audio/ffmpeg/HlsFetchGuard.h"
#include "audio/tags/Id3Song.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace kalvena::audio {

namespace {
// Small reads keep the network buffer's positions close to what has really been decoded.
constexpr int kIoBufferSize = 4 * 1024;
constexpr int kMaxProbeBytes = 128 * 1024;
// A format that FFmpeg finds plausible (a score of AVPROBE_SCORE_RETRY) in this much data is
// taken: MP3 joined mid-frame never scores higher before 200 frames, which a server without a
// burst sends in real time. What needs more (a long ID3 tag first) still gets kMaxProbeBytes.
constexpr std::size_t kPlausibleProbeBytes = 32 * 1024;
// A radio stream's parameters show in its first frames; analysing seconds of it would only
// delay the start and take that much out of the network buffer.
constexpr std::int64_t kMaxAnalyzeDuration = AV_TIME_BASE / 2;
// Below this FFmpeg is guessing (a stray sync word in noise), and we call it not audio.
constexpr int kMinProbeScore = AVPROBE_SCORE_RETRY;
constexpr int kMpegTimestampBits = 33;

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string lowerKey(const char* key) {
    std::string out(key);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The bandwidth of the HLS variant a stream belongs to; -1 when FFmpeg tells none.
long variantBitRate(const AVFormatContext* ctx, const AVStream* stream) {
    if (const auto* e = ff().av_dict_get(stream->metadata, "variant_bitrate", nullptr, 0))
        return std::strtol(e->value, nullptr, 10);
    long best = -1;
    for (unsigned p = 0; p < ctx->nb_programs; ++p) {
        const AVProgram* program = ctx->programs[p];
        const auto* e = ff().av_dict_get(program->metadata, "variant_bitrate", nullptr, 0);
        if (!e)
            continue;
        for (unsigned i = 0; i < program->nb_stream_indexes; ++i)
            if (program->stream_index[i] == static_cast<unsigned>(stream->index))
                best = std::max(best, std::strtol(e->value, nullptr, 10));
    }
    return best;
}

// Discards the streams of every HLS variant but the one of the highest bandwidth, before
// anything is read: FFmpeg then fetches no more of their playlists and segments.
void keepBestVariant(AVFormatContext* ctx) {
    long best = -1;
    for (unsigned i = 0; i < ctx->nb_streams; ++i)
        if (ctx->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            best = std::max(best, variantBitRate(ctx, ctx->streams[i]));
    if (best < 0)
        return;
    for (unsigned i = 0; i < ctx->nb_streams; ++i)
        if (variantBitRate(ctx, ctx->streams[i]) < best)
            ctx->streams[i]->discard = AVDISCARD_ALL;
}

std::int64_t mpegTicks(std::int64_t pts, AVRational timeBase) {
    return ff().av_rescale_q(pts, timeBase, AVRational{1, PlayedMark::kTicksPerSecond});
}

std::string dictionaryList(const AVDictionary* dict, bool asfNames) {
    std::string list;
    const AVDictionaryEntry* entry = nullptr;
    while ((entry = ff().av_dict_get(dict, "", entry, AV_DICT_IGNORE_SUFFIX))) {
        std::string key = entry->key;
        if (asfNames) {
            // The ASF header calls these Title and Author; FFmpeg renames Author to artist.
            key = lowerKey(entry->key);
            if (key == "artist")
                key = "author";
            else if (key == "comment")
                key = "description";
        }
        list += key + "=" + entry->value;
        list += '\0';
    }
    list += '\0';
    return list;
}
} // namespace

StreamDecoder::StreamDecoder(int outputRate, Output output, const std::atomic<bool>& stop,
                             DecoderListener& listener, PlayedMark* played)
    : outputRate_(outputRate), output_(std::move(output)), stop_(stop), listener_(listener),
      played_(played) {
}

StreamDecoder::~StreamDecoder() {
    codec_.reset();
    format_ctx_.reset(); // before io_ and hls_: the format context still points at them
    io_.reset();
    hls_.reset();
    if (FfmpegLibrary::loaded())
        ff().av_channel_layout_uninit(&swrLayout_);
}

int StreamDecoder::readPacket(void* self, std::uint8_t* buffer, int size) {
    auto* d = static_cast<StreamDecoder*>(self);
    if (d->probedRead_ < d->probed_.size()) {
        // The probe's bytes first: the demuxer starts from the stream's first byte.
        const std::size_t n =
            std::min(d->probed_.size() - d->probedRead_, static_cast<std::size_t>(size));
        std::memcpy(buffer, d->probed_.data() + d->probedRead_, n);
        d->probedRead_ += n;
        if (d->probedRead_ == d->probed_.size())
            std::string().swap(d->probed_);
        return static_cast<int>(n);
    }
    if (d->refusal_ != AudioError::Ok)
        return AVERROR_EXIT;
    const std::size_t n =
        d->reader_(reinterpret_cast<char*>(buffer), static_cast<std::size_t>(size));
    if (n == 0)
        return d->stop_ ? AVERROR_EXIT : AVERROR_EOF;
    d->readSincePacket_ += n;
    if (d->readSincePacket_ > kMaxBytesWithoutPacket) {
        d->refusal_ = AudioError::DataTooLarge;
        return AVERROR_EXIT;
    }
    return static_cast<int>(n);
}

AudioError StreamDecoder::refusal() const {
    return hls_ && hls_->refused() ? hls_->refusal() : refusal_;
}

AudioError StreamDecoder::failure(AudioError otherwise) const {
    if (stop_)
        return AudioError::Aborted;
    const AudioError refused = refusal();
    return refused != AudioError::Ok ? refused : otherwise;
}

int StreamDecoder::interrupt(void* self) {
    auto* d = static_cast<StreamDecoder*>(self);
    const std::int64_t deadline = d->deadline_;
    return d->stop_ || (deadline != 0 && nowNs() > deadline) || d->refusal() != AudioError::Ok ? 1
                                                                                               : 0;
}

AudioError StreamDecoder::probe(const AVInputFormat*& input) {
    std::size_t want = 2048;
    std::vector<unsigned char> padded;
    for (;;) {
        bool end = false;
        char chunk[4096];
        while (probed_.size() < want) {
            const std::size_t n = reader_(chunk, std::min(sizeof chunk, want - probed_.size()));
            if (n == 0) {
                if (stop_)
                    return AudioError::Aborted;
                end = true;
                break;
            }
            probed_.append(chunk, n);
        }
        padded.assign(probed_.size() + AVPROBE_PADDING_SIZE, 0);
        std::memcpy(padded.data(), probed_.data(), probed_.size());
        AVProbeData data{};
        data.filename = "";
        data.buf = padded.data();
        data.buf_size = static_cast<int>(probed_.size());
        int score = 0;
        input = ff().av_probe_input_format3(&data, 1, &score);
        const bool last = end || probed_.size() >= static_cast<std::size_t>(kMaxProbeBytes);
        if (input && score >= kMinProbeScore &&
            (score > AVPROBE_SCORE_RETRY || probed_.size() >= kPlausibleProbeBytes || last))
            return AudioError::Ok;
        if (last)
            return AudioError::NotAudio;
        want = std::min(want * 2, static_cast<std::size_t>(kMaxProbeBytes));
    }
}

AudioError StreamDecoder::open(Reader reader) {
    if (!FfmpegLibrary::ready())
        return AudioError::Codec;
    reader_ = std::move(reader);
    const AVInputFormat* input = nullptr;
    if (const AudioError probed = probe(input); probed != AudioError::Ok)
        return probed;
    // A manifest, script or archive in the bytes is not a radio stream, whatever it names.
    if (!DemuxerPolicy::isStreamFormat(input))
        return AudioError::NotAudio;
    auto* buffer = static_cast<unsigned char*>(ff().av_malloc(kIoBufferSize));
    if (!buffer)
        return AudioError::Memory;
    io_.reset(ff().avio_alloc_context(buffer, kIoBufferSize, 0, this, &StreamDecoder::readPacket,
                                      nullptr, nullptr));
    if (!io_) {
        ff().av_free(buffer);
        return AudioError::Memory;
    }
    io_->seekable = 0;
    AVFormatContext* ctx = ff().avformat_alloc_context();
    if (!ctx)
        return AudioError::Memory;
    ctx->pb = io_.get();
    ctx->flags |= AVFMT_FLAG_CUSTOM_IO;
    ctx->interrupt_callback = {&StreamDecoder::interrupt, this};
    ctx->probesize = kMaxProbeBytes;
    ctx->max_analyze_duration = kMaxAnalyzeDuration;
    AVDictionary* options = nullptr;
    DemuxerPolicy::restrict(&options, DemuxerPolicy::streamFormats(), DemuxerPolicy::noProtocols());
    const int result = ff().avformat_open_input(&ctx, "", input, &options);
    ff().av_dict_free(&options);
    if (result < 0)
        return failure(AudioError::NotAudio);
    format_ctx_.reset(ctx);
    return openAudio();
}

AudioError StreamDecoder::openUrl(const std::string& url, std::chrono::milliseconds timeout) {
    if (!FfmpegLibrary::ready())
        return AudioError::Codec;
    AVFormatContext* ctx = ff().avformat_alloc_context();
    if (!ctx)
        return AudioError::Memory;
    ctx->interrupt_callback = {&StreamDecoder::interrupt, this};
    deadline_ = nowNs() + std::chrono::duration_cast<std::chrono::nanoseconds>(timeout).count();
    AVDictionary* protocol = nullptr;
    ff().av_dict_set(&protocol, "user_agent", "KalvenaAudio/2.4 (Linux)", 0);
    ff().av_dict_set(&protocol, "rw_timeout",
                     std::to_string(std::chrono::microseconds(timeout).count()).c_str(), 0);
    hls_ = std::make_unique<HlsFetchGuard>();
    int result = hls_->open(ctx, url.c_str(), DemuxerPolicy::hlsProtocols(), &protocol);
    ff().av_dict_free(&protocol);
    if (result >= 0) {
        AVDictionary* options = nullptr;
        DemuxerPolicy::restrict(&options, DemuxerPolicy::hlsFormats(),
                                DemuxerPolicy::hlsProtocols());
        // The guard wraps each request's connection, which FFmpeg could then not reuse.
        ff().av_dict_set(&options, "http_persistent", "0", 0);
        // Only ever called for an HLS playlist: the bytes may not choose another demuxer.
        result =
            ff().avformat_open_input(&ctx, url.c_str(), ff().av_find_input_format("hls"), &options);
        ff().av_dict_free(&options);
        ctx = result < 0 ? nullptr : ctx;
    }
    if (result < 0) {
        deadline_ = 0;
        if (ctx) // the guard's open failed: the context was never handed to FFmpeg
            ff().avformat_free_context(ctx);
        return failure(result == AVERROR_EXIT ? AudioError::Timeout : toAudioError(result));
    }
    format_ctx_.reset(ctx);
    const AudioError error = openAudio();
    deadline_ = 0;
    return error;
}

AudioError StreamDecoder::openAudio() {
    AVFormatContext* ctx = format_ctx_.get();
    keepBestVariant(ctx);
    if (ff().avformat_find_stream_info(ctx, nullptr) < 0 || refusal() != AudioError::Ok)
        return failure(AudioError::NotAudio);
    const int index = chooseAudioStream();
    if (index == AVERROR_DECODER_NOT_FOUND)
        return AudioError::Codec;
    if (index < 0)
        return AudioError::NotAudio;
    const AudioError error = openCodec(index);
    if (error != AudioError::Ok)
        return error;
    // The other tracks are not read on: their packets are dropped by the demuxer, and HLS
    // fetches nothing more for them. Timed ID3 of the same variant stays: it names the songs.
    songTagStream_ = -1;
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        if (static_cast<int>(i) == index)
            continue;
        if (songTagStream_ < 0 && isSongTagStream(ctx, static_cast<int>(i))) {
            songTagStream_ = static_cast<int>(i);
            continue;
        }
        ctx->streams[i]->discard = AVDISCARD_ALL;
    }
    openedStreams_ = ctx->nb_streams;
    const AVStream* stream = ctx->streams[index];
    // Only MPEG timestamps (transport stream segments, packed audio with its ID3 timestamps)
    // run on from one connection to the next; packed audio without them starts at 0 on
    // every connection, and would have new sound taken for sound played.
    tracksPlayed_ = played_ && stream->pts_wrap_bits == kMpegTimestampBits;
    skippingPlayed_ = tracksPlayed_ && played_->hasMark();
    format_.container = ctx->iformat->name;
    if (format_.container.find(',') != std::string::npos)
        format_.container.resize(format_.container.find(','));
    format_.codec = codec_->codec->name;
    format_.bitRate = stream->codecpar->bit_rate > 0 ? stream->codecpar->bit_rate : ctx->bit_rate;
    format_.sampleRate = codec_->sample_rate;
    format_.channels = codec_->ch_layout.nb_channels;
    format_.finite = ctx->duration > 0 && ctx->duration != AV_NOPTS_VALUE;
    if (format_.sampleRate <= 0 || format_.channels <= 0)
        return AudioError::NotAudio;
    reportTags(false);
    ctx->event_flags = 0;
    for (unsigned i = 0; i < ctx->nb_streams; ++i)
        ctx->streams[i]->event_flags = 0;
    return AudioError::Ok;
}

int StreamDecoder::chooseAudioStream() {
    const AVFormatContext* ctx = format_ctx_.get();
    const int best =
        ff().av_find_best_stream(format_ctx_.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (best < 0 || ctx->streams[best]->discard != AVDISCARD_ALL)
        return best;
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        const AVStream* stream = ctx->streams[i];
        if (stream->discard != AVDISCARD_ALL && stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            return static_cast<int>(i);
    }
    return AVERROR_STREAM_NOT_FOUND;
}

AudioError StreamDecoder::openCodec(int streamIndex) {
    const AVStream* stream = format_ctx_->streams[streamIndex];
    const AVCodec* decoder = ff().avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder)
        return AudioError::Codec;
    CodecContextPtr codec(ff().avcodec_alloc_context3(decoder));
    if (!codec)
        return AudioError::Memory;
    if (ff().avcodec_parameters_to_context(codec.get(), stream->codecpar) < 0 ||
        ff().avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return AudioError::Codec;
    codec_ = std::move(codec);
    streamIndex_ = streamIndex;
    return AudioError::Ok;
}

void StreamDecoder::reportTags(bool changed) {
    const AVFormatContext* ctx = format_ctx_.get();
    const AVStream* stream = ctx->streams[streamIndex_];
    if (format_.isAsf()) {
        listener_.onAsfTags(dictionaryList(ctx->metadata, true), changed);
    } else if (format_.container == "ogg") {
        const AVDictionary* dict =
            ff().av_dict_count(stream->metadata) ? stream->metadata : ctx->metadata;
        listener_.onOggTags(dictionaryList(dict, false), changed);
    }
}

bool StreamDecoder::isSongTagStream(const AVFormatContext* ctx, int index) const {
    const AVStream* stream = ctx->streams[index];
    if (stream->codecpar->codec_id != AV_CODEC_ID_TIMED_ID3)
        return false;
    // Of the variant that plays; a stream HLS adds later names no variant.
    const long variant = variantBitRate(ctx, stream);
    const long playing = variantBitRate(ctx, ctx->streams[streamIndex_]);
    return variant <= 0 || playing <= 0 || variant == playing;
}

void StreamDecoder::reportSongTag(const AVPacket& packet) {
    const auto song =
        Id3Song::parseTimedMetadata(packet.data, static_cast<std::size_t>(packet.size));
    if (!song)
        return;
    std::string list = song->commentList();
    // The same tag in every segment is no new song.
    if (list == lastSongTag_)
        return;
    lastSongTag_ = list;
    listener_.onOggTags(std::move(list), true);
}

StreamDecoder::End StreamDecoder::run() {
    PacketPtr packet(ff().av_packet_alloc());
    bool ok = packet != nullptr;
    End end = End::Failed;
    while (ok && !stop_) {
        const int result = ff().av_read_frame(format_ctx_.get(), packet.get());
        if (result == AVERROR(EAGAIN))
            continue;
        if (result < 0) {
            end = result == AVERROR_EOF && refusal() == AudioError::Ok ? End::Data : End::Failed;
            break;
        }
        readSincePacket_ = 0;
        if (hls_)
            hls_->packetDelivered();
        AVFormatContext* ctx = format_ctx_.get();
        const int index = packet->stream_index;
        AVStream* stream = ctx->streams[index];
        const bool streamChanged = (stream->event_flags & AVSTREAM_EVENT_FLAG_METADATA_UPDATED) ||
                                   (ctx->event_flags & AVFMT_EVENT_FLAG_METADATA_UPDATED);
        stream->event_flags = 0;
        ctx->event_flags = 0;
        const bool newLink = index != streamIndex_ &&
                             static_cast<unsigned>(index) >= openedStreams_ &&
                             stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
        const bool newCodec =
            index == streamIndex_ && stream->codecpar->codec_id != codec_->codec_id;
        if (newLink || newCodec) {
            if (!followLink(index))
                break;
        } else if (streamChanged && index == streamIndex_) {
            reportTags(true);
        }
        // HLS adds the timed ID3 stream of a segment only when it reads it.
        if (songTagStream_ < 0 && index != streamIndex_ && isSongTagStream(ctx, index))
            songTagStream_ = index;
        if (index == songTagStream_ && index != streamIndex_)
            reportSongTag(*packet);
        if (index == streamIndex_ && !playedBefore(*packet)) {
            listener_.onPacket(packet->pos);
            ok = decodePacket(packet.get());
            markPlayed(*packet);
        }
        ff().av_packet_unref(packet.get());
    }
    if (stop_)
        return End::Stopped;
    if (codec_)
        decodePacket(nullptr);
    return end;
}

bool StreamDecoder::followLink(int streamIndex) {
    decodePacket(nullptr);
    AVFormatContext* ctx = format_ctx_.get();
    if (streamIndex != streamIndex_)
        ctx->streams[streamIndex_]->discard = AVDISCARD_ALL;
    if (openCodec(streamIndex) != AudioError::Ok)
        return false;
    reportTags(true);
    return true;
}

bool StreamDecoder::playedBefore(const AVPacket& packet) {
    if (!skippingPlayed_)
        return false;
    const AVRational timeBase = format_ctx_->streams[packet.stream_index]->time_base;
    skippingPlayed_ =
        packet.pts != AV_NOPTS_VALUE && played_->alreadyPlayed(mpegTicks(packet.pts, timeBase));
    return skippingPlayed_;
}

void StreamDecoder::markPlayed(const AVPacket& packet) {
    if (tracksPlayed_ && packet.pts != AV_NOPTS_VALUE)
        played_->played(
            mpegTicks(packet.pts, format_ctx_->streams[packet.stream_index]->time_base));
}

bool StreamDecoder::decodePacket(const AVPacket* packet) {
    // Damaged data is skipped: radio streams often start or break mid-frame.
    if (ff().avcodec_send_packet(codec_.get(), packet) < 0 && packet)
        return true;
    FramePtr frame(ff().av_frame_alloc());
    if (!frame)
        return false;
    while (ff().avcodec_receive_frame(codec_.get(), frame.get()) >= 0) {
        const bool written = emit(frame.get());
        ff().av_frame_unref(frame.get());
        if (!written)
            return false;
    }
    if (!packet)
        ff().avcodec_flush_buffers(codec_.get());
    return true;
}

bool StreamDecoder::emit(const AVFrame* frame) {
    AVChannelLayout layout{};
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame->ch_layout.nb_channels == 0)
        ff().av_channel_layout_default(&layout, std::max(frame->ch_layout.nb_channels, 1));
    else
        ff().av_channel_layout_copy(&layout, &frame->ch_layout);
    if (!swr_ || frame->sample_rate != swrRate_ || frame->format != swrFormat_ ||
        ff().av_channel_layout_compare(&layout, &swrLayout_) != 0) {
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        SwrContext* swr = nullptr;
        if (ff().swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_FLT, outputRate_, &layout,
                                     static_cast<AVSampleFormat>(frame->format), frame->sample_rate,
                                     0, nullptr) < 0 ||
            ff().swr_init(swr) < 0) {
            ff().swr_free(&swr);
            ff().av_channel_layout_uninit(&layout);
            return false;
        }
        swr_.reset(swr);
        swrRate_ = frame->sample_rate;
        swrFormat_ = frame->format;
        ff().av_channel_layout_uninit(&swrLayout_);
        ff().av_channel_layout_copy(&swrLayout_, &layout);
    }
    ff().av_channel_layout_uninit(&layout);
    const int capacity = ff().swr_get_out_samples(swr_.get(), frame->nb_samples);
    if (capacity <= 0)
        return true;
    converted_.resize(static_cast<std::size_t>(capacity) * 2);
    auto* out = reinterpret_cast<std::uint8_t*>(converted_.data());
    const int frames =
        ff().swr_convert(swr_.get(), &out, capacity,
                         const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
    if (frames < 0)
        return true;
    return output_(converted_.data(), static_cast<std::size_t>(frames));
}

} // namespace kalvena::audio
