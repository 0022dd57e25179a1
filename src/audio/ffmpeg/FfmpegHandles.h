#pragma once
// The one place that owns FFmpeg objects and turns its result codes into ours.

#include "audio/AudioError.h"
#include "audio/ffmpeg/FfmpegLibrary.h"

#include <memory>

namespace kalvena::audio {

struct FormatContextDeleter {
    void operator()(AVFormatContext* ctx) const { ff().avformat_close_input(&ctx); }
};
struct CodecContextDeleter {
    void operator()(AVCodecContext* ctx) const { ff().avcodec_free_context(&ctx); }
};
struct SwrContextDeleter {
    void operator()(SwrContext* ctx) const { ff().swr_free(&ctx); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { ff().av_packet_free(&packet); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { ff().av_frame_free(&frame); }
};
// Frees the context and the buffer it owns at that moment (FFmpeg may have replaced ours).
struct IoContextDeleter {
    void operator()(AVIOContext* ctx) const {
        if (ctx)
            ff().av_freep(&ctx->buffer);
        ff().avio_context_free(&ctx);
    }
};
struct DictionaryDeleter {
    void operator()(AVDictionary* dict) const { ff().av_dict_free(&dict); }
};

using FormatContextPtr = std::unique_ptr<AVFormatContext, FormatContextDeleter>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using SwrContextPtr = std::unique_ptr<SwrContext, SwrContextDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using IoContextPtr = std::unique_ptr<AVIOContext, IoContextDeleter>;

AudioError toAudioError(int averror);

} // namespace kalvena::audio
