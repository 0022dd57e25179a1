#include "online/BoundedRequest.h"

namespace kalvena {

BoundedRequest::BoundedRequest(QObject* parent) : QObject(parent), fetch_(new HttpFetch(this)) {
    connect(fetch_, &HttpFetch::finished, this, &BoundedRequest::finished);
}

void BoundedRequest::start(const QUrl& address, const QString& userAgent, int timeoutMs,
                           qint64 maxBytes) {
    HttpFetch::Request request;
    request.address = address;
    request.userAgent = userAgent;
    request.headers = {QByteArrayLiteral("Accept: application/json")};
    request.timeoutMs = timeoutMs;
    request.maxBytes = maxBytes;
    request.maxRedirects = 5;
    fetch_->start(request);
}

} // namespace kalvena
