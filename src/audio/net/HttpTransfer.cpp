#include "audio/net/HttpTransfer.h"

#include "audio/net/LenientHttpTransfer.h"

namespace kalvena::audio {

namespace {
// Our own name: SHOUTcast servers send an HTML page to anything that looks like a browser.
constexpr const char* kUserAgent = "KalvenaAudio/2.4 (Linux)";
} // namespace

const char* HttpTransfer::userAgent() {
    return kUserAgent;
}

HttpTransfer::HttpTransfer(TransferSettings settings, TransferListener& listener)
    : settings_(std::move(settings)), listener_(listener) {
    ensureCurlGlobal();
    easy_.reset(curl_easy_init());
    multi_.reset(curl_multi_init());
    appendToList(headers_, "Icy-MetaData: 1");
    appendToList(aliases_, "ICY 200 OK");
    CURL* e = easy_.get();
    if (!e || !multi_)
        return;
    curl_easy_setopt(e, CURLOPT_URL, settings_.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(settings_.maxRedirects));
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers_.get());
    curl_easy_setopt(e, CURLOPT_HTTP200ALIASES, aliases_.get());
    curl_easy_setopt(e, CURLOPT_USERAGENT, kUserAgent);
    // Asks for the body as it is, and has curl undo any encoding a server applies anyway: a
    // compressed body never reaches the decoder, and what it inflates to meets the same bounds
    // as any body (the playlist limit, the network buffer).
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "identity");
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings_.timeoutMs));
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &HttpTransfer::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpTransfer::onWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
    if (!settings_.proxy.empty())
        curl_easy_setopt(e, CURLOPT_PROXY, settings_.proxy.c_str());
    curl_multi_add_handle(multi_.get(), e);
}

HttpTransfer::~HttpTransfer() {
    lenient_.reset();
    if (multi_ && easy_)
        curl_multi_remove_handle(multi_.get(), easy_.get());
}

std::size_t HttpTransfer::onHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto* t = static_cast<HttpTransfer*>(self);
    const std::string_view line(data, size * count);
    t->lastActivity_ = std::chrono::steady_clock::now();
    if (HttpStatusLine::parse(line)) {
        t->statusSeen_ = true;
        t->headerBytes_ = 0;
    }
    t->headerBytes_ += line.size();
    if (t->headerBytes_ > kMaxHeaderBytes) {
        t->headerTooLarge_ = true;
        return 0; // curl ends the transfer
    }
    t->listener_.onHeaderLine(line);
    return size * count;
}

std::size_t HttpTransfer::onWrite(char* data, std::size_t size, std::size_t count, void* self) {
    auto* t = static_cast<HttpTransfer*>(self);
    if (t->aborted_ || !t->listener_.onBody(data, size * count)) {
        t->listenerRefused_ = true;
        return 0; // curl ends the transfer with CURLE_WRITE_ERROR
    }
    // A listener that waited for buffer space was not the server being silent.
    t->lastActivity_ = std::chrono::steady_clock::now();
    t->bodyBegun_ = true;
    return size * count;
}

AudioError HttpTransfer::run() {
    if (!easy_ || !multi_)
        return AudioError::Memory;
    if (aborted_)
        return AudioError::Aborted;
    using Clock = std::chrono::steady_clock;
    lastActivity_ = Clock::now();
    const auto answerLimit = std::chrono::milliseconds(settings_.timeoutMs);
    const auto stallLimit = std::chrono::milliseconds(settings_.stallMs);
    int running = 1;
    while (running > 0) {
        if (curl_multi_perform(multi_.get(), &running) != CURLM_OK)
            return AudioError::Unknown;
        if (aborted_)
            return AudioError::Aborted;
        if (running == 0)
            break;
        if (Clock::now() - lastActivity_ > (bodyBegun_ ? stallLimit : answerLimit))
            return AudioError::Timeout;
        curl_multi_poll(multi_.get(), nullptr, 0, 200, nullptr);
    }
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_.get(), &queued)) {
        if (msg->msg == CURLMSG_DONE) {
            if (listenerRefused_ || aborted_)
                return AudioError::Aborted;
            // curl refuses a header line over 100 KB as out of memory, in no other words:
            // before the body, that is the server's fault, not the machine's.
            if (headerTooLarge_ || (msg->data.result == CURLE_OUT_OF_MEMORY && !bodyBegun_))
                return AudioError::Protocol;
            if (msg->data.result == CURLE_WEIRD_SERVER_REPLY && statusSeen_ && !bodyBegun_)
                return runLenient();
            return toAudioError(msg->data.result);
        }
    }
    return AudioError::Unknown;
}

AudioError HttpTransfer::runLenient() {
    // The address the refused answer came from: redirects before it were fine.
    const std::string url = effectiveUrl();
    lenient_ = std::make_unique<LenientHttpTransfer>(settings_, listener_, aborted_);
    return lenient_->run(url);
}

void HttpTransfer::abort() {
    aborted_ = true;
    if (multi_)
        curl_multi_wakeup(multi_.get());
}

long HttpTransfer::responseCode() const {
    if (lenient_)
        return lenient_->responseCode();
    long code = 0;
    curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &code);
    return code;
}

long long HttpTransfer::contentLength() const {
    if (lenient_)
        return lenient_->contentLength();
    curl_off_t length = -1;
    if (curl_easy_getinfo(easy_.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
        return -1;
    return length;
}

std::string HttpTransfer::effectiveUrl() const {
    char* url = nullptr;
    curl_easy_getinfo(easy_.get(), CURLINFO_EFFECTIVE_URL, &url);
    return url ? url : settings_.url;
}

} // namespace kalvena::audio
