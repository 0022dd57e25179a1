#include "text/StreamText.h"

#include <QStringDecoder>
#include <algorithm>
#include <utility>

namespace kalvena::StreamText {

namespace {

bool breaksTheLine(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

bool isBidiControl(char16_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

QString decodeBytes(const std::string& bytes) {
    const QByteArray raw = QByteArray::fromStdString(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(raw);
    if (!utf8.hasError())
        return text;
    QStringDecoder cp1250("windows-1250");
    if (cp1250.isValid())
        return cp1250.decode(raw);
    return QString::fromLatin1(raw);
}

} // namespace

QString clean(const QString& text) {
    const auto needsWork = [](QChar c) {
        return breaksTheLine(c.unicode()) || isBidiControl(c.unicode());
    };
    if (std::none_of(text.begin(), text.end(), needsWork))
        return text;
    QString out;
    out.reserve(text.size());
    bool inBreak = false; // within a run of line breaking characters
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (isBidiControl(u))
            continue;
        if (breaksTheLine(u)) {
            while (out.endsWith(u' '))
                out.chop(1);
            inBreak = true;
            continue;
        }
        if (inBreak) {
            if (u == u' ')
                continue;
            if (!out.isEmpty())
                out += u' ';
            inBreak = false;
        }
        out += c;
    }
    return out;
}

QString decode(const std::string& bytes) {
    return clean(decodeBytes(bytes));
}

QString decodeHtmlEntities(const QString& text) {
    if (!text.contains(u'&'))
        return clean(text);
    static const std::pair<QString, QString> named[] = {
        {QStringLiteral("amp"), QStringLiteral("&")},
        {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},
        {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")},
        {QStringLiteral("nbsp"), QStringLiteral("\u00A0")},
    };
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype semicolon = text[i] == u'&' ? text.indexOf(u';', i + 1) : -1;
        if (semicolon < 0 || semicolon - i > 10) {
            out += text[i];
            continue;
        }
        const QString name = text.mid(i + 1, semicolon - i - 1);
        QString replacement;
        if (name.startsWith(u'#')) {
            bool ok = false;
            const uint code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive)
                                  ? name.mid(2).toUInt(&ok, 16)
                                  : name.mid(1).toUInt(&ok, 10);
            if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
                const char32_t c = code;
                replacement = QString::fromUcs4(&c, 1);
            }
        } else {
            for (const auto& [key, value] : named) {
                if (name == key)
                    replacement = value;
            }
        }
        if (replacement.isEmpty()) {
            out += text[i];
            continue;
        }
        out += replacement;
        i = semicolon;
    }
    return clean(out); // a reference may name a control character: &#10; &#x202E;
}

std::optional<QString> streamTitle(const QString& meta) {
    static const QString key = QStringLiteral("StreamTitle='");
    const qsizetype at = meta.indexOf(key);
    if (at < 0)
        return std::nullopt;
    const qsizetype start = at + key.size();
    qsizetype end = meta.indexOf(QStringLiteral("';"), start);
    if (end < 0) {
        // A block cut short: up to its last quote, or to its end.
        end = meta.lastIndexOf(u'\'');
        if (end < start)
            end = meta.size();
    }
    return decodeHtmlEntities(meta.mid(start, end - start));
}

} // namespace kalvena::StreamText
