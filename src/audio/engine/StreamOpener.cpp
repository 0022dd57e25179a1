#include "audio/engine/StreamOpener.h"

#include "audio/playlist/PlaylistParser.h"
#include "audio/playlist/PlaylistText.h"

namespace kalvena::audio {

StreamOpener::StreamOpener(int timeoutMs, Hooks hooks)
    : timeoutMs_(timeoutMs), hooks_(std::move(hooks)) {
}

std::shared_ptr<Stream> StreamOpener::open(const std::string& url, AudioError& error) {
    return openAt(url, 0, error);
}

std::shared_ptr<Stream> StreamOpener::giveUp(std::shared_ptr<Stream> stream, AudioError reason,
                                             AudioError& error) {
    hooks_.untrack(stream);
    stream->close();
    hooks_.retire(std::move(stream));
    error = reason;
    return nullptr;
}

std::shared_ptr<Stream> StreamOpener::openAt(const std::string& url, int depth, AudioError& error) {
    if (++addressesTried_ > kMaxAddresses) {
        error = AudioError::Playlist;
        return nullptr;
    }
    // Checked here rather than left to curl, which reports a bad scheme and an answer that
    // is not HTTP with the same code.
    if (!playlist_text::startsWithNoCase(url, "http://") &&
        !playlist_text::startsWithNoCase(url, "https://")) {
        error = AudioError::Address;
        return nullptr;
    }
    auto stream = hooks_.make();
    stream->startDownload(url);
    if (!hooks_.track(stream))
        return giveUp(stream, AudioError::Aborted, error);
    const auto deadline = Stream::Deadline::clock::now() + std::chrono::milliseconds(timeoutMs_);
    const Classification c = stream->waitClassified(deadline);
    switch (c.kind) {
    case Classification::Kind::Pending:
    case Classification::Kind::Failed:
        return giveUp(stream, c.error, error);
    case Classification::Kind::Playlist:
        giveUp(stream, AudioError::Ok, error);
        return openPlaylist(c, depth, error);
    case Classification::Kind::Audio:
        break;
    }
    stream->startDecoder();
    const AudioError ready = stream->waitReady(deadline);
    if (ready != AudioError::Ok)
        return giveUp(stream, ready, error);
    hooks_.untrack(stream);
    error = AudioError::Ok;
    return stream;
}

std::shared_ptr<Stream> StreamOpener::openPlaylist(const Classification& list, int depth,
                                                   AudioError& error) {
    if (list.playlist == PlaylistKind::Hls)
        return openWithFfmpeg(list.finalUrl, error);
    if (depth >= kMaxPlaylistDepth) {
        error = AudioError::Playlist;
        return nullptr;
    }
    for (const auto& entry : PlaylistParser::entries(list.playlist, list.text, list.finalUrl)) {
        AudioError entryError = AudioError::Ok;
        if (auto stream = openAt(entry, depth + 1, entryError)) {
            error = AudioError::Ok;
            return stream;
        }
        if (entryError == AudioError::Aborted) {
            error = entryError;
            return nullptr;
        }
    }
    error = AudioError::Playlist;
    return nullptr;
}

std::shared_ptr<Stream> StreamOpener::openWithFfmpeg(const std::string& url, AudioError& error) {
    auto stream = hooks_.make();
    if (!hooks_.track(stream))
        return giveUp(stream, AudioError::Aborted, error);
    stream->startUrlDecoder(url);
    // FFmpeg's own time-out bounds the open; the margin covers its last read.
    const auto deadline =
        Stream::Deadline::clock::now() + std::chrono::milliseconds(timeoutMs_ + 1000);
    const AudioError ready = stream->waitReady(deadline);
    if (ready != AudioError::Ok)
        return giveUp(stream, ready, error);
    hooks_.untrack(stream);
    error = AudioError::Ok;
    return stream;
}

} // namespace kalvena::audio
