#pragma once
// Opens an address for createUrl: connects, and when the answer is a playlist, tries its
// entries in order (nested lists up to three levels, at most kMaxAddresses addresses in all);
// HLS lists go to FFmpeg whole. Each address gets the configured time-out.
//
// Threads: runs on the caller of createUrl and blocks it. Every stream it is waiting on is
// registered with the engine first, so that freeing the engine aborts the wait.

#include "audio/AudioError.h"
#include "audio/engine/Stream.h"

#include <functional>
#include <memory>
#include <string>

namespace kalvena::audio {

class StreamOpener {
public:
    static constexpr int kMaxPlaylistDepth = 3;
    static constexpr int kMaxAddresses = 16;

    struct Hooks {
        std::function<std::shared_ptr<Stream>()> make;
        // False when the engine is being freed: the stream is then closed at once.
        std::function<bool(const std::shared_ptr<Stream>&)> track;
        std::function<void(const std::shared_ptr<Stream>&)> untrack;
        // Hands a stream that was given up to be closed and joined off this thread.
        std::function<void(std::shared_ptr<Stream>)> retire;
    };

    StreamOpener(int timeoutMs, Hooks hooks);

    std::shared_ptr<Stream> open(const std::string& url, AudioError& error);

private:
    std::shared_ptr<Stream> openAt(const std::string& url, int depth, AudioError& error);
    std::shared_ptr<Stream> openPlaylist(const Classification& list, int depth, AudioError& error);
    std::shared_ptr<Stream> openWithFfmpeg(const std::string& url, AudioError& error);
    std::shared_ptr<Stream> giveUp(std::shared_ptr<Stream> stream, AudioError reason,
                                   AudioError& error);

    const int timeoutMs_;
    Hooks hooks_;
    int addressesTried_ = 0;
};

} // namespace kalvena::audio
