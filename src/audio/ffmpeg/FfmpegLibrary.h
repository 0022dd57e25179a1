#pragma once
// FFmpeg, opened by the program itself rather than by the system loader at start. Debian's
// FFmpeg brings about 130 shared libraries with it, whose loading took half the time before
// main: the first sound waited for it, though nothing is decoded until the station's first
// bytes come, 300 ms later at best. The engine starts the loading on a thread of its own; the
// first decoder waits for it.
//
// Every FFmpeg function the library calls is in the list below and reached through ff().

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libswresample/swresample.h>
}

namespace kalvena::audio {

// X(library, function): library is one of the four below.
#define KALVENA_FFMPEG_FUNCTIONS(X)                                                                \
    X(avutil, av_channel_layout_compare)                                                           \
    X(avutil, av_channel_layout_copy)                                                              \
    X(avutil, av_channel_layout_default)                                                           \
    X(avutil, av_channel_layout_uninit)                                                            \
    X(avutil, av_dict_count)                                                                       \
    X(avutil, av_dict_free)                                                                        \
    X(avutil, av_dict_get)                                                                         \
    X(avutil, av_dict_set)                                                                         \
    X(avutil, av_frame_alloc)                                                                      \
    X(avutil, av_frame_free)                                                                       \
    X(avutil, av_frame_unref)                                                                      \
    X(avutil, av_free)                                                                             \
    X(avutil, av_freep)                                                                            \
    X(avutil, av_malloc)                                                                           \
    X(avutil, av_match_list)                                                                       \
    X(avutil, av_rescale_q)                                                                        \
    X(avutil, av_strdup)                                                                           \
    X(avcodec, av_packet_alloc)                                                                    \
    X(avcodec, av_packet_free)                                                                     \
    X(avcodec, av_packet_unref)                                                                    \
    X(avcodec, avcodec_alloc_context3)                                                             \
    X(avcodec, avcodec_find_decoder)                                                               \
    X(avcodec, avcodec_flush_buffers)                                                              \
    X(avcodec, avcodec_free_context)                                                               \
    X(avcodec, avcodec_open2)                                                                      \
    X(avcodec, avcodec_parameters_to_context)                                                      \
    X(avcodec, avcodec_receive_frame)                                                              \
    X(avcodec, avcodec_send_packet)                                                                \
    X(avformat, av_find_best_stream)                                                               \
    X(avformat, av_find_input_format)                                                              \
    X(avformat, av_probe_input_format3)                                                            \
    X(avformat, av_read_frame)                                                                     \
    X(avformat, avformat_alloc_context)                                                            \
    X(avformat, avformat_close_input)                                                              \
    X(avformat, avformat_find_stream_info)                                                         \
    X(avformat, avformat_free_context)                                                             \
    X(avformat, avformat_open_input)                                                               \
    X(avformat, avio_alloc_context)                                                                \
    X(avformat, avio_close)                                                                        \
    X(avformat, avio_context_free)                                                                 \
    X(avformat, avio_read_partial)                                                                 \
    X(avformat, avio_size)                                                                         \
    X(swresample, swr_alloc_set_opts2)                                                             \
    X(swresample, swr_convert)                                                                     \
    X(swresample, swr_free)                                                                        \
    X(swresample, swr_get_out_samples)                                                             \
    X(swresample, swr_init)

struct FfmpegApi {
#define KALVENA_FFMPEG_POINTER(library, function) decltype(&::function) function = nullptr;
    KALVENA_FFMPEG_FUNCTIONS(KALVENA_FFMPEG_POINTER)
#undef KALVENA_FFMPEG_POINTER
};

namespace FfmpegLibrary {

// Starts the loading on its own thread; later calls do nothing.
void startLoading();

// Waits for the loading (starting it if nobody did). False when a library or a function is
// missing.
bool ready();

// True once the loading has succeeded; never waits.
bool loaded();

} // namespace FfmpegLibrary

// The functions; only after ready() returned true (or loaded() is true).
const FfmpegApi& ff();

} // namespace kalvena::audio
