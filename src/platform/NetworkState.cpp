#include "platform/NetworkState.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QThread>

namespace kalvena::NetworkState {

namespace {

bool anyInterfaceUp() {
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        const auto flags = iface.flags();
        if (flags.testFlag(QNetworkInterface::IsLoopBack) ||
            !flags.testFlag(QNetworkInterface::IsUp) ||
            !flags.testFlag(QNetworkInterface::IsRunning))
            continue;
        for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (!ip.isLoopback() && !ip.isLinkLocal())
                return true;
        }
    }
    return false;
}

bool isLocalHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
        host.endsWith(QLatin1String(".localhost"), Qt::CaseInsensitive))
        return true;
    const QHostAddress ip(host);
    return !ip.isNull() && ip.isLoopback();
}

} // namespace

bool isInternetConnected() {
    // The backend is a QObject of the application's thread; the stream worker and other
    // threads use the interface list, which is safe anywhere.
    const auto* app = QCoreApplication::instance();
    const bool onAppThread = app && QThread::currentThread() == app->thread();
    if (onAppThread &&
        (QNetworkInformation::instance() ||
         QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))) {
        const auto reach = QNetworkInformation::instance()->reachability();
        if (reach != QNetworkInformation::Reachability::Unknown)
            return reach == QNetworkInformation::Reachability::Online ||
                   reach == QNetworkInformation::Reachability::Site;
    }
    return anyInterfaceUp();
}

bool isReachable(const QUrl& address) {
    return isLocalHost(address.host()) || isInternetConnected();
}

} // namespace kalvena::NetworkState
