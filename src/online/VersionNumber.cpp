#include "online/VersionNumber.h"

#include <QStringList>

namespace kalvena {

std::optional<VersionParts> ParseVersion(const QString& text) {
    const QStringList parts = text.trimmed().split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    VersionParts result{};
    for (int i = 0; i < 4; ++i) {
        const QString& part = parts[i];
        if (part.isEmpty() ||
            !std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return std::nullopt;
        bool ok = false;
        result[std::size_t(i)] = part.toUInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return result;
}

bool IsNewerVersion(const QString& offered, const QString& own) {
    const auto o = ParseVersion(offered);
    const auto mine = ParseVersion(own);
    return o && mine && *o > *mine; // std::array compares lexicographically
}

} // namespace kalvena
