#pragma once
// Demuxes and decodes one stream with FFmpeg and resamples it to interleaved float stereo at the
// output rate. The content decides the format: no name or content type is handed to the probe.
// Of several audio tracks one is played and the others are discarded at the demuxer: of an HLS
// master's variants the one of the highest bandwidth, else FFmpeg's best track. A stream that
// appears later (a chained stream's new link) is followed, and so is a new codec on the track.
//
// What a station may make FFmpeg read is bounded: bytes without a packet of sound (an endless
// header, attachment or packet), and for HLS what it fetches (HlsFetchGuard). A bound reached
// ends the open or the decoding, and refusal() says which.
//
// Threads: open() and run() on the stream's decoder thread, one after the other. The reader
// blocks in the network buffer; the stop flag (set by any thread, with the buffer aborted)
// makes FFmpeg's interrupt callback end any call at once. Listener calls come from the decoder
// thread with no lock of ours held.

#include "audio/AudioError.h"
#include "audio/ffmpeg/FfmpegHandles.h"
#include "audio/ffmpeg/PlayedMark.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kalvena::audio {

class HlsFetchGuard;

struct StreamFormat {
    std::string container; // FFmpeg's demuxer name: "mp3", "ogg", "aac", "asf", "flac", "hls"
    std::string codec;     // "mp3float", "vorbis", "aac", "wmav2", ...
    long bitRate = 0;      // bits per second; 0 when the stream does not tell
    int sampleRate = 0;    // as decoded (after SBR for HE-AAC)
    int channels = 0;
    bool finite = false; // the source told its duration (a file, not a live stream)
    bool isAsf() const { return container == "asf"; }
};

class DecoderListener {
public:
    virtual ~DecoderListener() = default;
    // Tag lists as zero-terminated texts ended by an empty one.
    virtual void onOggTags(std::string list, bool changed) = 0;
    virtual void onAsfTags(std::string list, bool changed) = 0;
    // A packet of the track played is about to be decoded; `byte` is where it starts in what
    // the reader delivered (-1: not known).
    virtual void onPacket(std::int64_t byte) { (void)byte; }
};

class StreamDecoder {
public:
    // Returns bytes read, 0 at the end of the data or when aborted.
    using Reader = std::function<std::size_t(char* out, std::size_t max)>;
    // Takes decoded frames (interleaved stereo float at the output rate); may block while there
    // is no room. False: stop decoding.
    using Output = std::function<bool(const float* frames, std::size_t count)>;
    enum class End { Data, Failed, Stopped };

    // played: for an HLS source, where the stream is in its timeline; this decoder skips what
    // was played before it and moves the mark on. Null for other sources.
    StreamDecoder(int outputRate, Output output, const std::atomic<bool>& stop,
                  DecoderListener& listener, PlayedMark* played = nullptr);
    ~StreamDecoder();
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    // Probes what reader delivers, finds its audio and opens the decoder. NotAudio for
    // anything but the containers a radio stream comes in (DemuxerPolicy).
    AudioError open(Reader reader);
    // Lets FFmpeg fetch an HLS playlist and its segments itself, over HTTP(S) only; gives up
    // after timeout.
    AudioError openUrl(const std::string& url, std::chrono::milliseconds timeout);
    // Decodes into the output until the data ends (Data), the demuxer fails, or stop.
    End run();

    const StreamFormat& format() const { return format_; }
    // Why the stream was refused while open() or run() read it: a bound of what a station may
    // make FFmpeg read or fetch (DataTooLarge, ListTooLarge, TooManyRequests, Playlist). Ok
    // when none was reached.
    AudioError refusal() const;

private:
    static int readPacket(void* self, std::uint8_t* buffer, int size);
    static int interrupt(void* self);
    // Aborted when stopped, else the refusal, else `otherwise`.
    AudioError failure(AudioError otherwise) const;
    // Reads the stream's first bytes until FFmpeg names its format.
    AudioError probe(const AVInputFormat*& input);
    AudioError openAudio();
    int chooseAudioStream();
    AudioError openCodec(int streamIndex);
    // Follows a new link of a chained stream, or a new codec on the track played.
    bool followLink(int streamIndex);
    // Whether the packet was played by an earlier connection; the first that was not ends the
    // skipping.
    bool playedBefore(const AVPacket& packet);
    void markPlayed(const AVPacket& packet);
    bool decodePacket(const AVPacket* packet);
    bool emit(const AVFrame* frame);
    void reportTags(bool changed);
    bool isSongTagStream(const AVFormatContext* ctx, int index) const;
    void reportSongTag(const AVPacket& packet);

    const int outputRate_;
    const Output output_;
    const std::atomic<bool>& stop_;
    DecoderListener& listener_;
    PlayedMark* const played_;
    bool tracksPlayed_ = false; // the track's timestamps can be compared with the mark
    bool skippingPlayed_ = false;
    Reader reader_;
    std::string probed_; // what the probe read, handed to the demuxer first
    std::size_t probedRead_ = 0;
    std::atomic<std::int64_t> deadline_{0}; // steady-clock ns; 0 = none
    std::size_t readSincePacket_ = 0;       // from our buffer, since the demuxer's last packet
    AudioError refusal_ = AudioError::Ok;
    IoContextPtr io_;
    std::unique_ptr<HlsFetchGuard> hls_; // what FFmpeg fetches itself, bounded
    FormatContextPtr format_ctx_;
    CodecContextPtr codec_;
    SwrContextPtr swr_;
    int streamIndex_ = -1;
    unsigned openedStreams_ = 0; // streams there were at the open; later ones are new links
    int songTagStream_ = -1;     // timed ID3 beside the audio (HLS): the song now playing
    std::string lastSongTag_;
    int swrRate_ = 0;
    int swrFormat_ = -1;
    AVChannelLayout swrLayout_{};
    std::vector<float> converted_;
    StreamFormat format_;
};

} // namespace kalvena::audio
