#pragma once
// One GET of the station directory's JSON, its answer kept in memory, with a deadline for the
// whole answer and a limit on its size: an answer that never ends or never stops growing is
// cut off and reported as such, never waited for (platform/HttpFetch). Main thread; never
// blocks. Ends in exactly one finished(), unless abort() comes first, after which it reports
// nothing.

#include "platform/HttpFetch.h"

#include <QObject>
#include <QString>
#include <QUrl>

namespace kalvena {

class BoundedRequest : public QObject {
    Q_OBJECT
public:
    using Outcome = HttpFetch::Outcome;
    using Result = HttpFetch::Result;

    explicit BoundedRequest(QObject* parent = nullptr);

    void start(const QUrl& address, const QString& userAgent, int timeoutMs, qint64 maxBytes);
    void abort() { fetch_->abort(); }
    bool isRunning() const { return fetch_->isRunning(); }

signals:
    void finished(const kalvena::HttpFetch::Result& result);

private:
    HttpFetch* fetch_;
};

} // namespace kalvena
