#pragma once
// A search of the station directory ("json/stations/search"), as the user asks for it and
// as the directory's parameters say it. Pure.

#include <QLocale>
#include <QString>
#include <QUrlQuery>

namespace kalvena {

class DirectoryQuery {
public:
    enum class Order {
        Popularity, // most clicked first
        Votes,      // most voted for first
        Name,       // A to Z
        Bitrate,    // best sound first
    };

    QString name;
    QString tag;
    QString country;     // part of the directory's (English) name of a country
    QString countryCode; // two letters; wins over `country`
    QString language;    // part of the directory's (English, lower-case) language name
    Order order = Order::Popularity;
    bool includeBroken = false; // stations that failed the directory's last check
    int offset = 0;
    int limit = 50;

    // The country as a user types it: a two-letter code, a country's own name ("Polska",
    // "Deutschland") or its English one, each made a code; any other text is searched as
    // part of the directory's country names.
    void setCountryText(const QString& text);
    // The language as a user types it: its own name ("polski") or its English name, made
    // the directory's English name; any other text is searched as it stands.
    void setLanguageText(const QString& text);

    QUrlQuery urlQuery() const;

    // The locale's country, as a code; empty when the locale names none.
    static QString countryCodeOf(const QLocale& locale);
};

} // namespace kalvena
