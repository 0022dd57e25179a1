#include "audio/net/LenientHttpTransfer.h"

#include "audio/net/HttpStatusLine.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <string_view>

namespace kalvena::audio {

namespace {
using Clock = std::chrono::steady_clock;

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

std::string part(CURLU* url, CURLUPart which) {
    char* text = nullptr;
    if (curl_url_get(url, which, &text, 0) != CURLUE_OK || !text)
        return {};
    std::string out(text);
    curl_free(text);
    return out;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

std::string_view headerValue(std::string_view line) {
    auto value = line.substr(line.find(':') + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back())))
        value.remove_suffix(1);
    return value;
}
} // namespace

LenientHttpTransfer::LenientHttpTransfer(const TransferSettings& settings,
                                         TransferListener& listener,
                                         const std::atomic<bool>& aborted)
    : settings_(settings), listener_(listener), aborted_(aborted) {
}

int LenientHttpTransfer::onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<LenientHttpTransfer*>(self)->aborted_ ? 1 : 0;
}

AudioError LenientHttpTransfer::connect(const std::string& url) {
    easy_.reset(curl_easy_init());
    CURL* e = easy_.get();
    if (!e)
        return AudioError::Memory;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings_.timeoutMs));
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &LenientHttpTransfer::onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, this);
    if (!settings_.proxy.empty()) {
        // Our own request line names no host, so a proxy must give us a tunnel.
        curl_easy_setopt(e, CURLOPT_PROXY, settings_.proxy.c_str());
        curl_easy_setopt(e, CURLOPT_HTTPPROXYTUNNEL, 1L);
    }
    const CURLcode result = curl_easy_perform(e);
    if (aborted_)
        return AudioError::Aborted;
    if (result != CURLE_OK)
        return toAudioError(result);
    if (curl_easy_getinfo(e, CURLINFO_ACTIVESOCKET, &socket_) != CURLE_OK ||
        socket_ == CURL_SOCKET_BAD)
        return AudioError::Connect;
    return AudioError::Ok;
}

bool LenientHttpTransfer::wait(bool forWriting, Clock::time_point deadline) {
    for (;;) {
        if (aborted_ || Clock::now() > deadline)
            return false;
        pollfd fd{socket_, static_cast<short>(forWriting ? POLLOUT : POLLIN), 0};
        const int ready = ::poll(&fd, 1, 200);
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

AudioError LenientHttpTransfer::sendRequest(const std::string& url) {
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return AudioError::Address;
    std::string target = part(parsed.get(), CURLUPART_PATH);
    if (target.empty())
        target.push_back('/');
    if (const std::string query = part(parsed.get(), CURLUPART_QUERY); !query.empty())
        target += "?" + query;
    std::string host = part(parsed.get(), CURLUPART_HOST);
    if (const std::string port = part(parsed.get(), CURLUPART_PORT); !port.empty())
        host += ":" + port;
    const std::string request = "GET " + target + " HTTP/1.0\r\nHost: " + host +
                                "\r\nUser-Agent: " + HttpTransfer::userAgent() +
                                "\r\nAccept: */*\r\nIcy-MetaData: 1\r\nConnection: close\r\n\r\n";
    const auto deadline = Clock::now() + std::chrono::milliseconds(settings_.timeoutMs);
    std::size_t sent = 0;
    while (sent < request.size()) {
        std::size_t n = 0;
        const CURLcode result =
            curl_easy_send(easy_.get(), request.data() + sent, request.size() - sent, &n);
        if (result == CURLE_AGAIN) {
            if (!wait(true, deadline))
                return aborted_ ? AudioError::Aborted : AudioError::Timeout;
            continue;
        }
        if (result != CURLE_OK)
            return AudioError::Protocol;
        sent += n;
    }
    return AudioError::Ok;
}

AudioError LenientHttpTransfer::takeHeaders(std::string& received) {
    // `received` holds the whole header block and what followed it.
    auto end = received.find("\r\n\r\n");
    std::size_t skip = 4;
    if (const auto bare = received.find("\n\n"); bare != std::string::npos && bare < end) {
        end = bare;
        skip = 2;
    }
    if (end > kMaxHeaderBytes)
        return AudioError::Protocol;
    std::string_view block(received.data(), end);
    bool first = true;
    while (!block.empty()) {
        const auto eol = block.find('\n');
        std::string_view line = block.substr(0, eol);
        block = eol == std::string_view::npos ? std::string_view() : block.substr(eol + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (first) {
            const auto status = HttpStatusLine::parse(line);
            if (!status)
                return AudioError::Protocol;
            code_ = status->code;
            first = false;
        } else if (line.find(':') == std::string_view::npos) {
            continue; // the line curl would not take
        } else if (startsWithNoCase(line, "content-length:")) {
            contentLength_ = std::strtoll(std::string(headerValue(line)).c_str(), nullptr, 10);
        } else if (startsWithNoCase(line, "transfer-encoding:") ||
                   (startsWithNoCase(line, "location:") && code_ >= 300 && code_ < 400)) {
            return AudioError::Protocol;
        }
        listener_.onHeaderLine(line);
    }
    listener_.onHeaderLine("");
    received.erase(0, end + skip);
    return AudioError::Ok;
}

AudioError LenientHttpTransfer::run(const std::string& url) {
    if (const AudioError error = connect(url); error != AudioError::Ok)
        return error;
    if (const AudioError error = sendRequest(url); error != AudioError::Ok)
        return error;
    std::string received;
    bool inBody = false;
    auto deadline = Clock::now() + std::chrono::milliseconds(settings_.timeoutMs);
    char chunk[16 * 1024];
    for (;;) {
        std::size_t n = 0;
        const CURLcode result = curl_easy_recv(easy_.get(), chunk, sizeof chunk, &n);
        if (result == CURLE_AGAIN) {
            if (!wait(false, deadline))
                return aborted_ ? AudioError::Aborted : AudioError::Timeout;
            continue;
        }
        if (result != CURLE_OK)
            return AudioError::Protocol;
        if (n == 0) // the server closed the connection
            return inBody ? AudioError::Ok : AudioError::Protocol;
        deadline = Clock::now() + std::chrono::milliseconds(settings_.stallMs);
        if (inBody) {
            if (!listener_.onBody(chunk, n))
                return AudioError::Aborted;
            continue;
        }
        received.append(chunk, n);
        if (received.find("\r\n\r\n") == std::string::npos &&
            received.find("\n\n") == std::string::npos) {
            if (received.size() > kMaxHeaderBytes)
                return AudioError::Protocol;
            continue;
        }
        if (const AudioError error = takeHeaders(received); error != AudioError::Ok)
            return error;
        inBody = true;
        if (!received.empty() && !listener_.onBody(received.data(), received.size()))
            return AudioError::Aborted;
        received.clear();
    }
}

} // namespace kalvena::audio
