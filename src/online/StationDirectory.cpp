#include "online/StationDirectory.h"

#include "online/DirectoryAnswer.h"
#include "online/DirectoryError.h"
#include "online/DirectoryServers.h"
#include "online/WebAddresses.h"

#include <QRandomGenerator>
#include <algorithm>

namespace kalvena {

namespace {

void randomOrder(QList<QUrl>& servers) {
    std::shuffle(servers.begin(), servers.end(), *QRandomGenerator::global());
}

} // namespace

StationDirectory::StationDirectory(QObject* parent, const QUrl& base)
    : QObject(parent), base_(base), request_(new BoundedRequest(this)), shuffle_(&randomOrder) {
    if (base_.isEmpty())
        base_ = QUrl(WebAddressOf(WebAddress::StationDirectory));
}

StationDirectory::~StationDirectory() {
    request_->abort();
    for (BoundedRequest* click : clicks_)
        click->abort();
}

QString StationDirectory::userAgent() {
    return QStringLiteral("Kalvena/" KALVENA_VERSION_TEXT);
}

void StationDirectory::setBaseAddress(const QUrl& base) {
    cancel();
    base_ = base;
    servers_.clear();
    serversKnown_ = false;
    current_ = 0;
}

void StationDirectory::search(const DirectoryQuery& query) {
    cancel();
    searching_ = true;
    query_ = query;
    tried_ = 0;
    lastError_.clear();
    if (serversKnown_)
        trySearch();
    else
        discoverServers();
}

void StationDirectory::cancel() {
    request_->disconnect(this);
    request_->abort();
    searching_ = false;
    discovering_ = false;
}

void StationDirectory::discoverServers() {
    const QUrl base = DirectoryServers::normalized(base_);
    if (base.isEmpty()) {
        fail(QStringLiteral("Adres katalogu stacji radiowych w ustawieniach jest nieprawidłowy."));
        return;
    }
    discovering_ = true;
    connect(request_, &BoundedRequest::finished, this, &StationDirectory::onServerList,
            Qt::SingleShotConnection);
    request_->start(base.resolved(QUrl(QStringLiteral("json/servers"))), userAgent(), timeoutMs_,
                    kMaxAnswerBytes);
}

void StationDirectory::onServerList(const BoundedRequest::Result& result) {
    discovering_ = false;
    QList<QUrl> servers;
    if (result.outcome == BoundedRequest::Outcome::Ok) {
        try {
            servers = DirectoryServers::fromNames(base_, DirectoryAnswer::serverNames(result.body));
        } catch (const DirectoryError&) {
            // the address itself stands in for its mirrors
        }
    }
    // Without a list the given address serves by itself, as the directory's own name does.
    if (servers.isEmpty())
        servers = {DirectoryServers::normalized(base_)};
    shuffle_(servers);
    servers_ = servers;
    serversKnown_ = true;
    current_ = 0;
    trySearch();
}

void StationDirectory::trySearch() {
    const QUrl server = servers_.value(current_);
    QUrl address = server.resolved(QUrl(QStringLiteral("json/stations/search")));
    address.setQuery(query_.urlQuery());
    ++tried_;
    connect(request_, &BoundedRequest::finished, this, &StationDirectory::onSearchAnswer,
            Qt::SingleShotConnection);
    request_->start(address, userAgent(), timeoutMs_, kMaxAnswerBytes);
}

void StationDirectory::onSearchAnswer(const BoundedRequest::Result& result) {
    QString message;
    if (result.outcome == BoundedRequest::Outcome::Ok) {
        try {
            int answered = 0;
            const QList<DirectoryStation> found = DirectoryAnswer::stations(result.body, &answered);
            searching_ = false;
            emit stationsFound(found, answered);
            return;
        } catch (const DirectoryError& e) {
            message = e.message();
        }
    } else {
        message = messageFor(result);
    }
    lastError_ = message;
    // This mirror failed: the next one, while there is one not yet tried.
    if (tried_ < qMin(kMaxServersTried, int(servers_.size()))) {
        current_ = (current_ + 1) % int(servers_.size());
        trySearch();
        return;
    }
    fail(lastError_);
}

void StationDirectory::fail(const QString& message) {
    searching_ = false;
    emit searchFailed(message);
}

QString StationDirectory::messageFor(const BoundedRequest::Result& result) const {
    switch (result.outcome) {
    case BoundedRequest::Outcome::Timeout:
        return QStringLiteral("Katalog stacji radiowych nie odpowiedział w ciągu %1 s. Spróbuj "
                              "ponownie później.")
            .arg((timeoutMs_ + 999) / 1000);
    case BoundedRequest::Outcome::TooLarge:
        return QStringLiteral("Odpowiedź katalogu stacji radiowych jest zbyt duża (ponad %1 MB) i "
                              "została odrzucona.")
            .arg(kMaxAnswerBytes / (1024 * 1024));
    case BoundedRequest::Outcome::HttpError:
        return QStringLiteral("Katalog stacji radiowych odpowiedział błędem (kod %1). Spróbuj "
                              "ponownie później.")
            .arg(result.status);
    case BoundedRequest::Outcome::Broken:
        return QStringLiteral("Odpowiedź katalogu stacji radiowych jest uszkodzona i została "
                              "odrzucona.");
    case BoundedRequest::Outcome::Network:
    case BoundedRequest::Outcome::Ok:
        break;
    }
    return QStringLiteral("Nie udało się połączyć z katalogiem stacji radiowych. Sprawdź "
                          "połączenie z Internetem i spróbuj ponownie.");
}

void StationDirectory::reportClick(const QString& stationUuid) {
    if (!DirectoryAnswer::isStationUuid(stationUuid) || clicked_.contains(stationUuid.toLower()))
        return;
    clicked_.insert(stationUuid.toLower());
    const QUrl server =
        serversKnown_ ? servers_.value(current_) : DirectoryServers::normalized(base_);
    if (server.isEmpty())
        return;
    auto* click = new BoundedRequest(this);
    clicks_.append(click);
    connect(click, &BoundedRequest::finished, this, [this, click] {
        clicks_.removeOne(click);
        click->deleteLater();
    });
    click->start(server.resolved(QUrl(QStringLiteral("json/url/") + stationUuid)), userAgent(),
                 timeoutMs_, kMaxAnswerBytes);
}

} // namespace kalvena
