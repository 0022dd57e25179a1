#pragma once
// Values shared by the audio library's calls. The numbers of modes, tag types, sync types and
// flags are fixed: callers store and compare them.

#include "audio/AudioError.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace kalvena::audio {

using StreamHandle = std::uint32_t;  // 0: no stream
using SyncHandle = std::uint32_t;    // 0: no sync
using EncoderHandle = std::uint32_t; // 0: no encoder

// AudioEngine::spectrum delivers this many magnitudes, from 0 Hz up in steps of the output rate
// divided by kSpectrumSamples.
inline constexpr std::size_t kSpectrumSamples = 1024;
inline constexpr std::size_t kSpectrumBins = kSpectrumSamples / 2;

// Returned by AudioEngine::filePosition on failure.
inline constexpr std::uint64_t kPositionError = ~std::uint64_t{0};

// Positions in the stream's byte stream (audio bytes after ICY metadata is taken out).
// (Download - Current) * 100 / End is the fill of the network buffer in percent. A stream that
// FFmpeg fetches itself (HLS) has no network buffer of ours: its End (and every other
// position) is 0, and Connected says whether it is being fetched.
enum class FilePosition : int {
    Current = 0,     // bytes handed to the decoder so far
    Download = 1,    // bytes downloaded so far
    End = 2,         // size of the network buffer in bytes
    Connected = 4,   // 1 while the connection is open, 0 once it closed
    Buffer = 5,      // Download - Current: bytes waiting in the network buffer
    WmaBuffer = 1000 // WMA (ASF) streams only: network buffer fill in percent
};

enum class TagType : int {
    Ogg = 2,      // list: Ogg comments of the current logical stream ("TITLE=..."); for HLS
                  // the song of its timed ID3 in the same form
    Http = 3,     // list: status line and headers of an HTTP answer
    Icy = 4,      // list: status line and headers of an "ICY 200 OK" answer
    Meta = 5,     // text: the last ICY metadata block as sent ("StreamTitle='...';")
    Wma = 8,      // list: ASF header tags ("title=...", "author=...")
    WmaMeta = 11, // text: the last mid-stream ASF tag update
};

enum class SyncType : std::uint32_t {
    End = 2,             // playback reached the end of the stream; data: why (AudioError, 0:
                         // the content ended, else what ended the last connection or attempt)
    Meta = 4,            // the ICY metadata text changed
    OggChange = 12,      // a new logical stream began in a chained Ogg stream
    Device = 14,         // the output went away and was not back within 10 s (data: Device),
                         // or came back after that (data: 0). Fired for every stream playing
                         // then, and for a stream started while it is away. The streams stay
                         // playing; their sound resumes where it stopped once the output is
                         // back, which the library keeps trying every 2 s.
    WmaChange = 0x10100, // the ASF header tags changed mid-stream
    WmaMeta = 0x10101,   // a mid-stream ASF tag arrived
};

// What a stream is, as decoded: the container and codec as FFmpeg names them ("mp3", "ogg",
// "hls"; "mp3float", "vorbis", "aac"), the bit rate in bits per second when the stream or its
// codec tells it (0 when neither does), the rate and channels as decoded.
struct StreamInfo {
    std::string container;
    std::string codec;
    long bitRate = 0;
    int sampleRate = 0;
    int channels = 0;
};

enum class ActiveState : int {
    Stopped = 0, // not playing: never started, stopped, ended or freed
    Playing = 1,
    Stalled = 2, // playing, but waiting for data from the network
};

// Flags of AudioEngine::createUrl (values fixed, bits may be combined).
enum StreamFlag : std::uint32_t {
    StreamAutoFree = 0x40000, // free the stream by itself when its playback ends
    StreamBlock = 0x100000,   // download in small blocks; always so for network streams
    StreamStatus = 0x800000,  // hand the server's status lines to the download callback
};

// Configuration options (AudioEngine::setConfig), all integers except NetProxy.
enum class ConfigOption : int {
    Buffer = 0, // playback buffer, ms (default 500)
    NetTimeout =
        11, // time-out for connecting, for the first audio and for a stall, ms (default 5000)
    NetBuffer = 12,     // network buffer, ms of audio at the stream's bit rate (default 5000)
    NetPrebuf = 15,     // percent of the network buffer filled before sound starts (default 75)
    NetProxy = 17,      // text: "host:port" or "user:pass@host:port"; empty: environment only
    NetPlaylist = 21,   // 0: never follow playlists, 1: follow them (default 0)
    UpdateThreads = 24, // accepted for compatibility; each stream decodes on its own thread
    // Reconnection of a stream whose connection ended, failed or stalled after it had opened.
    NetStall = 100,     // ms without data after which a connection counts as stalled (10000)
    NetRetryUnit = 101, // ms; the waits before the attempts are 1, 2, 4, 8, 15, 15, ... of these
                        // (1000)
    NetRetryTime = 102, // ms after the loss during which attempts start (180000); 0: the stream
                        // ends with its first connection
    EncoderPath = 103,  // text: the MP3 encoder to run; empty: Library/lame beside the program,
                        // else lame on the PATH
};

// Flags of AudioEngine::encodeStart.
enum EncodeFlag : std::uint32_t {
    EncodeAutoFree = 0x40000, // the encoder ends with its stream; always so, accepted as given
};

// Where AudioEngine::encodeStart begins the recording.
enum class RecordFrom {
    Now,       // with the sound the stream decodes next
    SongStart, // with the start of the song heard now, as far back as the stream kept it
};

struct EncoderStatus {
    bool active = false;                // still fed, or still finishing its file
    std::uint64_t framesWritten = 0;    // frames handed to the encoder
    std::uint64_t framesDropped = 0;    // frames lost because the encoder fell behind
    AudioError result = AudioError::Ok; // once inactive: Ok when the file was completed
};

// The status text the download callback gets before each attempt to reconnect (UTF-8).
inline constexpr const char* kReconnectingStatus = "Ponowne \xc5\x82\xc4\x85"
                                                   "czenie\xe2\x80\xa6";

// Runs on the stream's download thread. Data: (bytes, length). Status line: (text, 0), the
// text zero-terminated. Never called after freeStream has returned.
using DownloadProc = std::function<void(const void* buffer, std::uint32_t length)>;

// Runs on the library's sync thread, never on a caller's thread, never while the library holds
// a lock: it may call any function, freeStream of its own stream included. Inside a Meta,
// OggChange, WmaChange or WmaMeta callback, reading that tag of the stream gives the text that
// fired it, even when a newer one has arrived meanwhile: changes are seen in order, each once;
// changes that come faster than the callbacks run are skipped up to the newest, so that a
// stream flooding titles never grows the library's memory.
using SyncProc = std::function<void(SyncHandle sync, StreamHandle stream, std::uint32_t data)>;

} // namespace kalvena::audio
