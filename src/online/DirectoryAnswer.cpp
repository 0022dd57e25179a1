#include "online/DirectoryAnswer.h"

#include "online/DirectoryError.h"
#include "stations/IsrReader.h"
#include "stations/StationAddress.h"
#include "text/StreamText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <algorithm>

namespace kalvena {

namespace {

// Longest tag or country text kept; the group box of the editor holds 60 characters.
constexpr qsizetype kMaxShortText = 60;

QJsonArray parsedArray(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        throw DirectoryError(QStringLiteral("Odpowiedź katalogu stacji radiowych jest uszkodzona "
                                            "(to nie jest poprawny JSON) i została odrzucona."));
    }
    if (!doc.isArray())
        throw DirectoryError(QStringLiteral("Odpowiedź katalogu stacji radiowych ma nieoczekiwaną "
                                            "postać i została odrzucona."));
    return doc.array();
}

QString text(const QJsonObject& o, const char* key, qsizetype limit) {
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? StreamText::clean(v.toString()).trimmed().left(limit) : QString();
}

qint64 number(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isDouble()) {
        const double d = v.toDouble();
        return d >= 0 && d < 9e15 ? qint64(d) : 0;
    }
    if (v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        return ok && n >= 0 ? n : 0;
    }
    return 0;
}

// Only a check that says "not working" hides a station; a missing or strange one does not.
bool checkOk(const QJsonObject& o) {
    const QJsonValue v = o.value(QLatin1String("lastcheckok"));
    if (v.isDouble())
        return v.toDouble() != 0;
    if (v.isBool())
        return v.toBool();
    if (v.isString())
        return v.toString().trimmed() != u"0" &&
               v.toString().trimmed().compare(u"false", Qt::CaseInsensitive) != 0;
    return true;
}

QString webAddress(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? StationAddress::webAddress(v.toString()) : QString();
}

} // namespace

bool DirectoryAnswer::isStationUuid(const QString& text) {
    if (text.isEmpty() || text.size() > 64)
        return false;
    for (const QChar c : text) {
        if (!(c.isDigit() || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F') || c == u'-'))
            return false;
    }
    return true;
}

QList<DirectoryStation> DirectoryAnswer::stations(const QByteArray& json, int* entries) {
    const QJsonArray array = parsedArray(json);
    QList<DirectoryStation> out;
    int malformed = 0;
    for (const QJsonValue& entry : array) {
        if (!entry.isObject()) {
            ++malformed;
            continue;
        }
        const QJsonObject o = entry.toObject();
        DirectoryStation s;
        s.name = text(o, "name", IsrReader::kMaxNameLength);
        if (s.name.isEmpty()) {
            ++malformed;
            continue;
        }
        s.address = webAddress(o, "url_resolved");
        if (s.address.isEmpty())
            s.address = webAddress(o, "url");
        if (s.address.isEmpty()) {
            // A station without a web address is refused, not broken: no error for it.
            if (!o.value(QLatin1String("url")).isString())
                ++malformed;
            continue;
        }
        const QJsonValue uuid = o.value(QLatin1String("stationuuid"));
        if (uuid.isString() && isStationUuid(uuid.toString()))
            s.uuid = uuid.toString();
        const QJsonValue homepage = o.value(QLatin1String("homepage"));
        if (homepage.isString())
            s.homepage =
                StreamText::clean(homepage.toString()).trimmed().left(IsrReader::kMaxAddressLength);
        for (const QString& tag :
             text(o, "tags", IsrReader::kMaxAddressLength).split(u',', Qt::SkipEmptyParts)) {
            const QString t = tag.trimmed().left(kMaxShortText);
            if (!t.isEmpty())
                s.tags.append(t);
        }
        s.country = text(o, "country", kMaxShortText * 2);
        const QString code = text(o, "countrycode", kMaxShortText).toUpper();
        const bool letters =
            std::all_of(code.begin(), code.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
        s.countryCode = code.size() == 2 && letters ? code : QString();
        s.language = text(o, "language", kMaxShortText);
        s.codec = text(o, "codec", 16);
        s.bitrate = int(qMin<qint64>(number(o, "bitrate"), 100000));
        s.votes = number(o, "votes");
        s.clickCount = number(o, "clickcount");
        s.lastCheckOk = checkOk(o);
        out.append(s);
    }
    if (out.isEmpty() && malformed > 0)
        throw DirectoryError(QStringLiteral("Odpowiedź katalogu stacji radiowych ma nieoczekiwaną "
                                            "postać i została odrzucona."));
    if (entries)
        *entries = int(array.size());
    return out;
}

QStringList DirectoryAnswer::serverNames(const QByteArray& json) {
    QStringList names;
    for (const QJsonValue& entry : parsedArray(json)) {
        const QJsonValue name = entry.toObject().value(QLatin1String("name"));
        if (name.isString() && !name.toString().trimmed().isEmpty() &&
            !names.contains(name.toString().trimmed(), Qt::CaseInsensitive))
            names.append(name.toString().trimmed());
    }
    return names;
}

} // namespace kalvena
