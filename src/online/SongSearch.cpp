#include "online/SongSearch.h"

#include "online/LinkPolicy.h"

namespace kalvena::SongSearch {

namespace {

// The site's root as encoded bytes ending in '/'; empty when it is no web address.
QByteArray siteRoot(const QString& siteAddress) {
    QUrl site = LinkPolicy::WebLink(siteAddress);
    if (site.isEmpty())
        return {};
    site.setQuery(QString());
    site.setFragment(QString());
    QByteArray root = site.toEncoded();
    if (!root.endsWith('/'))
        root += '/';
    return root;
}

QUrl build(const QString& siteAddress, const char* head, const QString& title, const char* tail) {
    const QByteArray root = siteRoot(siteAddress);
    if (root.isEmpty())
        return {};
    const QByteArray encoded = QUrl::toPercentEncoding(title);
    return QUrl::fromEncoded(root + head + encoded + tail, QUrl::StrictMode);
}

} // namespace

QUrl SongSearchUrl(Site site, const QString& siteAddress, const QString& title) {
    switch (site) {
    case Site::SearchEngine:
        return build(siteAddress, "search?hl=pl&q=", title, "");
    case Site::YouTube:
        return build(siteAddress, "results?search_query=", title, "&aq=f");
    case Site::Mp3:
        return build(siteAddress, "index.html?text=", title,
                     "&strona=0&file=global_test&name=eplik&dalej=Szukaj");
    case Site::Lyrics:
        return build(siteAddress, "teksty/szukaj.html?szukam=", title, "&tryb=1");
    }
    return {};
}

QString SongQuery(const QString& songTitle) {
    return songTitle.simplified();
}

QUrl StationSearchUrl(const QString& searchEngineAddress) {
    const QByteArray root = siteRoot(searchEngineAddress);
    if (root.isEmpty())
        return {};
    return QUrl::fromEncoded(root + "search?hl=pl&q=internetowe+stacje+radiowe", QUrl::StrictMode);
}

} // namespace kalvena::SongSearch
