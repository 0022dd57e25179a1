#include "online/DirectoryServers.h"

namespace kalvena {

namespace {

bool isHostName(const QString& name) {
    if (name.isEmpty() || name.size() > 253 || name.startsWith(u'.') || name.startsWith(u'-'))
        return false;
    for (const QChar c : name) {
        const bool ascii = c.unicode() < 128 && (c.isLetterOrNumber() || c == u'.' || c == u'-');
        if (!ascii)
            return false;
    }
    return true;
}

} // namespace

QUrl DirectoryServers::normalized(const QUrl& base) {
    const QString scheme = base.scheme().toLower();
    if (!base.isValid() || (scheme != u"http" && scheme != u"https") || base.host().isEmpty())
        return {};
    QUrl url = base.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
    if (!url.path().endsWith(u'/'))
        url.setPath(url.path() + u'/');
    return url;
}

QList<QUrl> DirectoryServers::fromNames(const QUrl& base, const QStringList& names) {
    const QUrl start = normalized(base);
    QList<QUrl> out;
    if (start.isEmpty())
        return out;
    for (const QString& name : names) {
        if (!isHostName(name))
            continue;
        QUrl server = start;
        server.setHost(name.toLower());
        if (server.isValid() && !out.contains(server))
            out.append(server);
    }
    return out;
}

} // namespace kalvena
