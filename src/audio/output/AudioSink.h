#pragma once
// Where mixed sound goes: one output device, or nothing.
//
// Lifecycle: open(), then the sink calls pull on a thread of its own, again and again, each
// time for a block of frames that pull must fill completely (silence where it has nothing);
// close() stops that, and once it returns neither pull nor lost is called again. A closed sink
// may be opened again (the engine does so when its device went away).
// Pull's answer says whether anything plays (Pull below). After Idle the sink may stop pulling
// (a sound server's stream is corked) until resume(); after Waiting it may hold back the
// silence it got and ask again a little later, so that a stream's first sound is not queued
// behind silence. A sink that does neither simply plays the silence.
// Lost: when the device or the sound server goes away, the sink stops pulling and calls lost
// once, on its own thread; the engine then closes and reopens it from a thread of its own.
// Units: interleaved 32-bit float samples, `channels` per frame, at `rate` frames per second,
// nominally -1.0 to 1.0.
// Threads: open() and close() from one thread at a time (the engine serialises them, and
// never calls them under a lock pull takes). resume(), discard() and latency() may come from
// any thread while the sink is open, but never under such a lock: they may wait for a pull
// that is under way. pull runs on the sink's thread and must not block for long.

#include "audio/AudioError.h"

#include <chrono>
#include <cstddef>
#include <functional>

namespace kalvena::audio {

struct SinkFormat {
    int rate = 44100;
    int channels = 2;
};

enum class Pull {
    Sound,   // at least one stream played from its sound
    Waiting, // streams are in the mix, but none had sound yet (all silence; nothing consumed)
    Idle,    // no stream is in the mix (all silence)
};

using PullFunction = std::function<Pull(float* out, std::size_t frames)>;
using LostFunction = std::function<void()>;

class AudioSink {
public:
    virtual ~AudioSink() = default;
    // Ok, or Device when there is no usable device. lost may be empty.
    virtual AudioError open(const SinkFormat& format, PullFunction pull, LostFunction lost) = 0;
    virtual void close() = 0;
    virtual const char* name() const = 0;

    // A stream joined the mix: a sink that stopped pulling after Idle starts again.
    virtual void resume() {}
    // The last stream left the mix (stopped or freed): sound queued for the device and not
    // heard yet is dropped, so that silence follows at once.
    virtual void discard() {}
    // How long a frame handed out by pull now takes until it is heard.
    virtual std::chrono::microseconds latency() const { return {}; }
    // The most sound one pull may ask for, once open: each stream keeps at least that much
    // decoded ahead, or a large request would find it short.
    virtual std::chrono::milliseconds longestPull() const { return {}; }
};

} // namespace kalvena::audio
