#pragma once
// The second try for a server whose answer curl refuses outright because a header line has no
// colon (old stream servers send such lines). curl still makes the connection (proxy tunnel,
// TLS); the request and the answer are ours: an HTTP/1.0 GET, lines we cannot use skipped,
// redirects and chunked bodies refused as a protocol error.
//
// Threads: run() on the download thread, listener calls on it; it returns within a poll
// interval (200 ms) of `aborted` becoming true, within about a second while connecting.

#include "audio/AudioError.h"
#include "audio/net/CurlHandles.h"
#include "audio/net/HttpTransfer.h"

#include <atomic>
#include <string>

namespace kalvena::audio {

class LenientHttpTransfer {
public:
    static constexpr std::size_t kMaxHeaderBytes = HttpTransfer::kMaxHeaderBytes;

    LenientHttpTransfer(const TransferSettings& settings, TransferListener& listener,
                        const std::atomic<bool>& aborted);

    // Ok when the server ended the body normally.
    AudioError run(const std::string& url);
    long responseCode() const { return code_; }
    long long contentLength() const { return contentLength_; }

private:
    static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    AudioError connect(const std::string& url);
    AudioError sendRequest(const std::string& url);
    // Waits until the socket can be read or written; false when aborted or timed out.
    bool wait(bool forWriting, std::chrono::steady_clock::time_point deadline);
    AudioError takeHeaders(std::string& received);

    const TransferSettings& settings_;
    TransferListener& listener_;
    const std::atomic<bool>& aborted_;
    CurlEasy easy_;
    curl_socket_t socket_ = CURL_SOCKET_BAD;
    long code_ = 0;
    long long contentLength_ = -1;
};

} // namespace kalvena::audio
