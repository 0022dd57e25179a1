#pragma once
// Where mixed sound goes: one output device, or nothing.
//
// Lifecycle: open() once, then the sink calls pull on a thread of its own, again and again,
// each time for a block of frames that pull must fill completely (silence where it has
// nothing); close() stops that, and once it returns pull is never called again. A sink is
// opened at most once.
// Units: interleaved 32-bit float samples, `channels` per frame, at `rate` frames per second,
// nominally -1.0 to 1.0.
// Threads: open() and close() from one thread at a time (the engine serialises them); pull
// runs on the sink's thread and must not block for long.

#include "audio/AudioError.h"

#include <cstddef>
#include <functional>

namespace kalvena::audio {

struct SinkFormat {
    int rate = 44100;
    int channels = 2;
};

using PullFunction = std::function<void(float* out, std::size_t frames)>;

class AudioSink {
public:
    virtual ~AudioSink() = default;
    // Ok, or Device when there is no usable device.
    virtual AudioError open(const SinkFormat& format, PullFunction pull) = 0;
    virtual void close() = 0;
    virtual const char* name() const = 0;
};

} // namespace kalvena::audio
