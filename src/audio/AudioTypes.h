#pragma once
// Values shared by the audio library's calls. The numbers of modes, tag types, sync types and
// flags are fixed: callers store and compare them.

#include <cstdint>
#include <functional>

namespace kalvena::audio {

using StreamHandle = std::uint32_t; // 0: no stream
using SyncHandle = std::uint32_t;   // 0: no sync

// Returned by AudioEngine::filePosition on failure.
inline constexpr std::uint64_t kPositionError = ~std::uint64_t{0};

// Positions in the stream's byte stream (audio bytes after ICY metadata is taken out).
// (Download - Current) * 100 / End is the fill of the network buffer in percent.
enum class FilePosition : int {
    Current = 0,     // bytes handed to the decoder so far
    Download = 1,    // bytes downloaded so far
    End = 2,         // size of the network buffer in bytes
    Connected = 4,   // 1 while the connection is open, 0 once it closed
    Buffer = 5,      // Download - Current: bytes waiting in the network buffer
    WmaBuffer = 1000 // WMA (ASF) streams only: network buffer fill in percent
};

enum class TagType : int {
    Ogg = 2,      // list: Ogg comments of the current logical stream ("TITLE=...")
    Http = 3,     // list: status line and headers of an HTTP answer
    Icy = 4,      // list: status line and headers of an "ICY 200 OK" answer
    Meta = 5,     // text: the last ICY metadata block as sent ("StreamTitle='...';")
    Wma = 8,      // list: ASF header tags ("title=...", "author=...")
    WmaMeta = 11, // text: the last mid-stream ASF tag update
};

enum class SyncType : std::uint32_t {
    End = 2,             // playback reached the end of the stream
    Meta = 4,            // the ICY metadata text changed
    OggChange = 12,      // a new logical stream began in a chained Ogg stream
    WmaChange = 0x10100, // the ASF header tags changed mid-stream
    WmaMeta = 0x10101,   // a mid-stream ASF tag arrived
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
};

// Runs on the stream's download thread. Data: (bytes, length). Status line: (text, 0), the
// text zero-terminated. Never called after freeStream has returned.
using DownloadProc = std::function<void(const void* buffer, std::uint32_t length)>;

// Runs on the library's sync thread, never on a caller's thread, never while the library holds
// a lock: it may call any function, freeStream of its own stream included. Inside a Meta,
// OggChange, WmaChange or WmaMeta callback, reading that tag of the stream gives the text that
// fired it, even when a newer one has arrived meanwhile: every change is seen once, in order.
using SyncProc = std::function<void(SyncHandle sync, StreamHandle stream, std::uint32_t data)>;

} // namespace kalvena::audio
