#pragma once
// The station directory's mirrors as addresses. The directory publishes the names of its
// servers; each is reached like the address the program was given (its scheme, port and
// path) with the host replaced by that name. Pure.

#include <QList>
#include <QStringList>
#include <QUrl>

namespace kalvena {

class DirectoryServers {
public:
    // `base` with a path that ends in "/" (the form every request is resolved against);
    // empty when `base` is no http or https address with a host.
    static QUrl normalized(const QUrl& base);
    // One address per usable name, in the names' order. A name is used when it is a plain
    // host name or IPv4 address: no user, port, path or other character a host may not have.
    static QList<QUrl> fromNames(const QUrl& base, const QStringList& names);
};

} // namespace kalvena
