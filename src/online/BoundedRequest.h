#pragma once
// One GET whose answer is kept in memory, with a deadline for the whole answer and a limit
// on its size: an answer that never ends or never stops growing is cut off and reported as
// such, never waited for. Main thread; never blocks. Ends in exactly one finished(), unless
// abort() comes first, after which it reports nothing.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace kalvena {

class BoundedRequest : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Ok,        // a 2xx answer, whole
        Network,   // no connection, refused, reset, a TLS failure, too many redirects
        HttpError, // an answer with another status
        Timeout,   // the whole answer had not arrived by the deadline
        TooLarge,  // the answer is (or says it will be) larger than the limit
    };
    struct Result {
        Outcome outcome = Outcome::Network;
        QByteArray body; // the answer, when Ok
        int status = 0;  // the HTTP status, when one arrived
        QString detail;  // English, for logs
    };

    BoundedRequest(QNetworkAccessManager& network, QObject* parent = nullptr);
    ~BoundedRequest() override;

    void start(const QUrl& address, const QString& userAgent, int timeoutMs, qint64 maxBytes);
    void abort();
    bool isRunning() const { return reply_ != nullptr; }

signals:
    void finished(const kalvena::BoundedRequest::Result& result);

private:
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void end(Outcome outcome, const QString& detail);

    QNetworkAccessManager& network_;
    QNetworkReply* reply_ = nullptr;
    QTimer* deadline_;
    QByteArray body_;
    qint64 maxBytes_ = 0;
};

} // namespace kalvena
