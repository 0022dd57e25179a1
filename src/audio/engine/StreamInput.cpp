/*
 * Drives one download's answer through a state machine. Headers lasts until the first body bytes.
 * Sniffing holds the audio until enough has arrived to tell a playlist from audio. Then Playlist
 * collects the text, or Audio passes bytes to the buffer, and Done refuses everything after. Each
 * body chunk goes through the ICY deinterleaver first, so metadata is reported in every state and
 * only the audio part is sniffed or stored. finished() settles whatever state the transfer ended
 * in.
 */
#include "audio/engine/StreamInput.h"

#include "audio/playlist/PlaylistDetector.h"

#include <cstdlib>

namespace kalvena::audio {

StreamInput::StreamInput(DownloadBuffer& buffer, bool followPlaylists, StreamInputEvents& events)
    : buffer_(buffer), followPlaylists_(followPlaylists), events_(events) {
}

void StreamInput::onHeaderLine(std::string_view line) {
    if (headers_.addLine(line))
        events_.onStatusLine(headers_.lines().front());
}

bool StreamInput::acceptAnswer() {
    // The transfer's code is the fallback, and a parsed status of 400 or more overrides it. E.g. a
    // status line of 404 fails with HttpStatus 404 whatever the transfer reports.
    long code = transfer_ ? transfer_->responseCode() : 0;
    if (headers_.status() && headers_.status()->code >= 400)
        code = headers_.status()->code;
    if (code >= 400) {
        fail(AudioError::HttpStatus, code);
        return false;
    }
    events_.onHeaders(headers_);
    std::size_t interval = 0;
    // A value outside 1..1048576, or text strtol reads as 0, leaves the interval at 0. E.g. "8192"
    // gives 8192.
    if (const auto metaint = headers_.value("icy-metaint")) {
        const long value = std::strtol(metaint->c_str(), nullptr, 10);
        if (value > 0 && value <= 1024 * 1024)
            interval = static_cast<std::size_t>(value);
    }
    icy_ = std::make_unique<IcyDeinterleaver>(interval);
    state_ = State::Sniffing;
    return true;
}

bool StreamInput::onBody(const char* data, std::size_t size) {
    // The first body chunk ends the header phase, and a rejected answer stops the transfer by
    // returning false.
    if (state_ == State::Headers && !acceptAnswer())
        return false;
    if (state_ == State::Done)
        return false;
    audio_.clear();
    metadata_.clear();
    icy_->feed(std::string_view(data, size), audio_, metadata_);
    for (const auto& text : metadata_)
        events_.onMetadata(text.text, text.audioBytesBefore);
    switch (state_) {
    case State::Sniffing:
        // decide may move on to Audio, Playlist or Done, and only Done stops the transfer.
        pending_ += audio_;
        if (pending_.size() >= PlaylistDetector::kSniffBytes)
            decide(false);
        return state_ != State::Done;
    case State::Playlist:
        pending_ += audio_;
        if (pending_.size() > kMaxPlaylistBytes) {
            fail(AudioError::ListTooLarge);
            return false;
        }
        return true;
    case State::Audio:
        if (audio_.empty())
            return true;
        events_.onAudioBytes(audio_.data(), audio_.size());
        return buffer_.write(audio_.data(), audio_.size());
    default:
        return false;
    }
}

void StreamInput::decide(bool complete) {
    const PlaylistKind kind =
        followPlaylists_
            ? PlaylistDetector::detect(headers_.value("content-type").value_or(""), pending_)
            : PlaylistKind::None;
    if (kind != PlaylistKind::None) {
        state_ = State::Playlist;
        // At the transfer's end the text is classified at once, through finished(Ok), which now
        // finds state Playlist.
        if (complete)
            finished(AudioError::Ok);
        return;
    }
    if (PlaylistDetector::isWebPage(headers_.value("content-type").value_or(""), pending_)) {
        fail(AudioError::NotAudio);
        return;
    }
    state_ = State::Audio;
    Classification c;
    c.kind = Classification::Kind::Audio;
    c.finalUrl = transfer_ ? transfer_->effectiveUrl() : std::string();
    events_.onClassified(std::move(c));
    // The sniffed bytes are the start of the audio, so they are reported and stored before any
    // later chunk.
    if (!pending_.empty()) {
        events_.onAudioBytes(pending_.data(), pending_.size());
        if (!buffer_.write(pending_.data(), pending_.size()))
            state_ = State::Done;
    }
    pending_.clear();
    pending_.shrink_to_fit();
}

void StreamInput::fail(AudioError error, long httpCode) {
    state_ = State::Done;
    Classification c;
    c.kind = Classification::Kind::Failed;
    c.error = error;
    c.httpCode = httpCode;
    events_.onClassified(std::move(c));
}

void StreamInput::finished(AudioError result) {
    switch (state_) {
    case State::Headers:
        // An answer with an empty body: an error status keeps its own number.
        if (result == AudioError::Ok && headers_.status()) {
            // Success moves to Sniffing, so the recursive call finds nothing pending and fails
            // with NotAudio. An error status fails with its own code instead.
            if (acceptAnswer())
                finished(result);
        } else {
            fail(result == AudioError::Ok ? AudioError::Protocol : result);
        }
        break;
    case State::Sniffing:
        // A body without audio bytes: a clean end is NotAudio, and a failure keeps its error.
        if (pending_.empty()) {
            fail(result == AudioError::Ok ? AudioError::NotAudio : result);
            break;
        }
        decide(true);
        if (state_ == State::Audio)
            buffer_.finish();
        break;
    case State::Playlist: {
        // Only an abort discards the collected text, and any other ending still yields a playlist.
        if (result == AudioError::Aborted) {
            fail(result);
            break;
        }
        // A list cut short by the server is still tried: its first entries are whole.
        state_ = State::Done;
        Classification c;
        c.kind = Classification::Kind::Playlist;
        c.playlist = PlaylistDetector::refine(
            PlaylistDetector::detect(headers_.value("content-type").value_or(""), pending_),
            pending_);
        c.text = std::move(pending_);
        c.finalUrl = transfer_ ? transfer_->effectiveUrl() : std::string();
        events_.onClassified(std::move(c));
        break;
    }
    case State::Audio:
        state_ = State::Done;
        buffer_.finish();
        break;
    case State::Done:
        // The buffer's reader sees an end even after a failure or a refused write.
        buffer_.finish();
        break;
    }
}

} // namespace kalvena::audio
