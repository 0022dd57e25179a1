#include "platform/Downloader.h"

#include <QSaveFile>
#include <QTimer>

namespace kalvena {

Downloader::Downloader(QObject* parent) : QObject(parent), fetch_(new HttpFetch(this)) {
    connect(fetch_, &HttpFetch::finished, this, &Downloader::onFetched);
}

Downloader::~Downloader() {
    abort();
}

void Downloader::start(const QUrl& address, const QString& targetPath, int timeoutMs) {
    abort();
    file_ = std::make_unique<QSaveFile>(targetPath);
    // Opened now, so that a folder that cannot take the file says so at once. Unbuffered, so
    // that a full disk shows in the count write() returns.
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const QString why = file_->errorString();
        file_.reset();
        QTimer::singleShot(0, this, [this, why] { emit finished(false, why); });
        return;
    }
    HttpFetch::Request request;
    request.address = address;
    request.userAgent = QStringLiteral("Kalvena/" KALVENA_VERSION_TEXT);
    request.timeoutMs = timeoutMs;
    request.maxBytes = kMaxBytes;
    request.maxRedirects = 10;
    fetch_->start(request);
}

void Downloader::onFetched(const HttpFetch::Result& result) {
    if (!file_)
        return;
    std::unique_ptr<QSaveFile> file = std::move(file_);
    if (result.outcome != HttpFetch::Outcome::Ok) {
        file->cancelWriting();
        emit finished(false, result.detail);
        return;
    }
    if (file->write(result.body) != result.body.size()) {
        const QString why = file->errorString();
        file->cancelWriting();
        emit finished(false, why);
        return;
    }
    const bool ok = file->commit();
    emit finished(ok, ok ? QString() : file->errorString());
}

void Downloader::abort() {
    fetch_->abort();
    if (file_) {
        file_->cancelWriting();
        file_.reset();
    }
}

} // namespace kalvena
