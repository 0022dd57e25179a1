#include "online/BoundedRequest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace kalvena {

BoundedRequest::BoundedRequest(QNetworkAccessManager& network, QObject* parent)
    : QObject(parent), network_(network), deadline_(new QTimer(this)) {
    deadline_->setSingleShot(true);
    connect(deadline_, &QTimer::timeout, this,
            [this] { end(Outcome::Timeout, QStringLiteral("timed out")); });
}

BoundedRequest::~BoundedRequest() {
    abort();
}

void BoundedRequest::start(const QUrl& address, const QString& userAgent, int timeoutMs,
                           qint64 maxBytes) {
    abort();
    body_.clear();
    maxBytes_ = maxBytes;
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
    request.setRawHeader("Accept", "application/json");
    reply_ = network_.get(request);
    connect(reply_, &QNetworkReply::metaDataChanged, this, &BoundedRequest::onMetaData);
    connect(reply_, &QNetworkReply::readyRead, this, &BoundedRequest::onReadyRead);
    connect(reply_, &QNetworkReply::finished, this, &BoundedRequest::onFinished);
    deadline_->start(timeoutMs);
}

void BoundedRequest::abort() {
    deadline_->stop();
    if (!reply_)
        return;
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void BoundedRequest::onMetaData() {
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > maxBytes_)
        end(Outcome::TooLarge, QStringLiteral("announced %1 bytes").arg(length.toLongLong()));
}

void BoundedRequest::onReadyRead() {
    if (!reply_)
        return;
    const qint64 room = maxBytes_ - body_.size();
    body_ += reply_->read(room + 1);
    if (body_.size() > maxBytes_)
        end(Outcome::TooLarge, QStringLiteral("more than %1 bytes").arg(maxBytes_));
}

void BoundedRequest::onFinished() {
    if (!reply_)
        return;
    onReadyRead();
    if (!reply_)
        return;
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 0 && (status < 200 || status > 299)) {
        end(Outcome::HttpError, QStringLiteral("HTTP status %1").arg(status));
        return;
    }
    if (reply_->error() != QNetworkReply::NoError) {
        end(Outcome::Network, reply_->errorString());
        return;
    }
    end(Outcome::Ok, {});
}

void BoundedRequest::end(Outcome outcome, const QString& detail) {
    Result result;
    result.outcome = outcome;
    result.detail = detail;
    if (reply_)
        result.status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (outcome == Outcome::Ok)
        result.body = std::exchange(body_, {});
    body_.clear();
    abort();
    emit finished(result);
}

} // namespace kalvena
