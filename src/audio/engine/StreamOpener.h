#pragma once
// Opens an address for a stream, on createUrl and on every reconnection: connects, and when
// the answer is a playlist, tries every entry in order until one plays (nested lists up to
// three levels; an entry naming a list that is being read is a loop and is not followed). An
// HLS master is not handed to FFmpeg whole: its best variant's media playlist is, then the
// next. Each address gets the configured time-out, and the whole open at most totalTime; of a
// list (or a master's variants) the first kMaxListEntriesTried entries are tried, one at a
// time: an attempt's threads are joined before the next starts.
// On success the stream has adopted the connection that plays.
//
// The error of a failed open names the cause: that of the address, or for a list, the one
// reason all its entries failed for; a list without entries, nested too deeply, or whose
// entries failed for different reasons gives Playlist, and one cut at the bound ListCut.
//
// Threads: runs on the caller and blocks it (createUrl's caller, or the stream's supervisor).
// Closing the stream aborts every wait.

#include "audio/AudioError.h"
#include "audio/engine/Stream.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace kalvena::audio {

class StreamOpener {
public:
    static constexpr int kMaxPlaylistDepth = 3;
    // How long one open may take in all: a list of entries that fail at once (refused, 404,
    // unknown name, unknown scheme: milliseconds each) is tried whole, however long it is,
    // while a list of servers that never answer, each taking a whole time-out, stops after a
    // minute rather than after entries times time-out (19 x 20 s, over six minutes of
    // "connecting"). A minute is about as long as a listener waits before giving up himself;
    // three time-outs give a longer configured time-out its due.
    static std::chrono::milliseconds totalTime(int netTimeoutMs);

    explicit StreamOpener(Stream& stream);

    AudioError open(const std::string& url);
    // Every address tried was refused with a 4xx answer or went beyond what the library reads
    // of a station: trying again will not help.
    bool refusedForGood() const { return refused_ && !retryable_; }

private:
    using Clock = std::chrono::steady_clock;

    AudioError openAt(const std::string& url, int depth);
    AudioError openPlaylist(const Classification& list, int depth);
    AudioError openHls(const Classification& list);
    AudioError openWithFfmpeg(const std::string& url);
    // An address's own time-out, cut short where the whole open's time ends.
    Clock::time_point addressDeadline() const;
    bool outOfTime() const { return Clock::now() >= end_; }
    bool isOpenList(const std::string& url) const;
    AudioError giveUp(const std::shared_ptr<Connection>& connection, const Classification& why);
    AudioError giveUp(const std::shared_ptr<Connection>& connection, AudioError why);

    Stream& stream_;
    const int timeoutMs_;
    Clock::time_point end_;
    // The lists being read, outermost first, by the address asked for and the one answering.
    std::vector<std::string> openLists_;
    bool refused_ = false;
    bool retryable_ = false;
};

} // namespace kalvena::audio
