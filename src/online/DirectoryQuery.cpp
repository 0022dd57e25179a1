#include "online/DirectoryQuery.h"

#include <QHash>

namespace kalvena {

namespace {

QString folded(const QString& text) {
    return text.trimmed().toCaseFolded();
}

// Every country's and language's names that Qt knows, in the country's or language's own
// words and in English, folded, to the code or the English name. Built once, on first use.
struct Names {
    QHash<QString, QString> countryCodes;
    QHash<QString, QString> languages;

    Names() {
        const QList<QLocale> all = QLocale::matchingLocales(
            QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
        for (const QLocale& locale : all) {
            if (locale.territory() != QLocale::AnyTerritory) {
                const QString code = QLocale::territoryToCode(locale.territory());
                countryCodes.insert(folded(locale.nativeTerritoryName()), code);
                countryCodes.insert(folded(QLocale::territoryToString(locale.territory())), code);
            }
            if (locale.language() != QLocale::C && locale.language() != QLocale::AnyLanguage) {
                const QString english = QLocale::languageToString(locale.language()).toLower();
                languages.insert(folded(locale.nativeLanguageName()), english);
                languages.insert(folded(english), english);
            }
        }
        countryCodes.remove(QString());
        languages.remove(QString());
    }
};

const Names& names() {
    static const Names n;
    return n;
}

bool isCountryCode(const QString& text) {
    return text.size() == 2 && text.at(0).isLetter() && text.at(1).isLetter() &&
           text.at(0).unicode() < 128 && text.at(1).unicode() < 128;
}

} // namespace

void DirectoryQuery::setCountryText(const QString& text) {
    const QString typed = text.trimmed();
    country.clear();
    countryCode.clear();
    if (typed.isEmpty())
        return;
    if (isCountryCode(typed)) {
        countryCode = typed.toUpper();
        return;
    }
    const QString code = names().countryCodes.value(folded(typed));
    if (!code.isEmpty())
        countryCode = code;
    else
        country = typed;
}

void DirectoryQuery::setLanguageText(const QString& text) {
    const QString typed = text.trimmed();
    language = names().languages.value(folded(typed), typed);
}

QUrlQuery DirectoryQuery::urlQuery() const {
    QUrlQuery q;
    const auto add = [&q](const char* key, const QString& value) {
        if (!value.trimmed().isEmpty())
            q.addQueryItem(QString::fromLatin1(key),
                           QString::fromUtf8(QUrl::toPercentEncoding(value.trimmed())));
    };
    add("name", name);
    add("tag", tag);
    if (!countryCode.isEmpty())
        add("countrycode", countryCode);
    else
        add("country", country);
    add("language", language);
    switch (order) {
    case Order::Popularity:
        add("order", QStringLiteral("clickcount"));
        add("reverse", QStringLiteral("true"));
        break;
    case Order::Votes:
        add("order", QStringLiteral("votes"));
        add("reverse", QStringLiteral("true"));
        break;
    case Order::Name:
        add("order", QStringLiteral("name"));
        add("reverse", QStringLiteral("false"));
        break;
    case Order::Bitrate:
        add("order", QStringLiteral("bitrate"));
        add("reverse", QStringLiteral("true"));
        break;
    }
    add("hidebroken", includeBroken ? QStringLiteral("false") : QStringLiteral("true"));
    add("offset", QString::number(qMax(0, offset)));
    add("limit", QString::number(qMax(1, limit)));
    return q;
}

QString DirectoryQuery::countryCodeOf(const QLocale& locale) {
    if (locale.territory() == QLocale::AnyTerritory || locale.language() == QLocale::C)
        return {};
    return QLocale::territoryToCode(locale.territory());
}

} // namespace kalvena
