#pragma once
// Opens an address for a stream, on createUrl and on every reconnection: connects, and when
// the answer is a playlist, tries its entries in order (nested lists up to three levels, at
// most kMaxAddresses addresses in all); HLS lists go to FFmpeg whole. Each address gets the
// configured time-out. On success the stream has adopted the connection that plays.
//
// Threads: runs on the caller and blocks it (createUrl's caller, or the stream's supervisor).
// Closing the stream aborts every wait.

#include "audio/AudioError.h"
#include "audio/engine/Stream.h"

#include <memory>
#include <string>

namespace kalvena::audio {

class StreamOpener {
public:
    static constexpr int kMaxPlaylistDepth = 3;
    static constexpr int kMaxAddresses = 16;

    explicit StreamOpener(Stream& stream);

    AudioError open(const std::string& url);
    // Every address tried was refused with a 4xx answer: trying again will not help.
    bool refusedForGood() const { return refused_ && !retryable_; }

private:
    AudioError openAt(const std::string& url, int depth);
    AudioError openPlaylist(const Classification& list, int depth);
    AudioError openWithFfmpeg(const std::string& url);
    AudioError giveUp(const std::shared_ptr<Connection>& connection, const Classification& why);
    AudioError giveUp(const std::shared_ptr<Connection>& connection, AudioError why);

    Stream& stream_;
    const int timeoutMs_;
    int addressesTried_ = 0;
    bool refused_ = false;
    bool retryable_ = false;
};

} // namespace kalvena::audio
