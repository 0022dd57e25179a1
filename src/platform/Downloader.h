#pragma once
// Fetches one address into a local file without blocking the caller's thread. What arrives
// goes to a temporary file beside the target, which replaces the target only when the whole
// answer has arrived: a failed, cut or timed-out download leaves the target as it was.

#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;
class QTimer;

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
    bool isRunning() const { return reply_ != nullptr; }

signals:
    // ok: the target now holds the answer. error: English, for logs.
    void finished(bool ok, const QString& error);

private:
    void onReadyRead();
    void onFinished();
    void fail(const QString& error);

    QNetworkAccessManager* network_;
    QNetworkReply* reply_ = nullptr;
    QSaveFile* file_ = nullptr;
    QTimer* deadline_;
    qint64 received_ = 0;
};

} // namespace kalvena
