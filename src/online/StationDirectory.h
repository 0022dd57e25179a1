#pragma once
// The community radio directory (radio-browser), used as it asks to be used: the program
// names itself and its version in the User-Agent; the mirrors are found through the
// directory's own list ("json/servers" at the address of the setting
// WebAddress::StationDirectory), one is picked at random and the next one is tried when it
// fails; every play of a directory station is reported to its click counter once.
//
// Main thread only. Requests run in the background (platform/HttpFetch) and never block it;
// each has a deadline for its whole answer and a limit on its size and its header. One search at a
// time: a new search, or cancel(), drops the one under way, which then reports nothing. Each search
// ends in exactly one stationsFound() or searchFailed().

#include "online/BoundedRequest.h"
#include "online/DirectoryQuery.h"
#include "online/DirectoryStation.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <functional>

namespace kalvena {

class StationDirectory : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 15000;
    // A page of a hundred stations is about 150 KB.
    static constexpr qint64 kMaxAnswerBytes = 4 * 1024 * 1024;
    // Mirrors tried for one search before it fails.
    static constexpr int kMaxServersTried = 3;

    // `base`: where the mirrors are listed; empty: the address of the setting.
    explicit StationDirectory(QObject* parent = nullptr, const QUrl& base = {});
    ~StationDirectory() override;

    // "Kalvena/<version>".
    static QString userAgent();

    // Lists the mirrors at another address from the next search on.
    void setBaseAddress(const QUrl& base);
    void setTimeoutMs(int timeoutMs) { timeoutMs_ = timeoutMs; }
    int timeoutMs() const { return timeoutMs_; }
    // Puts the mirrors in the order they are tried; a random order by default.
    void setShuffle(std::function<void(QList<QUrl>&)> shuffle) { shuffle_ = std::move(shuffle); }

    void search(const DirectoryQuery& query);
    void cancel();
    bool isSearching() const { return searching_; }

    // Counts a play of the station at the directory, once per station for the life of this
    // object; the answer is not waited for and not used.
    void reportClick(const QString& stationUuid);

    // The mirrors as found (in the order tried), once a search has looked them up.
    const QList<QUrl>& servers() const { return servers_; }

signals:
    // `answered`: the entries of the answer, usable or not (DirectoryAnswer::stations); a
    // page is full when it equals the query's limit.
    void stationsFound(const QList<kalvena::DirectoryStation>& stations, int answered);
    void searchFailed(const QString& message);

private:
    void discoverServers();
    void onServerList(const BoundedRequest::Result& result);
    void trySearch();
    void onSearchAnswer(const BoundedRequest::Result& result);
    void fail(const QString& message);
    QString messageFor(const BoundedRequest::Result& result) const;

    QUrl base_;
    BoundedRequest* request_;
    QList<BoundedRequest*> clicks_;
    std::function<void(QList<QUrl>&)> shuffle_;
    int timeoutMs_ = kTimeoutMs;

    QList<QUrl> servers_;
    bool serversKnown_ = false;
    int current_ = 0; // the mirror that answered last, or the random first pick
    QSet<QString> clicked_;

    bool searching_ = false;
    bool discovering_ = false;
    DirectoryQuery query_;
    int tried_ = 0;
    QString lastError_;
};

} // namespace kalvena
