#include "stations/IsrWriter.h"

namespace kalvena::IsrWriter {

namespace {

// Writes the markup directly: the format is small and fixed, and QXmlStreamWriter, which
// escapes character by character, took most of the time of saving a large list.
class Builder {
public:
    QByteArray document(const IsrDocument& doc) {
        out_.reserve(estimate(doc));
        out_ += u"<list";
        if (doc.groups.isEmpty() && !doc.recent && !doc.defaultStation)
            return finish(u"/>");
        out_ += u'>';
        for (const IsrGroup& group : doc.groups)
            writeGroup(group, true);
        if (doc.recent)
            writeGroup(*doc.recent, false);
        if (const auto& station = doc.defaultStation) {
            out_ += u"<default";
            attribute(u"name", station->name);
            out_ += u'>';
            writeUrl(station->defUrl);
            out_ += u"</default>";
        }
        return finish(u"</list>");
    }

private:
    static qsizetype estimate(const IsrDocument& doc) {
        qsizetype stations = doc.recent ? doc.recent->stations.size() : 0;
        for (const IsrGroup& group : doc.groups)
            stations += group.stations.size();
        return 64 + stations * 300;
    }

    QByteArray finish(QStringView tail) {
        out_ += tail;
        return out_.toUtf8();
    }

    void writeGroup(const IsrGroup& group, bool withLinks) {
        out_ += u"<group";
        attribute(u"description", group.description);
        if (group.stations.isEmpty()) {
            out_ += u"/>";
            return;
        }
        out_ += u'>';
        for (const IsrStation& station : group.stations) {
            out_ += u"<station";
            attribute(u"def_url", station.defUrl);
            attribute(u"name", station.name);
            attribute(u"program", station.program);
            if (!withLinks || station.links.isEmpty()) {
                out_ += u"/>";
                continue;
            }
            out_ += u'>';
            for (const QString& link : station.links)
                writeUrl(link);
            out_ += u"</station>";
        }
        out_ += u"</group>";
    }

    void attribute(QStringView name, QStringView value) {
        out_ += u' ';
        out_ += name;
        out_ += u"=\"";
        escape(value, true);
        out_ += u'"';
    }

    void writeUrl(QStringView url) {
        out_ += u"<url>";
        escape(url, false);
        out_ += u"</url>";
    }

    // Markup characters become references, and so do the white-space characters a reader
    // would otherwise normalise (line breaks and tabs in attribute values, a carriage return
    // anywhere). Characters XML cannot carry are dropped, unpaired surrogates replaced.
    void escape(QStringView text, bool inAttribute) {
        qsizetype plainFrom = 0;
        const auto replace = [&](qsizetype at, QStringView with) {
            out_ += text.sliced(plainFrom, at - plainFrom);
            out_ += with;
            plainFrom = at + 1;
        };
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (c >= 0x20 && c < 0xD800 && c != u'&' && c != u'<' && c != u'>' && c != u'"')
                continue;
            switch (c) {
            case u'&':
                replace(i, u"&amp;");
                break;
            case u'<':
                replace(i, u"&lt;");
                break;
            case u'>':
                replace(i, u"&gt;");
                break;
            case u'"':
                if (inAttribute)
                    replace(i, u"&quot;");
                break;
            case u'\t':
                if (inAttribute)
                    replace(i, u"&#9;");
                break;
            case u'\n':
                if (inAttribute)
                    replace(i, u"&#10;");
                break;
            case u'\r':
                replace(i, u"&#13;");
                break;
            default:
                if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                    QChar::isLowSurrogate(text[i + 1].unicode()))
                    ++i;
                else if (QChar::isSurrogate(c))
                    replace(i, u"\uFFFD");
                else if (c < 0x20 || c == 0xFFFE || c == 0xFFFF)
                    replace(i, {});
                break;
            }
        }
        out_ += text.sliced(plainFrom);
    }

    QString out_;
};

} // namespace

QByteArray write(const IsrDocument& doc) {
    return Builder().document(doc);
}

} // namespace kalvena::IsrWriter
