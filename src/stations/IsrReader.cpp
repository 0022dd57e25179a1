#include "stations/IsrReader.h"

#include "stations/StationListError.h"
#include "stations/TextCompare.h"

#include <QXmlStreamReader>

namespace kalvena::IsrReader {

namespace {

bool isNamed(const QXmlStreamReader& xml, QStringView name) {
    return TextCompare::sameText(xml.name(), name);
}

// Walks the document token by token. Every read goes through next(), which is where the
// limits are enforced, so no branch of the walk can get round them.
class Walker {
public:
    Walker(const QByteArray& bytes, const QString& recentGroupName)
        : bytes_(bytes), recentGroupName_(recentGroupName) {
        feed();
    }

    IsrDocument run() {
        while (next()) {
            if (xml_.isStartElement()) {
                readRoot();
                break;
            }
        }
        while (next()) {
            // Whatever follows the root still has to be well-formed.
        }
        return std::move(doc_);
    }

private:
    [[noreturn]] void fail(const QString& reason) const { throw StationListError(reason); }

    // The attribute's value, refused when it is longer than `limit`.
    QString limited(const QXmlStreamAttributes& attributes, const QString& name, qsizetype limit,
                    const QString& what) const {
        const QStringView value = attributes.value(name);
        if (value.size() > limit)
            tooLong(what, limit);
        return value.toString();
    }

    [[noreturn]] void tooLong(const QString& what, qsizetype limit) const {
        fail(QStringLiteral("%1 ma więcej niż %2 znaków (%3)").arg(what).arg(limit).arg(where()));
    }

    QString where() const {
        return QStringLiteral("wiersz %1, kolumna %2")
            .arg(xml_.lineNumber())
            .arg(xml_.columnNumber());
    }

    // Given all at once, Qt decodes the whole input before the first token, so 50 MB of
    // junk would take most of a second to refuse; in pieces it fails on the first one.
    void feed() {
        constexpr qsizetype kPiece = 64 * 1024;
        xml_.addData(bytes_.mid(fed_, kPiece));
        fed_ += kPiece;
    }

    // False at the end of the document.
    bool next() {
        QXmlStreamReader::TokenType token = xml_.readNext();
        while (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError &&
               fed_ < bytes_.size()) {
            feed();
            token = xml_.readNext();
        }
        if (xml_.hasError()) {
            if (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                fail(QStringLiteral("plik jest pusty albo urwany w połowie (%1)").arg(where()));
            fail(QStringLiteral("plik nie jest poprawnym dokumentem XML (błąd: %1)").arg(where()));
        }
        switch (token) {
        case QXmlStreamReader::StartElement:
            if (++depth_ > kMaxDepth)
                fail(QStringLiteral("elementy pliku są zagnieżdżone zbyt głęboko (%1)")
                         .arg(where()));
            break;
        case QXmlStreamReader::EndElement:
            --depth_;
            break;
        case QXmlStreamReader::DTD:
            // A list never declares entities; refusing them all stops expansion bombs,
            // small or quadratic, before a single reference is expanded.
            if (!xml_.entityDeclarations().isEmpty())
                fail(QStringLiteral("plik zawiera deklaracje encji (<!ENTITY>), których lista "
                                    "stacji nie może zawierać"));
            break;
        case QXmlStreamReader::EntityReference:
            fail(QStringLiteral("plik odwołuje się do nieznanej encji (%1)").arg(where()));
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::Invalid:
            return false;
        default:
            break;
        }
        return true;
    }

    // Call on a start element; returns on its end element.
    void skipElement() {
        const int level = depth_;
        while (depth_ >= level && next()) {
        }
    }

    // Calls `child` on every child element of the current element, which must consume it.
    template <typename Child> void forEachChild(Child&& child) {
        const int level = depth_;
        while (next() && depth_ >= level) {
            if (xml_.isStartElement())
                child();
        }
    }

    void readRoot() {
        forEachChild([this] {
            if (isNamed(xml_, u"group"))
                readGroup();
            else if (isNamed(xml_, u"default"))
                readDefault();
            else
                skipElement();
        });
    }

    void readGroup() {
        const QXmlStreamAttributes attributes = xml_.attributes();
        if (!attributes.hasAttribute(QStringLiteral("description"))) {
            skipElement();
            return;
        }
        IsrGroup group;
        group.description = limited(attributes, QStringLiteral("description"), kMaxNameLength,
                                    QStringLiteral("nazwa grupy"));
        const bool isRecent = TextCompare::sameText(group.description, recentGroupName_);
        if (isRecent && doc_.recent) {
            skipElement(); // only the first recently selected group counts
            return;
        }
        forEachChild([&] {
            if (isNamed(xml_, u"station"))
                readStation(group.stations);
            else
                skipElement();
        });
        if (isRecent)
            doc_.recent = std::move(group);
        else if (!group.stations.isEmpty())
            doc_.groups.append(std::move(group));
    }

    void readStation(QList<IsrStation>& into) {
        const QXmlStreamAttributes attributes = xml_.attributes();
        IsrStation station;
        station.defUrl = limited(attributes, QStringLiteral("def_url"), kMaxAddressLength,
                                 QStringLiteral("adres stacji"));
        station.name = limited(attributes, QStringLiteral("name"), kMaxNameLength,
                               QStringLiteral("nazwa stacji"));
        if (station.defUrl.isEmpty() || station.name.isEmpty()) {
            skipElement();
            return;
        }
        station.program = limited(attributes, QStringLiteral("program"), kMaxAddressLength,
                                  QStringLiteral("adres strony programu"));
        forEachChild([&] {
            if (isNamed(xml_, u"url")) {
                const QString url = readText(kMaxAddressLength, QStringLiteral("adres stacji"));
                if (!url.isEmpty())
                    station.links.append(url);
            } else {
                skipElement();
            }
        });
        into.append(std::move(station));
    }

    void readDefault() {
        IsrStation station;
        station.name = limited(xml_.attributes(), QStringLiteral("name"), kMaxNameLength,
                               QStringLiteral("nazwa stacji"));
        forEachChild([&] {
            if (isNamed(xml_, u"url"))
                station.defUrl = readText(kMaxAddressLength, QStringLiteral("adres stacji"));
            else
                skipElement();
        });
        doc_.defaultStation = std::move(station); // the last `default` element wins
    }

    // The text of the current element, refused when longer than `limit`; comments inside
    // are passed over, elements refused.
    QString readText(qsizetype limit, const QString& what) {
        QString text;
        const int level = depth_;
        while (next() && depth_ >= level) {
            if (xml_.isStartElement())
                fail(QStringLiteral("element url zawiera inne elementy zamiast samego adresu (%1)")
                         .arg(where()));
            if (xml_.isCharacters()) {
                if (text.size() + xml_.text().size() > limit)
                    tooLong(what, limit);
                text += xml_.text();
            }
        }
        return text;
    }

    const QByteArray& bytes_;
    qsizetype fed_ = 0;
    QXmlStreamReader xml_;
    const QString& recentGroupName_;
    IsrDocument doc_;
    int depth_ = 0;
};

} // namespace

IsrDocument parse(const QByteArray& bytes, const QString& recentGroupName) {
    return Walker(bytes, recentGroupName).run();
}

} // namespace kalvena::IsrReader
