#include "online/OnlineServices.h"

#include "online/LinkPolicy.h"
#include "online/WebAddresses.h"
#include "platform/Downloader.h"
#include "settings/U_WspolneFunkcje.h"
#include "stations/IsrFile.h"
#include "stations/IsrReader.h"
#include "stations/StationListError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

namespace kalvena {

namespace {
const QString kStationListFileName = QStringLiteral("stacje.isr");
} // namespace

OnlineServices::OnlineServices(QObject* parent)
    : QObject(parent), update_(WebAddressOf(WebAddress::HomePage)),
      news_(WebAddressOf(WebAddress::AllPrograms)), version_(new Downloader(this)),
      feed_(new Downloader(this)), stationList_(new Downloader(this)) {
    connect(version_, &Downloader::finished, this, &OnlineServices::onVersionDownloaded);
    connect(feed_, &Downloader::finished, this, &OnlineServices::onFeedDownloaded);
    connect(stationList_, &Downloader::finished, this,
            [this](bool ok, const QString&) { onStationListDownloaded(ok); });
}

OnlineServices::~OnlineServices() {
    for (Downloader* d : {version_, feed_, stationList_})
        d->abort();
}

void OnlineServices::setTimeoutMs(int updateAndFeed, int stationList) {
    timeoutMs_ = updateAndFeed;
    stationListTimeoutMs_ = stationList;
}

QString OnlineServices::privateFile(const QString& name) {
    if (!folder_) {
        folder_ =
            std::make_unique<QTemporaryDir>(GetTempFolder() + QStringLiteral("kalvena-XXXXXX"));
    }
    return folder_->isValid() ? folder_->filePath(name) : QString();
}

// A download that cannot even start (no web address, no private folder) ends like a
// failed one, a moment later, so that callers see one order of events.
void OnlineServices::startDownload(Downloader* downloader, const QString& address,
                                   const QString& target, int timeoutMs) {
    const QUrl url = LinkPolicy::WebLink(address);
    if (!url.isEmpty() && !target.isEmpty()) {
        downloader->start(url, target, timeoutMs);
        return;
    }
    QTimer::singleShot(0, this, [this, downloader] {
        if (downloader == version_)
            onVersionDownloaded();
        else if (downloader == feed_)
            onFeedDownloaded();
        else
            onStationListDownloaded(false);
    });
}

void OnlineServices::FetchVersionInfo() {
    if (version_->isRunning())
        return;
    startDownload(version_, WebAddressOf(WebAddress::UpdateInfo), privateFile(kUpdateFileName),
                  timeoutMs_);
}

void OnlineServices::DownloadVersionInfo() {
    reportWaiting_ = true;
    if (!version_->isRunning())
        FetchVersionInfo();
}

void OnlineServices::onVersionDownloaded() {
    if (reportWaiting_) {
        reportWaiting_ = false;
        emit updateFileDownloaded();
        return;
    }
    ReadVersionInfo();
}

void OnlineServices::ReadVersionInfo() {
    update_.ReadVersionInfo(privateFile(kUpdateFileName));
    emit versionInfoRead();
}

void OnlineServices::FetchNewsFeed() {
    news_.setFeedFetched(true);
    if (feed_->isRunning())
        return;
    startDownload(feed_, WebAddressOf(WebAddress::NewsFeed), privateFile(kFeedFileName),
                  timeoutMs_);
}

void OnlineServices::onFeedDownloaded() {
    news_.ApplyFeedFile(privateFile(kFeedFileName));
    emit newsFeedFetched();
}

void OnlineServices::FetchStationList(const QString& target) {
    if (stationList_->isRunning())
        return;
    stationListTarget_ = target;
    startDownload(stationList_, WebAddressOf(WebAddress::DefaultStationList),
                  privateFile(kStationListFileName), stationListTimeoutMs_);
}

void OnlineServices::onStationListDownloaded(bool ok) {
    const QString downloaded = privateFile(kStationListFileName);
    bool replaced = false;
    if (ok) {
        try {
            const QByteArray bytes = IsrFile::read(downloaded);
            // Only a list with stations may replace the old one: a web page in place of
            // the file reads as a list without any.
            if (!IsrReader::parse(bytes, QString()).groups.isEmpty()) {
                IsrFile::write(stationListTarget_, bytes);
                replaced = true;
            }
        } catch (const StationListError&) {
            // the old list stays as it was
        }
    }
    QFile::remove(downloaded);
    emit stationListFetched(replaced);
}

} // namespace kalvena
