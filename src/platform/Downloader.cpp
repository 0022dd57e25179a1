#include "platform/Downloader.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTimer>

namespace kalvena {

Downloader::Downloader(QObject* parent)
    : QObject(parent), network_(new QNetworkAccessManager(this)), deadline_(new QTimer(this)) {
    deadline_->setSingleShot(true);
    connect(deadline_, &QTimer::timeout, this, [this] { fail(QStringLiteral("timed out")); });
}

Downloader::~Downloader() {
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
    delete file_;
}

void Downloader::start(const QUrl& address, const QString& targetPath, int timeoutMs) {
    abort();
    file_ = new QSaveFile(targetPath);
    // Unbuffered, so that a full disk shows in the count write() returns.
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const QString why = file_->errorString();
        delete file_;
        file_ = nullptr;
        QTimer::singleShot(0, this, [this, why] { emit finished(false, why); });
        return;
    }
    received_ = 0;
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(10);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Kalvena/" KALVENA_VERSION_TEXT));
    reply_ = network_->get(request);
    connect(reply_, &QNetworkReply::readyRead, this, &Downloader::onReadyRead);
    connect(reply_, &QNetworkReply::finished, this, &Downloader::onFinished);
    deadline_->start(timeoutMs);
}

void Downloader::onReadyRead() {
    const QByteArray chunk = reply_->readAll();
    received_ += chunk.size();
    if (received_ > kMaxBytes) {
        fail(QStringLiteral("answer larger than %1 bytes").arg(kMaxBytes));
        return;
    }
    if (file_->write(chunk) != chunk.size())
        fail(file_->errorString());
}

void Downloader::onFinished() {
    if (!reply_)
        return;
    onReadyRead();
    if (!reply_)
        return;
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply_->error() != QNetworkReply::NoError) {
        fail(reply_->errorString());
        return;
    }
    if (status != 0 && (status < 200 || status > 299)) {
        fail(QStringLiteral("HTTP status %1").arg(status));
        return;
    }
    deadline_->stop();
    reply_->deleteLater();
    reply_ = nullptr;
    const bool ok = file_->commit();
    const QString error = ok ? QString() : file_->errorString();
    delete file_;
    file_ = nullptr;
    emit finished(ok, error);
}

void Downloader::abort() {
    deadline_->stop();
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
        reply_ = nullptr;
    }
    if (file_) {
        file_->cancelWriting();
        delete file_;
        file_ = nullptr;
    }
}

void Downloader::fail(const QString& error) {
    abort();
    emit finished(false, error);
}

} // namespace kalvena
