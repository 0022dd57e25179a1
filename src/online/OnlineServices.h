#pragma once
// The online services' state for the whole run (the update file's news, the programme
// news) and the downloads that feed it: the update file, the news feed and the maker's
// station list.
//
// Main thread only. Downloads run in the background (Downloader) with a time-out and never
// block the caller; each ends in exactly one signal. They go to a private folder made for
// this run inside the temporary folder, so that no other user or running copy can put a
// file in their place, and every downloaded file is deleted once it has been read.

#include "online/NewsFeed.h"
#include "online/UpdateInfo.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

class QTemporaryDir;

namespace kalvena {

class Downloader;

class OnlineServices : public QObject {
    Q_OBJECT
public:
    explicit OnlineServices(QObject* parent = nullptr);
    ~OnlineServices() override;

    static constexpr int kTimeoutMs = 15000;
    static constexpr int kStationListTimeoutMs = 30000;
    static inline const QString kUpdateFileName = QStringLiteral("dane.ini");
    static inline const QString kFeedFileName = QStringLiteral("moje_programy_rss.xml");

    // Time-outs of every download from now on (tests shorten them).
    void setTimeoutMs(int updateAndFeed, int stationList);

    UpdateInfo& Update() { return update_; }
    NewsFeed& News() { return news_; }

    // The About window's check: downloads the update file and reads it, then
    // versionInfoRead(). While the timed check waits for the same download, its report
    // does the reading instead.
    void FetchVersionInfo();
    // The timed check: downloads the update file; updateFileDownloaded() follows, whether
    // the download worked or not, and the receiver calls ReadVersionInfo().
    void DownloadVersionInfo();
    // Reads what was downloaded (defaults when nothing was), then versionInfoRead().
    void ReadVersionInfo();

    // Marks the feed fetched, downloads and reads it; newsFeedFetched() follows. A call
    // while a fetch runs only waits for it.
    void FetchNewsFeed();

    // Downloads the maker's station list and, when it is a readable list, puts it at
    // `target` atomically; stationListFetched() tells whether the file was replaced.
    void FetchStationList(const QString& target);

signals:
    void updateFileDownloaded();
    void versionInfoRead();
    void newsFeedFetched();
    void stationListFetched(bool replaced);

private:
    QString privateFile(const QString& name);
    void startDownload(Downloader* downloader, const QString& address, const QString& target,
                       int timeoutMs);
    void onVersionDownloaded();
    void onFeedDownloaded();
    void onStationListDownloaded(bool ok);

    UpdateInfo update_;
    NewsFeed news_;
    std::unique_ptr<QTemporaryDir> folder_;
    Downloader* version_;
    Downloader* feed_;
    Downloader* stationList_;
    int timeoutMs_ = kTimeoutMs;
    int stationListTimeoutMs_ = kStationListTimeoutMs;
    bool reportWaiting_ = false;
    QString stationListTarget_;
};

} // namespace kalvena
