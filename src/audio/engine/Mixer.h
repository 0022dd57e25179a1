#pragma once
// Mixes the playing streams into the output device's blocks.
//
// Threads: pull() on the output sink's thread; add/remove from any caller. One mutex, taken
// before any stream's leaf locks; the ended handler is called under it and must only post.

#include "audio/engine/Stream.h"
#include "audio/output/AudioSink.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace kalvena::audio {

class Mixer {
public:
    using EndedHandler = std::function<void(std::shared_ptr<Stream>)>;

    explicit Mixer(int channels, EndedHandler ended);

    // False when the stream has ended already.
    bool add(const std::shared_ptr<Stream>& stream);
    // True when the stream was in the mix and the mix is empty now.
    bool remove(const Stream* stream);
    void clear();
    Pull pull(float* out, std::size_t frames);
    // The streams in the mix now.
    std::vector<std::shared_ptr<Stream>> playing() const;

private:
    const int channels_;
    const EndedHandler ended_;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Stream>> playing_;
};

} // namespace kalvena::audio
