#pragma once
// One HTTP(S) request through libcurl, run to its end on the calling thread (a stream's
// download thread). Redirects are followed up to a bound, old "ICY 200 OK" answers are taken
// as HTTP/1.0, and every header line and body chunk goes to the listener as it arrives.
//
// Threads: run() on the download thread; the listener is called on it. abort() may come from
// any thread and makes run() return promptly (curl_multi_wakeup), also while connecting. A
// listener that blocks in onBody must itself return when the stream is aborted.

#include "audio/AudioError.h"
#include "audio/net/CurlHandles.h"
#include "audio/net/HttpStatusLine.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace kalvena::audio {

class LenientHttpTransfer;

class TransferListener {
public:
    virtual ~TransferListener() = default;
    // Every raw header line of every answer, the status line of each included.
    virtual void onHeaderLine(std::string_view line) = 0;
    // Body bytes of the last answer. Returning false ends the transfer (Aborted).
    virtual bool onBody(const char* data, std::size_t size) = 0;
};

struct TransferSettings {
    std::string url;
    std::string proxy;    // empty: only what the environment sets
    int timeoutMs = 5000; // connecting, and the server's silence until the body begins
    int stallMs = 10000;  // the server's silence once the body has begun
    int maxRedirects = 8;
};

class HttpTransfer {
public:
    // An answer's header block beyond this is a protocol error, not a memory one: no station
    // needs more, and a server that sends more is broken or hostile.
    static constexpr std::size_t kMaxHeaderBytes = 64 * 1024;

    HttpTransfer(TransferSettings settings, TransferListener& listener);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // Ok when the server ended the body normally. An answer curl refuses for a header line
    // without a colon is fetched again by LenientHttpTransfer.
    AudioError run();
    void abort();

    // Valid on the download thread, inside listener calls and after run().
    long responseCode() const;
    std::string effectiveUrl() const;
    // The body's announced length, -1 when the server did not say (a live stream).
    long long contentLength() const;

    static const char* userAgent();

private:
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self);
    AudioError runLenient();
    static std::size_t onWrite(char* data, std::size_t size, std::size_t count, void* self);

    TransferSettings settings_;
    TransferListener& listener_;
    CurlEasy easy_;
    CurlMulti multi_;
    CurlList headers_;
    CurlList aliases_;
    std::atomic<bool> aborted_{false};
    bool listenerRefused_ = false;
    bool bodyBegun_ = false;
    bool statusSeen_ = false; // of the answer now arriving
    bool headerTooLarge_ = false;
    std::size_t headerBytes_ = 0;
    std::unique_ptr<LenientHttpTransfer> lenient_; // the second try, once it has begun
    std::chrono::steady_clock::time_point lastActivity_;
};

} // namespace kalvena::audio
