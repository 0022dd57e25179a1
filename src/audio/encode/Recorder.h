#pragma once
// Feeds one encoder with a stream's decoded sound, without ever making the stream wait: push()
// puts the sound into a bounded queue, and what does not fit is dropped and counted. A writer
// thread of the recorder's own hands the queue to the encoder; close() lets it write what is
// queued, finish the encoder's file and end. A recorder that splits by song is told where
// each song starts in the sound it was given; there its writer finishes the file and goes on
// into the next encoder, which it asks for then.
//
// A recorder may begin with a prelude: sound from before it joined the stream (the song heard
// now, decoded again from its start), which its writer encodes first, as fast as it can,
// while what the stream pushes meanwhile waits in the queue; so nothing is missing between
// the two and nothing comes twice. The prelude waits until the stream says where it joined.
//
// Threads: push() on a stream's decoder thread; close(), the waits and status() on any thread.
// The writer thread keeps the recorder alive until it is done and is never joined, so that an
// encoder that hangs cannot hang a caller: every wait for it is bounded. One mutex, a leaf.

#include "audio/AudioTypes.h"
#include "audio/encode/Encoder.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kalvena::audio {

class Recorder : public std::enable_shared_from_this<Recorder> {
public:
    // The encoder for the song whose tags are `tags`; null: the song goes on in the same file.
    // Called on the writer thread.
    using NextEncoder = std::function<std::unique_ptr<Encoder>(TagType tag, const std::string&)>;

    Recorder(std::unique_ptr<Encoder> encoder, PcmFormat format, std::size_t queueFrames,
             NextEncoder next = {});
    // Hands the prelude's sound to the encoder; false: stop, the encoder failed.
    using WriteFrames = std::function<bool(const float* frames, std::size_t count)>;
    // Writes the sound from before `joinedAt`, the place in the bytes of the stream's connection
    // `source` where the recorder began to get its sound. `stop` is set when it closes.
    using Prelude = std::function<void(const void* source, std::uint64_t joinedAt,
                                       const WriteFrames& write, const std::atomic<bool>& stop)>;

    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Before start().
    void setPrelude(Prelude prelude) { prelude_ = std::move(prelude); }
    // Starts the encoder on the calling thread, then the writer thread.
    AudioError start();
    // The stream pushes from here on: the prelude may run.
    void joinAt(const void* source, std::uint64_t byte);
    // Interleaved float frames in the recorder's format. Never blocks on the encoder.
    void push(const float* frames, std::size_t count);
    // A new song starts after what was pushed so far. Ignored unless the recorder splits.
    void songStarts(TagType tag, std::string tags);
    void close();
    // True once the encoder has finished (or was never started), false after the time-out.
    bool waitFinished(std::chrono::milliseconds timeout) const;
    EncoderStatus status() const;

private:
    struct Cut {
        std::size_t at = 0; // samples into the queue
        TagType tag = TagType::Meta;
        std::string tags;
    };
    void writerMain();
    // On the writer thread; false when the encoder failed (the result says why).
    bool write(const std::int16_t* samples, std::size_t count, AudioError& result);
    bool nextSong(const Cut& cut, AudioError& result);
    // On the writer thread: the prelude once the stream has said where it joined; false when
    // the encoder failed meanwhile.
    bool writePrelude(AudioError& result);

    const PcmFormat format_;
    const std::size_t queueSamples_;
    std::unique_ptr<Encoder> encoder_; // touched by start(), then by the writer thread only
    const NextEncoder next_;
    Prelude prelude_;
    std::atomic<bool> stopping_{false};
    std::optional<std::uint64_t> joinedAt_;
    const void* joinedSource_ = nullptr;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::int16_t> queue_;
    std::vector<Cut> cuts_;
    bool closed_ = false;
    bool done_ = false;
    std::uint64_t written_ = 0;
    std::uint64_t dropped_ = 0;
    AudioError result_ = AudioError::Ok;
};

} // namespace kalvena::audio
