#pragma once
// Fetches one address into a local file without blocking the caller's thread (through
// HttpFetch, bounded in time, size and header). The answer goes to a temporary file beside
// the target, which replaces the target only when the whole answer has arrived: a failed, cut
// or timed-out download leaves the target as it was.

#include "platform/HttpFetch.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

class QSaveFile;

namespace kalvena {

class Downloader : public QObject {
    Q_OBJECT
public:
    explicit Downloader(QObject* parent = nullptr);
    ~Downloader() override;

    // Answers larger than this are refused: a list or a feed is never that big.
    static constexpr qint64 kMaxBytes = 32 * 1024 * 1024;

    void start(const QUrl& address, const QString& targetPath, int timeoutMs);
    void abort();
    bool isRunning() const { return fetch_->isRunning(); }

signals:
    // ok: the target now holds the answer. error: English, for logs.
    void finished(bool ok, const QString& error);

private:
    void onFetched(const HttpFetch::Result& result);

    HttpFetch* fetch_;
    std::unique_ptr<QSaveFile> file_;
};

} // namespace kalvena
