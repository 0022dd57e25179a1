#pragma once
// Everything FFmpeg fetches for an HLS station goes through here. A station decides how much
// FFmpeg reads and how often it asks: left to itself, FFmpeg keeps a whole playlist in memory
// at several times its size (a 200 MB playlist took 1.1 GB), reads a master that names itself
// for ever, and reloads a playlist that never waits as fast as the server answers. So:
//  - a playlist (what begins "#EXTM3U") is read up to kMaxPlaylistBytes and kMaxHlsSegments
//    segments (ListTooLarge), and may not be a master (Playlist: we chose the variant already);
//  - requests of any kind are paced by a bucket that a live stream never empties
//    (TooManyRequests);
//  - what the segments bring counts towards kMaxBytesWithoutPacket, as a stream of our own
//    buffer does (DataTooLarge).
// A breach is kept as the refusal and ends every FFmpeg call at once through the format
// context's interrupt callback, which asks refused().
//
// Each resource FFmpeg opens is its own HTTP context wrapped in one of ours that counts what
// passes. FFmpeg's option look-ups (the address after a redirect, cookies, the user agent) go
// on to the wrapped context, so the demuxer sees what it would without us.
//
// Threads: FFmpeg calls in on the thread that runs the format context (the decoder thread);
// refusal() may be read from any thread.

#include "audio/AudioError.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <atomic>
#include <chrono>
#include <cstdint>

namespace kalvena::audio {

class HlsFetchGuard {
public:
    // Requests FFmpeg may make at once, and how many come back each second. Opening a live
    // station takes a playlist and three or four segments; playing it, a segment and a
    // reload or two per segment's duration (two to ten seconds).
    static constexpr double kRequestBurst = 40;
    static constexpr double kRequestsPerSecond = 5;

    HlsFetchGuard() = default;
    ~HlsFetchGuard();
    HlsFetchGuard(const HlsFetchGuard&) = delete;
    HlsFetchGuard& operator=(const HlsFetchGuard&) = delete;

    // Opens the playlist at url for ctx, which from now on fetches everything through the
    // guard and only with the protocols listed; url becomes the context's own input (custom
    // I/O), kept until the guard goes, which must be after the format context. options: the
    // protocol's (user agent, time-out). An FFmpeg error code.
    int open(AVFormatContext* ctx, const char* url, const char* protocols, AVDictionary** options);

    // The demuxer gave a packet: media bytes read since then count towards
    // kMaxBytesWithoutPacket (DataTooLarge), those before no more.
    void packetDelivered() { packetMark_ = mediaBytes_; }

    bool refused() const { return refusal_.load() != AudioError::Ok; }
    AudioError refusal() const { return refusal_.load(); }

    // One resource FFmpeg opened, as the .cpp keeps it.
    struct Fetch;

private:
    using Clock = std::chrono::steady_clock;

    static int ioOpen(AVFormatContext* ctx, AVIOContext** pb, const char* url, int flags,
                      AVDictionary** options);
    static int ioClose(AVFormatContext* ctx, AVIOContext* pb);
    static int readPacket(void* opaque, std::uint8_t* buffer, int size);

    int openFetch(AVFormatContext* ctx, AVIOContext** pb, const char* url, int flags,
                  AVDictionary** options);
    bool takeRequest();
    void refuse(AudioError why);

    decltype(AVFormatContext::io_open) ffmpegOpen_ = nullptr;
    AVIOContext* top_ = nullptr;
    std::uint64_t mediaBytes_ = 0; // of segments, keys and init sections
    std::uint64_t packetMark_ = 0;
    std::atomic<AudioError> refusal_{AudioError::Ok};
    double tokens_ = kRequestBurst;
    Clock::time_point filledAt_ = Clock::now();
};

} // namespace kalvena::audio
