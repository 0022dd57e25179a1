#pragma once
// What a stream's download thread does with the answer: keeps its headers, takes ICY metadata
// out of the body, tells a playlist from audio by the first bytes, collects a playlist's text,
// and stores audio bytes in the network buffer.
//
// Threads: every call comes from the download thread (HttpTransfer's listener calls, then
// finished()); the events go out on it too. It owns no lock; the buffer it writes has its own.

#include "audio/AudioError.h"
#include "audio/AudioLimits.h"
#include "audio/buffer/DownloadBuffer.h"
#include "audio/icy/IcyDeinterleaver.h"
#include "audio/net/HttpResponseHeaders.h"
#include "audio/net/HttpTransfer.h"
#include "audio/playlist/PlaylistKind.h"

#include <memory>
#include <string>

namespace kalvena::audio {

struct Classification {
    enum class Kind { Pending, Audio, Playlist, Failed };
    Kind kind = Kind::Pending;
    AudioError error = AudioError::Ok;
    PlaylistKind playlist = PlaylistKind::None;
    std::string text;     // the playlist's body
    std::string finalUrl; // where the answer came from, after redirects
    long httpCode = 0;    // the status of an error answer (HttpStatus)
};

class StreamInputEvents {
public:
    virtual ~StreamInputEvents() = default;
    virtual void onStatusLine(const std::string& line) = 0;
    virtual void onHeaders(const HttpResponseHeaders& headers) = 0;
    virtual void onClassified(Classification classification) = 0;
    virtual void onAudioBytes(const char* data, std::size_t size) = 0;
    // audioByte: how many audio bytes of the body came before the text.
    virtual void onMetadata(const std::string& text, std::uint64_t audioByte) = 0;
};

class StreamInput final : public TransferListener {
public:
    StreamInput(DownloadBuffer& buffer, bool followPlaylists, StreamInputEvents& events);

    void setTransfer(HttpTransfer* transfer) { transfer_ = transfer; }
    void onHeaderLine(std::string_view line) override;
    bool onBody(const char* data, std::size_t size) override;
    // The transfer has ended with result; decides what is still undecided.
    void finished(AudioError result);

private:
    enum class State { Headers, Sniffing, Audio, Playlist, Done };

    bool acceptAnswer();
    void decide(bool complete);
    void fail(AudioError error, long httpCode = 0);

    DownloadBuffer& buffer_;
    const bool followPlaylists_;
    StreamInputEvents& events_;
    HttpTransfer* transfer_ = nullptr;
    HttpResponseHeaders headers_;
    std::unique_ptr<IcyDeinterleaver> icy_;
    State state_ = State::Headers;
    std::string pending_; // sniffed bytes, or the playlist's text
    std::string audio_;
    std::vector<IcyText> metadata_;
};

} // namespace kalvena::audio
