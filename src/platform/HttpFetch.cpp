#include "platform/HttpFetch.h"

#include "audio/net/CurlHandles.h"

#include <QMetaObject>
#include <atomic>
#include <mutex>
#include <string_view>

namespace kalvena {

using audio::CurlEasy;
using audio::CurlList;
using audio::CurlMulti;

// Shared by the owner and the transfer's thread: the owner wakes the thread through it.
struct HttpFetch::Transfer {
    std::atomic<bool> aborted{false};
    std::mutex mutex;       // guards multi
    CURLM* multi = nullptr; // while the thread has it

    void wake() {
        std::lock_guard lock(mutex);
        if (multi)
            curl_multi_wakeup(multi);
    }
};

namespace {

struct Progress {
    Progress(const HttpFetch::Request& r, const std::atomic<bool>& a) : request(r), aborted(a) {}
    const HttpFetch::Request& request;
    const std::atomic<bool>& aborted;
    QByteArray body;
    qint64 headerBytes = 0;
    bool tooLarge = false;
    bool headerTooLarge = false;
};

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto* p = static_cast<Progress*>(self);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/"))
        p->headerBytes = 0; // the answer after a redirect
    p->headerBytes += qint64(line.size());
    if (p->headerBytes > HttpFetch::kMaxHeaderBytes) {
        p->headerTooLarge = true;
        return 0;
    }
    return size * count;
}

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto* p = static_cast<Progress*>(self);
    if (p->body.size() + qint64(size * count) > p->request.maxBytes) {
        p->tooLarge = true;
        return 0;
    }
    p->body.append(data, qsizetype(size * count));
    return size * count;
}

int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Progress*>(self)->aborted ? 1 : 0;
}

HttpFetch::Result failed(HttpFetch::Outcome outcome, const QString& detail, int status = 0) {
    HttpFetch::Result r;
    r.outcome = outcome;
    r.detail = detail;
    r.status = status;
    return r;
}

// Runs on the transfer's thread; the answer unless aborted.
HttpFetch::Result fetch(const HttpFetch::Request& request, CURLM* multi, CURL* e,
                        const std::atomic<bool>& aborted) {
    Progress progress(request, aborted);
    const QByteArray url = request.address.toEncoded();
    const QByteArray agent = request.userAgent.toUtf8();
    CurlList headers;
    for (const QByteArray& h : request.headers)
        audio::appendToList(headers, h.constData());
    const bool secure = request.address.scheme().compare(u"https", Qt::CaseInsensitive) == 0;
    curl_easy_setopt(e, CURLOPT_URL, url.constData());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // As a browser: never from a secure address to a plain one.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, long(request.maxRedirects));
    curl_easy_setopt(e, CURLOPT_USERAGENT, agent.constData());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, ""); // what curl can decode; bounded decoded
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(request.timeoutMs));
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.maxBytes));
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &progress);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &progress);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &progress);
    curl_multi_add_handle(multi, e);
    int running = 1;
    CURLcode code = CURLE_OK;
    while (running > 0 && !aborted) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        if (running > 0)
            curl_multi_poll(multi, nullptr, 0, 200, nullptr);
    }
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
        if (msg->msg == CURLMSG_DONE)
            code = msg->data.result;
    }
    long status = 0;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(multi, e);
    if (progress.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return failed(HttpFetch::Outcome::TooLarge,
                      QStringLiteral("more than %1 bytes").arg(request.maxBytes), int(status));
    // curl refuses a header line over 100 KB as out of memory, in no other words.
    if (progress.headerTooLarge || code == CURLE_OUT_OF_MEMORY)
        return failed(HttpFetch::Outcome::Broken, QStringLiteral("header too large"));
    if (code == CURLE_WEIRD_SERVER_REPLY)
        return failed(HttpFetch::Outcome::Broken, QString::fromUtf8(curl_easy_strerror(code)));
    if (code == CURLE_OPERATION_TIMEDOUT)
        return failed(HttpFetch::Outcome::Timeout, QStringLiteral("timed out"), int(status));
    if (code != CURLE_OK)
        return failed(HttpFetch::Outcome::Network, QString::fromUtf8(curl_easy_strerror(code)));
    if (status < 200 || status > 299)
        return failed(HttpFetch::Outcome::HttpError, QStringLiteral("HTTP status %1").arg(status),
                      int(status));
    HttpFetch::Result ok;
    ok.outcome = HttpFetch::Outcome::Ok;
    ok.status = int(status);
    ok.body = std::move(progress.body);
    return ok;
}

} // namespace

HttpFetch::HttpFetch(QObject* parent) : QObject(parent) {
}

HttpFetch::~HttpFetch() {
    abort();
}

void HttpFetch::start(const Request& request) {
    abort();
    audio::ensureCurlGlobal();
    auto transfer = std::make_shared<Transfer>();
    running_ = transfer;
    thread_ = std::thread([this, transfer, request] {
        CurlEasy easy(curl_easy_init());
        CurlMulti multi(curl_multi_init());
        Result result = failed(Outcome::Network, QStringLiteral("curl did not start"));
        if (easy && multi) {
            {
                std::lock_guard lock(transfer->mutex);
                transfer->multi = multi.get();
            }
            result = fetch(request, multi.get(), easy.get(), transfer->aborted);
            std::lock_guard lock(transfer->mutex);
            transfer->multi = nullptr;
        }
        if (transfer->aborted)
            return;
        // Delivered on the owner's thread; dropped if the owner went, or aborted meanwhile.
        QMetaObject::invokeMethod(
            this,
            [this, transfer, result] {
                if (running_ != transfer)
                    return;
                join();
                running_.reset();
                emit finished(result);
            },
            Qt::QueuedConnection);
    });
}

void HttpFetch::abort() {
    if (running_) {
        running_->aborted = true;
        running_->wake();
        running_.reset();
    }
    join();
}

void HttpFetch::join() {
    if (thread_.joinable())
        thread_.join();
}

} // namespace kalvena
