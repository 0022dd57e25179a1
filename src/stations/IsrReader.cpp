#include "stations/IsrReader.h"

#include "platform/GuardedXmlReader.h"
#include "stations/StationListError.h"
#include "stations/TextCompare.h"

#include <QXmlStreamReader>

namespace kalvena::IsrReader {

namespace {

bool isNamed(const QXmlStreamReader& xml, QStringView name) {
    return TextCompare::sameText(xml.name(), name);
}

// Walks the document token by token through the guarded reader, which enforces the limits.
class Walker {
public:
    Walker(const QByteArray& bytes, const QString& recentGroupName)
        : reader_(bytes, kMaxDepth), recentGroupName_(recentGroupName) {}

    IsrDocument run() {
        try {
            while (reader_.next()) {
                if (xml_.isStartElement()) {
                    readRoot();
                    break;
                }
            }
            while (reader_.next()) {
                // Whatever follows the root still has to be well-formed.
            }
        } catch (const GuardedXmlReader::Refused& refused) {
            fail(refusalText(refused.why));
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

    // Where the reader stands (it stays where it refused).
    QString where() const {
        return QStringLiteral("wiersz %1, kolumna %2")
            .arg(xml_.lineNumber())
            .arg(xml_.columnNumber());
    }

    QString refusalText(GuardedXmlReader::Refusal why) const {
        switch (why) {
        case GuardedXmlReader::Refusal::Truncated:
            return QStringLiteral("plik jest pusty albo urwany w połowie (%1)").arg(where());
        case GuardedXmlReader::Refusal::Malformed:
            return QStringLiteral("plik nie jest poprawnym dokumentem XML (błąd: %1)").arg(where());
        case GuardedXmlReader::Refusal::TooDeep:
            return QStringLiteral("elementy pliku są zagnieżdżone zbyt głęboko (%1)").arg(where());
        case GuardedXmlReader::Refusal::EntityDeclarations:
            return QStringLiteral("plik zawiera deklaracje encji (<!ENTITY>), których lista stacji "
                                  "nie może zawierać");
        case GuardedXmlReader::Refusal::UnknownEntity:
            break;
        }
        return QStringLiteral("plik odwołuje się do nieznanej encji (%1)").arg(where());
    }

    void skipElement() { reader_.skipElement(); }
    template <typename Child> void forEachChild(Child&& child) {
        reader_.forEachChild(std::forward<Child>(child));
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
        const int level = reader_.depth();
        while (reader_.next() && reader_.depth() >= level) {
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

    GuardedXmlReader reader_;
    const QXmlStreamReader& xml_ = reader_.xml();
    const QString& recentGroupName_;
    IsrDocument doc_;
};

} // namespace

IsrDocument parse(const QByteArray& bytes, const QString& recentGroupName) {
    return Walker(bytes, recentGroupName).run();
}

} // namespace kalvena::IsrReader
