#pragma once
// What a recording writes into: the MP3 encoder process, or any other consumer of 16-bit PCM.
//
// Lifecycle: start() once, on the thread that begins the recording (the writer thread for the
// next song of a recording split by song), and it must not block for long; then write() any
// number of times and finish() once, all on the recorder's writer thread, which may block in
// them (never an audio thread does).

#include "audio/AudioError.h"

#include <cstddef>
#include <cstdint>

namespace kalvena::audio {

struct PcmFormat {
    int rate = 44100;
    int channels = 2;
};

class Encoder {
public:
    virtual ~Encoder() = default;
    // Ok, or why the recording cannot begin.
    virtual AudioError start(const PcmFormat& format) = 0;
    // Interleaved samples, `channels` per frame. False once the encoder takes no more.
    virtual bool write(const std::int16_t* samples, std::size_t count) = 0;
    // Ends the input and waits until the output is complete: Ok when it is.
    virtual AudioError finish() = 0;
};

} // namespace kalvena::audio
