#include "stations/IsrWriter.h"

#include <QXmlStreamWriter>

namespace kalvena::IsrWriter {

namespace {

bool allowedInXml(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

bool needsCleaning(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (!allowedInXml(c))
            return true;
    }
    return false;
}

QString xmlSafe(const QString& text) {
    if (!needsCleaning(text))
        return text;
    QString out;
    for (char32_t c : text.toUcs4()) {
        if (allowedInXml(c))
            out.append(QString::fromUcs4(&c, 1));
    }
    return out;
}

class Builder {
public:
    explicit Builder(QByteArray& out) : xml_(&out) {}

    void document(const IsrDocument& doc) {
        xml_.writeStartElement(QStringLiteral("list"));
        for (const IsrGroup& group : doc.groups)
            writeGroup(group, true);
        if (doc.recent)
            writeGroup(*doc.recent, false);
        if (doc.defaultStation) {
            xml_.writeStartElement(QStringLiteral("default"));
            xml_.writeAttribute(QStringLiteral("name"), xmlSafe(doc.defaultStation->name));
            writeUrl(doc.defaultStation->defUrl);
            xml_.writeEndElement();
        }
        xml_.writeEndElement();
    }

private:
    void writeGroup(const IsrGroup& group, bool withLinks) {
        xml_.writeStartElement(QStringLiteral("group"));
        xml_.writeAttribute(QStringLiteral("description"), xmlSafe(group.description));
        for (const IsrStation& station : group.stations) {
            xml_.writeStartElement(QStringLiteral("station"));
            xml_.writeAttribute(QStringLiteral("def_url"), xmlSafe(station.defUrl));
            xml_.writeAttribute(QStringLiteral("name"), xmlSafe(station.name));
            xml_.writeAttribute(QStringLiteral("program"), xmlSafe(station.program));
            if (withLinks) {
                for (const QString& link : station.links)
                    writeUrl(link);
            }
            xml_.writeEndElement();
        }
        xml_.writeEndElement();
    }

    // Element text keeps a carriage return only as a reference; a raw one would be read
    // back as a line feed.
    void writeUrl(const QString& url) {
        xml_.writeStartElement(QStringLiteral("url"));
        const QStringList parts = xmlSafe(url).split(u'\r');
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0)
                xml_.writeEntityReference(QStringLiteral("#13"));
            xml_.writeCharacters(parts[i]);
        }
        xml_.writeEndElement();
    }

    QXmlStreamWriter xml_;
};

} // namespace

QByteArray write(const IsrDocument& doc) {
    QByteArray out;
    Builder(out).document(doc);
    return out;
}

} // namespace kalvena::IsrWriter
