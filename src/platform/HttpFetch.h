#pragma once
// One GET through libcurl on a thread of its own, its whole answer kept in memory and bounded:
// in time (the whole answer, from the start), in size (announced or received, after any
// decoding), in its header (64 KB) and in redirects (never from https to http). Qt's own
// HTTP client reads a header a byte at a time and, while bytes keep coming, never reaches an
// abort: a directory mirror whose header never ended kept it reading at a core's full speed
// for minutes after the time-out, holding all it read. curl ends the transfer at once.
//
// Threads: start(), abort() and finished() on the owner's (main) thread; the transfer on its
// own, which abort() and the destructor wake and join: curl is woken, not waited for. A
// transfer ends in exactly one finished(), unless abort() comes first.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>
#include <thread>

namespace kalvena {

class HttpFetch : public QObject {
    Q_OBJECT
public:
    struct Request {
        QUrl address;
        QString userAgent;
        QList<QByteArray> headers; // "Name: value"
        int timeoutMs = 15000;
        qint64 maxBytes = 4 * 1024 * 1024;
        int maxRedirects = 5;
    };
    enum class Outcome {
        Ok,        // a 2xx answer, whole
        Network,   // no connection, refused, reset, a TLS failure
        Broken,    // not a well-formed HTTP answer: a header too long, garbage
        HttpError, // an answer with another status
        Timeout,   // the whole answer had not arrived by the time-out
        TooLarge,  // the answer is (or says it will be) larger than the limit
    };
    struct Result {
        Outcome outcome = Outcome::Network;
        QByteArray body; // the answer, when Ok
        int status = 0;  // the HTTP status, when one arrived
        QString detail;  // English, for logs
    };

    // A header longer than this is a broken answer.
    static constexpr qint64 kMaxHeaderBytes = 64 * 1024;

    explicit HttpFetch(QObject* parent = nullptr);
    ~HttpFetch() override;

    void start(const Request& request);
    void abort();
    bool isRunning() const { return running_ != nullptr; }

signals:
    void finished(const kalvena::HttpFetch::Result& result);

private:
    struct Transfer;
    void join();

    std::shared_ptr<Transfer> running_;
    std::thread thread_;
};

} // namespace kalvena
