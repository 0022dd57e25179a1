#include "stations/TextCompare.h"

#include <QLocale>

namespace kalvena::TextCompare {

namespace {

bool isAscii(QStringView s) {
    for (QChar c : s) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Only these languages case-map plain ASCII letters differently (dotted and dotless i).
bool asciiFoldsPlainly(const QLocale& locale) {
    const QLocale::Language l = locale.language();
    return l != QLocale::Turkish && l != QLocale::Azerbaijani;
}

} // namespace

QString foldKey(QStringView text) {
    const QLocale locale;
    if (isAscii(text) && asciiFoldsPlainly(locale))
        return text.toString().toLower();
    // Upper first so that forms with no single-letter lower case (ß, ς) fold alike.
    return locale.toLower(locale.toUpper(text.toString()));
}

bool sameText(QStringView a, QStringView b) {
    if (isAscii(a) && isAscii(b) && asciiFoldsPlainly(QLocale()))
        return a.compare(b, Qt::CaseInsensitive) == 0;
    return foldKey(a) == foldKey(b);
}

int compareAsciiIgnoringCase(QStringView a, QStringView b) {
    const auto upper = [](char16_t c) -> char16_t {
        return (c >= u'a' && c <= u'z') ? char16_t(c - (u'a' - u'A')) : c;
    };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = upper(a[i].unicode());
        const char16_t y = upper(b[i].unicode());
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

} // namespace kalvena::TextCompare
