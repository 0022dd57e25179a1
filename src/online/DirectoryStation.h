#pragma once
// One station as the community radio directory describes it, after DirectoryAnswer has
// checked it: every text is clean plain text on one line, the address is an http or https
// address, and nothing else from the answer is kept.

#include <QString>
#include <QStringList>

namespace kalvena {

struct DirectoryStation {
    QString uuid;        // the directory's "stationuuid"; empty when it sent none fit for a path
    QString name;        // as the directory gives it, at most IsrReader::kMaxNameLength long
    QString address;     // "url_resolved", else "url": what plays
    QString homepage;    // as sent; opened only through LinkPolicy::WebLink
    QStringList tags;    // in the directory's order
    QString country;     // the directory's English name of the country
    QString countryCode; // ISO 3166-1 alpha-2, upper case
    QString language;
    QString codec;
    int bitrate = 0; // kb/s, 0 when unknown
    qint64 votes = 0;
    qint64 clickCount = 0; // the directory's measure of popularity
    bool lastCheckOk = true;
};

} // namespace kalvena
