#include "stations/StationAddress.h"

#include "stations/IsrReader.h"

#include <QUrl>

namespace kalvena::StationAddress {

QString webAddress(const QString& text) {
    const QString address = text.trimmed();
    if (address.isEmpty() || address.size() > IsrReader::kMaxAddressLength)
        return {};
    for (const QChar c : address) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return {};
    }
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return {};
    return address;
}

} // namespace kalvena::StationAddress
