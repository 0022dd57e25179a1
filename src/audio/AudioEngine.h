#pragma once
// Kalvena's audio library: plays internet radio streams (HTTP, HTTPS, ICY; MP3, AAC, Ogg
// Vorbis and Opus, FLAC, WMA in ASF, HLS; playlists) on the default output device.
//
// Contract:
// - Every call may come from any thread. Calls that can fail return false, 0, kPositionError
//   or nothing, and set the calling thread's last error (errorCode()); successful calls set
//   AudioError::Ok. The numbers are listed in AudioError.h.
// - A stream is a handle; 0 is none. Handles are never reused while the engine lives.
// - Callbacks run on the library's threads, never on the caller's and never under a lock of
//   the library: the download callback on the stream's download thread, syncs on the one
//   sync thread. After freeStream returns, no new callback of that stream starts; one already
//   running on another thread is waited for up to half a second.
// - freeStream returns within a second whatever the connection is doing; the stream's threads
//   are joined by the library in the background.
// - Tag lists are zero-terminated texts one after another, ended by an empty one; single
//   texts are one zero-terminated text. Calls return copies, valid as long as the caller
//   keeps them.
// - Memory is bounded per stream: the network buffer (NetBuffer ms at the stream's bit rate)
//   and the playback buffer (Buffer ms of decoded sound), however long a stream plays.

#include "audio/AudioError.h"
#include "audio/AudioTypes.h"
#include "audio/output/AudioSink.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kalvena::audio {

class AudioEngine {
public:
    AudioEngine();
    ~AudioEngine(); // frees the engine if started
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // 0xMMmmRRbb: major, minor, revision, build. Callers check the upper 16 bits.
    static std::uint32_t version();
    // The last error of the calling thread.
    static AudioError errorCode();

    // device -1: the system's default output (SDL2); 0: no sound (a null output that keeps
    // real time). frequency: the output rate in Hz; every stream is resampled to it.
    bool init(int device, int frequency);
    // Plays into the given sink instead (tests, other back ends).
    bool init(std::unique_ptr<AudioSink> sink, int frequency);
    // Frees every stream and closes the output. Pending createUrl calls fail with Aborted.
    bool free();
    bool isStarted() const;

    bool setConfig(ConfigOption option, int value);
    // -1 and Param for NetProxy or an unknown option.
    int config(ConfigOption option) const;
    // NetProxy only.
    bool setConfigText(ConfigOption option, const std::string& value);

    // Blocks until the stream is ready to play (its format known, its first audio decoded) or
    // has failed; each address tried gets NetTimeout. Flags: StreamFlag values.
    StreamHandle createUrl(const std::string& url, std::uint32_t flags, DownloadProc download = {});
    bool freeStream(StreamHandle stream);

    // Starts (or resumes) output; playback begins once NetPrebuf percent of the network
    // buffer is filled. restart is accepted for compatibility: a live stream cannot rewind.
    bool play(StreamHandle stream, bool restart = false);
    bool stop(StreamHandle stream);
    // Stopped for an unknown handle (with the error Handle).
    ActiveState isActive(StreamHandle stream);
    // 0.0 to 1.0; changes glide over 20 ms so that they never click.
    bool setVolume(StreamHandle stream, float volume);
    std::optional<float> volume(StreamHandle stream);

    std::uint64_t filePosition(StreamHandle stream, FilePosition mode);
    // Blocks until the network buffer changes (data arrives or is decoded, the connection
    // ends), or timeout passes. Returns the buffer's change counter: pass it back as seen to
    // wait for the next change; pass 0 to get the current one at once. 0 on error.
    std::uint64_t waitFilePositionChange(StreamHandle stream, std::uint64_t seen,
                                         std::chrono::milliseconds timeout);
    std::optional<std::string> tags(StreamHandle stream, TagType type);

    // param is reserved and must be 0.
    SyncHandle setSync(StreamHandle stream, SyncType type, std::uint64_t param, SyncProc proc);
    bool removeSync(StreamHandle stream, SyncHandle sync);

    // The output sink in use ("sdl2", "null"); empty when not started.
    std::string outputName() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace kalvena::audio
