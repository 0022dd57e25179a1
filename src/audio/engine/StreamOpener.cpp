/*
 * Opens an address recursively. openAt fetches and classifies one answer. A playlist goes to
 * openPlaylist or openHls, which try entries through openAt or openWithFfmpeg, and the first audio
 * that gets ready is adopted. Each address gets timeoutMs_, cut short by end_, the limit for the
 * whole open set in open(). openLists_ works as a stack of the lists being read, so a loop back to
 * one of them fails at once. refused_ and retryable_ gather, over every address tried, whether
 * trying again could help.
 */
#include "audio/engine/StreamOpener.h"

#include "audio/AudioLimits.h"
#include "audio/playlist/HlsVariants.h"
#include "audio/playlist/PlaylistParser.h"
#include "audio/playlist/PlaylistText.h"

#include <algorithm>

namespace kalvena::audio {

namespace {

constexpr auto kMinTotalTime = std::chrono::seconds(60);
constexpr int kTimeoutsInTotalTime = 3;

// The reasons the entries of one list failed for: the one they share names the cause.
// A list cut at kMaxListEntriesTried says so, whatever its first entries failed for.
class ListFailure {
public:
    void add(AudioError error) {
        // The first error recorded sets the cause, and any later different one marks the causes as
        // mixed.
        if (count_++ == 0)
            first_ = error;
        else if (error != first_)
            mixed_ = true;
    }
    void cut() { cut_ = true; }
    AudioError cause() const {
        if (cut_)
            return AudioError::ListCut;
        // E.g. Timeout, Timeout gives Timeout; Timeout then Address gives Playlist; nothing
        // recorded gives Playlist.
        return count_ == 0 || mixed_ ? AudioError::Playlist : first_;
    }

private:
    int count_ = 0;
    AudioError first_ = AudioError::Playlist;
    bool mixed_ = false;
    bool cut_ = false;
};

bool ends(AudioError error) {
    // Ok means an entry plays and Aborted means the stream closed, so either one stops the walk
    // through a list.
    return error == AudioError::Ok || error == AudioError::Aborted;
}

} // namespace

std::chrono::milliseconds StreamOpener::totalTime(int netTimeoutMs) {
    // E.g. a 5000 ms time-out gives max(60 s, 15 s) = 60 s, and 30000 ms gives 90 s.
    return std::max<std::chrono::milliseconds>(
        kMinTotalTime, std::chrono::milliseconds(netTimeoutMs) * kTimeoutsInTotalTime);
}

StreamOpener::StreamOpener(Stream& stream)
    : stream_(stream), timeoutMs_(stream.config().netTimeoutMs) {
}

AudioError StreamOpener::open(const std::string& url) {
    // Every open, a reconnection included, gets a fresh total deadline and an empty list stack.
    end_ = Clock::now() + totalTime(timeoutMs_);
    openLists_.clear();
    return openAt(url, 0);
}

StreamOpener::Clock::time_point StreamOpener::addressDeadline() const {
    // E.g. with 5 s per address and 3 s of the total left, this address gets 3 s.
    return std::min(Clock::now() + std::chrono::milliseconds(timeoutMs_), end_);
}

bool StreamOpener::isOpenList(const std::string& url) const {
    return std::find(openLists_.begin(), openLists_.end(), url) != openLists_.end();
}

AudioError StreamOpener::giveUp(const std::shared_ptr<Connection>& connection,
                                const Classification& why) {
    // A 4xx answer or an answer too large marks the open refused, and any other error marks it
    // retryable. refusedForGood needs the first with none of the second.
    if ((why.error == AudioError::HttpStatus && why.httpCode >= 400 && why.httpCode < 500) ||
        why.error == AudioError::ListTooLarge || why.error == AudioError::TooManyRequests ||
        why.error == AudioError::DataTooLarge)
        refused_ = true;
    else
        retryable_ = true;
    // Aborted now and joined later by joinDropped, never on this call.
    stream_.dropConnection(connection);
    return why.error;
}

AudioError StreamOpener::giveUp(const std::shared_ptr<Connection>& connection, AudioError why) {
    Classification c;
    c.error = why;
    return giveUp(connection, c);
}

AudioError StreamOpener::openAt(const std::string& url, int depth) {
    // Checked here rather than left to curl, which reports a bad scheme and an answer that
    // is not HTTP with the same code.
    if (!playlist_text::startsWithNoCase(url, "http://") &&
        !playlist_text::startsWithNoCase(url, "https://")) {
        retryable_ = true;
        return AudioError::Address;
    }
    if (isOpenList(url)) {
        retryable_ = true;
        return AudioError::Playlist;
    }
    const auto connection = stream_.newConnection();
    // Null once the stream is closed, reported as Aborted so every caller up the chain stops.
    if (!connection)
        return AudioError::Aborted;
    connection->startDownload(url);
    // One deadline covers both the classification and the decoder getting ready.
    const auto deadline = addressDeadline();
    const Classification c = connection->waitClassified(deadline);
    switch (c.kind) {
    // Pending means no verdict came by the deadline, and it is given up like a failure.
    case Classification::Kind::Pending:
    case Classification::Kind::Failed:
        return giveUp(connection, c);
    case Classification::Kind::Playlist: {
        stream_.dropConnection(connection);
        if (isOpenList(c.finalUrl)) { // redirected to a list being read
            retryable_ = true;
            return AudioError::Playlist;
        }
        // The address asked for and the one that answered are both pushed, so a list reached by
        // either counts as a loop. resize pops them whatever openPlaylist returns.
        const auto outer = openLists_.size();
        openLists_.push_back(url);
        openLists_.push_back(c.finalUrl);
        const AudioError error = openPlaylist(c, depth);
        openLists_.resize(outer);
        return error;
    }
    case Classification::Kind::Audio:
        break;
    }
    connection->startDecoder();
    const AudioError ready = connection->waitReady(deadline);
    if (ready != AudioError::Ok)
        return giveUp(connection, ready);
    stream_.adopt(connection);
    return AudioError::Ok;
}

AudioError StreamOpener::openPlaylist(const Classification& list, int depth) {
    // HLS is handled before the depth check, so an HLS list opens at any depth.
    if (list.playlist == PlaylistKind::Hls)
        return openHls(list);
    if (depth >= kMaxPlaylistDepth) {
        retryable_ = true;
        return AudioError::Playlist;
    }
    ListFailure failure;
    const auto entries = PlaylistParser::entries(list.playlist, list.text, list.finalUrl);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (outOfTime()) {
            retryable_ = true;
            failure.add(AudioError::Timeout); // the entries left were not tried
            break;
        }
        // Checked after the time, so i reaches kMaxListEntriesTried only when that many entries
        // were tried and more remain.
        if (i == kMaxListEntriesTried) {
            failure.cut();
            break;
        }
        // Lists read at depths 0, 1 and 2 pass, and one reached at depth 3 gives Playlist.
        const AudioError error = openAt(entries[i], depth + 1);
        if (ends(error))
            return error;
        failure.add(error);
        // Each attempt's threads end before the next begins: a list of entries that fail at
        // once would otherwise leave a pair of them behind per entry.
        stream_.joinDropped();
    }
    return failure.cause();
}

AudioError StreamOpener::openHls(const Classification& list) {
    std::vector<std::string> playlists = HlsVariants::audioPlaylists(list.text, list.finalUrl);
    if (playlists.empty())
        playlists.push_back(list.finalUrl); // a media playlist
    ListFailure failure;
    for (std::size_t i = 0; i < playlists.size(); ++i) {
        if (outOfTime()) {
            retryable_ = true;
            failure.add(AudioError::Timeout);
            break;
        }
        if (i == kMaxListEntriesTried) {
            failure.cut();
            break;
        }
        // Each media playlist goes straight to FFmpeg, without classification or a loop check.
        const AudioError error = openWithFfmpeg(playlists[i]);
        if (ends(error))
            return error;
        failure.add(error);
        stream_.joinDropped();
    }
    return failure.cause();
}

AudioError StreamOpener::openWithFfmpeg(const std::string& url) {
    const auto connection = stream_.newConnection();
    if (!connection)
        return AudioError::Aborted;
    const auto start = Clock::now();
    const auto deadline = addressDeadline();
    // FFmpeg gets the time left until the deadline, in milliseconds, as its own time-out.
    connection->startUrlDecoder(
        url, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - start));
    // FFmpeg's own time-out bounds the open; the margin covers its last read.
    const AudioError ready = connection->waitReady(deadline + std::chrono::seconds(1));
    if (ready != AudioError::Ok)
        return giveUp(connection, ready);
    stream_.adopt(connection);
    return AudioError::Ok;
}

} // namespace kalvena::audio
