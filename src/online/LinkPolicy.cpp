#include "online/LinkPolicy.h"

namespace kalvena::LinkPolicy {

namespace {

// Tolerant, as an address bar is: a blank or a '|' in a typed link gets encoded.
QUrl parsed(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::TolerantMode);
    return url.isValid() ? url : QUrl();
}

bool isWeb(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

} // namespace

QUrl WebLink(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QUrl url = parsed(trimmed);
    if (isWeb(url))
        return url;
    // Only text without any scheme gets one; "javascript:" or "file:" never turn into web
    // pages this way because the host they would give has no dot.
    if (trimmed.contains(QLatin1String("://")))
        return {};
    const QUrl guessed = parsed(QStringLiteral("http://") + trimmed);
    if (isWeb(guessed) && guessed.host().contains(u'.') && guessed.userInfo().isEmpty())
        return guessed;
    return {};
}

QUrl MailLink(const QString& text) {
    return LinkOfScheme(text, QStringLiteral("mailto"));
}

QUrl LinkOfScheme(const QString& text, const QString& scheme) {
    const QUrl url = parsed(text);
    if (url.scheme().compare(scheme, Qt::CaseInsensitive) != 0 || url.path().isEmpty())
        return {};
    return url;
}

} // namespace kalvena::LinkPolicy
