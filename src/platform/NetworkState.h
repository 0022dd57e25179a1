#pragma once
// The system's own view of the network; no host is ever contacted to decide.

#include <QUrl>

namespace kalvena::NetworkState {

// True when the system reports a usable connection: QNetworkInformation where a backend
// answers, else some interface other than loopback is up and has an address.
bool isInternetConnected();

// An address on this machine is always reachable, whatever the rest of the network does.
bool isReachable(const QUrl& address);

} // namespace kalvena::NetworkState
