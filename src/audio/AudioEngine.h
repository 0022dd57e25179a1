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
// - A stream that has opened does not end when its connection does: when the connection ends,
//   fails or stalls (no data for NetStall ms), the stream reconnects to the address it was
//   opened with, a playlist read again, waiting 1, 2, 4, 8, 15, 15, ... NetRetryUnit before
//   the attempts, as long as NetRetryTime allows; meanwhile it is Stalled, then plays on under
//   the same handle. Before each attempt the download callback gets the status text
//   "Ponowne łączenie…" (UTF-8), then the new answer's status line. A 4xx answer to every
//   address tried ends it at once; only then, or when the time is up, does the stream end. A
//   body of announced length received whole is a file, not a live stream: it just ends. A
//   live HLS stream with MPEG timestamps (transport stream segments, packed audio) goes on
//   after what it had played, or later, from the live edge: nothing is played twice.

#include "audio/AudioError.h"
#include "audio/AudioTypes.h"
#include "audio/encode/Encoder.h"
#include "audio/encode/Mp3Tags.h"
#include "audio/encode/Recorder.h"
#include "audio/output/AudioSink.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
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

    // device -1: the system's default output: the PulseAudio server (or PipeWire's) when one
    // answers, else SDL2's; 0: no sound (a null output that keeps real time). frequency: the
    // output rate in Hz; every stream is resampled to it. An output that goes away later is
    // reopened (see SyncType::Device). The output holds sound queued (PulseAudio: up to
    // 0.6 s; SDL2: 0.05 s); Stop and freeing the last playing stream drop it at once. Each
    // stream keeps at least what the output asks for at once decoded ahead (PulseAudio:
    // 0.4 s), whatever Buffer says.
    bool init(int device, int frequency);
    // Plays into the given sink instead (tests, other back ends).
    bool init(std::unique_ptr<AudioSink> sink, int frequency);
    // Frees every stream and closes the output. Pending createUrl calls fail with Aborted.
    bool free();
    bool isStarted() const;

    bool setConfig(ConfigOption option, int value);
    // -1 and Param for a text option or an unknown one.
    int config(ConfigOption option) const;
    // NetProxy and EncoderPath.
    bool setConfigText(ConfigOption option, const std::string& value);

    // Blocks until the stream is ready to play (its format known, its first audio decoded) or
    // has failed; each address tried gets NetTimeout, the whole call at most the larger of a
    // minute and three NetTimeouts. A playlist's entries are tried in order until one plays
    // (lists in lists up to three deep, a list naming a list being read is not followed); when
    // none plays, the error is the one all entries failed with (all refused with an error
    // status: HttpStatus; all of unsupported schemes: Address; ...), or Playlist for a list
    // without entries, with entries failing for different reasons, or nested too deeply. Of a
    // stream with several audio tracks one plays: an HLS master's variant of the highest
    // bandwidth (nothing of the others is fetched), else FFmpeg's best track.
    // Flags: StreamFlag values.
    StreamHandle createUrl(const std::string& url, std::uint32_t flags, DownloadProc download = {});
    bool freeStream(StreamHandle stream);

    // Starts (or resumes) output; playback begins once NetPrebuf percent of the network
    // buffer is filled. restart is accepted for compatibility: a live stream cannot rewind.
    bool play(StreamHandle stream, bool restart = false);
    bool stop(StreamHandle stream);
    // Stopped for an unknown handle (with the error Handle).
    ActiveState isActive(StreamHandle stream);
    // 0.0 to 1.0; changes glide over 20 ms so that they never click, and are heard once the
    // sound the output holds queued has played (see init).
    bool setVolume(StreamHandle stream, float volume);
    std::optional<float> volume(StreamHandle stream);

    std::uint64_t filePosition(StreamHandle stream, FilePosition mode);
    // Blocks until the network buffer changes (data arrives or is decoded, the connection
    // ends), or timeout passes. Returns the buffer's change counter: pass it back as seen to
    // wait for the next change; pass 0 to get the current one at once. 0 on error.
    std::uint64_t waitFilePositionChange(StreamHandle stream, std::uint64_t seen,
                                         std::chrono::milliseconds timeout);
    std::optional<std::string> tags(StreamHandle stream, TagType type);
    // The container, codec, bit rate and format of what the stream plays now.
    std::optional<StreamInfo> streamInfo(StreamHandle stream);

    // param is reserved and must be 0.
    SyncHandle setSync(StreamHandle stream, SyncType type, std::uint64_t param, SyncProc proc);
    bool removeSync(StreamHandle stream, SyncHandle sync);

    // 512 magnitudes of a Hann-windowed FFT of the 1024 samples the stream last handed to the
    // output (mono, before the volume): bin k is k * rate / 1024 Hz; a full-scale sine on a
    // bin shows 0.5 there, silence 0. False (and zeros) unless the stream is Playing or
    // Stalled. Cheap enough for every frame of a display; any thread.
    bool spectrum(StreamHandle stream, std::span<float, kSpectrumBins> out);

    // Records what the stream decodes (before the volume, across reconnections) into an MP3
    // file: runs the encoder of EncoderPath as `lame - <mp3Path>`, no shell involved, and
    // feeds it a WAV header and 16-bit PCM from a thread of its own; playback never waits for
    // it (sound it cannot take in time is dropped and counted). The file is created at once:
    // File when it cannot be, Encoder when there is no encoder to run. The encoder ends with
    // its stream: freeing the stream closes its input and lets it complete the file in the
    // background (free() waits for that). Flags: EncodeFlag values. Returns 0 on failure.
    // `tags` go into the file's ID3v2 tag. With `songFiles`, the recording is split by song: at
    // the sample where a song's tags change in the stream (an ICY title, a new Ogg link's
    // comments, HLS timed ID3, an ASF tag change), the file ends and the next one begins, with
    // the path and tags songFiles gives for the new tags (none: the song goes on in the same
    // file). songFiles runs on the recording's own thread.
    // From the song's start (RecordFrom::SongStart): the stream keeps the compressed bytes
    // that came lately (three minutes at its bit rate, at most 8 MB); the song heard now is
    // decoded again from its first packet and encoded first, faster than real time, and the
    // recording goes on with the stream's sound from the next packet, without a gap or an
    // overlap. `wholeSong` is set false when the song's start was not kept (it began before
    // the connection or longer ago than what is kept, or the stream is fetched by FFmpeg):
    // the recording then begins with the oldest sound kept.
    EncoderHandle encodeStart(StreamHandle stream, const std::string& mp3Path,
                              std::uint32_t flags = EncodeAutoFree, const Mp3Tags& tags = {},
                              SongFiles songFiles = {}, RecordFrom from = RecordFrom::Now,
                              bool* wholeSong = nullptr);
    // The same with any encoder (started on the calling thread), and for a split recording
    // the encoder of each next song.
    EncoderHandle encodeStart(StreamHandle stream, std::unique_ptr<Encoder> encoder,
                              std::uint32_t flags = EncodeAutoFree, Recorder::NextEncoder next = {},
                              RecordFrom from = RecordFrom::Now, bool* wholeSong = nullptr);
    // Ends every encoder of the stream: closes its input and waits until its file is complete,
    // at most 10 s (Timeout; it then completes in the background). NotAvailable when the
    // stream has no encoder; Encoder when one failed.
    bool encodeStop(StreamHandle stream);
    // Any encoder started by this engine, also after its stream was freed.
    std::optional<EncoderStatus> encodeStatus(EncoderHandle encoder);
    // Waits until that encoder has finished its file (its stream ended it, or encodeStop), at
    // most timeout; its status then, or nothing for an unknown handle.
    std::optional<EncoderStatus> encodeWait(EncoderHandle encoder,
                                            std::chrono::milliseconds timeout);

    // The output sink in use ("pulse", "sdl2", "null"); empty when not started.
    std::string outputName() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace kalvena::audio
