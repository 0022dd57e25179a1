#pragma once
// Tag changes held back until their sound is heard. A station sends a new title with its song's
// first bytes, seconds before the player, which reads ahead, plays them. A change is placed at
// the decoded frame it belongs to; when the output takes that frame, the change gets the place
// it has among the frames the output was handed; it is heard once the output has played up to
// there, which the output's latency (the frames it holds unheard) tells.
//
// Threads: place() from the decoder thread; handOut() and requeue() from the output thread
// under the mixer's lock; heard() and the rest from the sync thread. One mutex, a leaf.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kalvena::audio {

class TagTimeline {
public:
    enum class Kind { Meta, Ogg, Asf };
    struct Change {
        Kind kind = Kind::Meta;
        std::string value;
        // Where the song it names begins in the bytes of the connection it came on.
        const void* source = nullptr;
        std::uint64_t byte = 0;
    };
    // Changes at one place: only the last is ever heard. Beyond this many waiting (a flood),
    // the newest takes the last one's place.
    static constexpr std::size_t kMaxWaiting = 256;

    // The change belongs at `frame`: the number of frames decoded before it.
    void place(std::uint64_t frame, Change change);
    // The output took the decoded frames from `firstFrame` on, `count` of them, as its own
    // frames from `outputFrame` on. True when a change was among them.
    bool handOut(std::uint64_t firstFrame, std::size_t count, std::uint64_t outputFrame);
    // The changes heard once the output, handed `outputFrames` frames in all, holds `unheard`
    // of them still: oldest first, taken out.
    std::vector<Change> heard(std::uint64_t outputFrames, std::uint64_t unheard);
    // Frames still to be played until the next change handed out is heard; none when none is.
    std::optional<std::uint64_t> framesToNext(std::uint64_t outputFrames,
                                              std::uint64_t unheard) const;
    // The output dropped what it held unheard: the changes handed out wait again, for the
    // decoded frame `nextFrame` it takes next.
    void requeue(std::uint64_t nextFrame);

private:
    struct Placed {
        std::uint64_t frame = 0; // decoded frame, then, once handed out, output frame
        Change change;
    };

    mutable std::mutex mutex_;
    std::deque<Placed> waiting_;   // by decoded frame
    std::deque<Placed> handedOut_; // by output frame
};

} // namespace kalvena::audio
