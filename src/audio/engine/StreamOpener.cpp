#include "audio/engine/StreamOpener.h"

#include "audio/playlist/PlaylistParser.h"
#include "audio/playlist/PlaylistText.h"

namespace kalvena::audio {

StreamOpener::StreamOpener(Stream& stream)
    : stream_(stream), timeoutMs_(stream.config().netTimeoutMs) {
}

AudioError StreamOpener::open(const std::string& url) {
    return openAt(url, 0);
}

AudioError StreamOpener::giveUp(const std::shared_ptr<Connection>& connection,
                                const Classification& why) {
    if (why.error == AudioError::HttpStatus && why.httpCode >= 400 && why.httpCode < 500)
        refused_ = true;
    else
        retryable_ = true;
    stream_.dropConnection(connection);
    return why.error;
}

AudioError StreamOpener::giveUp(const std::shared_ptr<Connection>& connection, AudioError why) {
    Classification c;
    c.error = why;
    return giveUp(connection, c);
}

AudioError StreamOpener::openAt(const std::string& url, int depth) {
    if (++addressesTried_ > kMaxAddresses)
        return AudioError::Playlist;
    // Checked here rather than left to curl, which reports a bad scheme and an answer that
    // is not HTTP with the same code.
    if (!playlist_text::startsWithNoCase(url, "http://") &&
        !playlist_text::startsWithNoCase(url, "https://")) {
        retryable_ = true;
        return AudioError::Address;
    }
    const auto connection = stream_.newConnection();
    if (!connection)
        return AudioError::Aborted;
    connection->startDownload(url);
    const auto deadline =
        Connection::Deadline::clock::now() + std::chrono::milliseconds(timeoutMs_);
    const Classification c = connection->waitClassified(deadline);
    switch (c.kind) {
    case Classification::Kind::Pending:
    case Classification::Kind::Failed:
        return giveUp(connection, c);
    case Classification::Kind::Playlist:
        stream_.dropConnection(connection);
        return openPlaylist(c, depth);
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
    if (list.playlist == PlaylistKind::Hls)
        return openWithFfmpeg(list.finalUrl);
    if (depth >= kMaxPlaylistDepth) {
        retryable_ = true;
        return AudioError::Playlist;
    }
    for (const auto& entry : PlaylistParser::entries(list.playlist, list.text, list.finalUrl)) {
        const AudioError error = openAt(entry, depth + 1);
        if (error == AudioError::Ok || error == AudioError::Aborted)
            return error;
    }
    return AudioError::Playlist;
}

AudioError StreamOpener::openWithFfmpeg(const std::string& url) {
    const auto connection = stream_.newConnection();
    if (!connection)
        return AudioError::Aborted;
    connection->startUrlDecoder(url);
    // FFmpeg's own time-out bounds the open; the margin covers its last read.
    const auto deadline =
        Connection::Deadline::clock::now() + std::chrono::milliseconds(timeoutMs_ + 1000);
    const AudioError ready = connection->waitReady(deadline);
    if (ready != AudioError::Ok)
        return giveUp(connection, ready);
    stream_.adopt(connection);
    return AudioError::Ok;
}

} // namespace kalvena::audio
