#include "online/NewsFeedParser.h"

#include <QXmlStreamReader>

namespace kalvena::NewsFeedParser {

namespace {

struct Refused {};

bool hasLocalName(const QXmlStreamReader& xml, QStringView name) {
    return xml.name().compare(name, Qt::CaseInsensitive) == 0;
}

class Walker {
public:
    explicit Walker(const QByteArray& bytes) : xml_(bytes) {}

    Feed run() {
        Feed feed;
        feed.outcome = Outcome::NoRssOrChannel;
        bool sawRoot = false;
        while (next()) {
            if (!xml_.isStartElement())
                continue;
            sawRoot = true;
            if (xml_.qualifiedName() != u"rss")
                skipElement();
            else if (readRss(feed.channelChildren))
                feed.outcome = Outcome::Parsed;
        }
        if (!sawRoot)
            feed.outcome = Outcome::Unusable;
        return feed;
    }

private:
    // False at the end of the document; throws Refused on anything unusable.
    bool next() {
        const QXmlStreamReader::TokenType token = xml_.readNext();
        if (xml_.hasError())
            throw Refused{};
        switch (token) {
        case QXmlStreamReader::StartElement:
            if (++depth_ > kMaxDepth)
                throw Refused{};
            break;
        case QXmlStreamReader::EndElement:
            --depth_;
            break;
        case QXmlStreamReader::DTD:
            if (!xml_.entityDeclarations().isEmpty())
                throw Refused{};
            break;
        case QXmlStreamReader::EntityReference:
            throw Refused{};
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::Invalid:
            return false;
        default:
            break;
        }
        return true;
    }

    // On a start element; returns after its end element.
    void skipElement() {
        const int level = depth_;
        while (depth_ >= level && next()) {
        }
    }

    // On a start element; returns its text content after its end element.
    QString elementText() {
        const int level = depth_;
        QString text;
        while (next() && depth_ >= level) {
            if (xml_.isCharacters())
                text += xml_.text();
        }
        return text.trimmed();
    }

    // On `rss`; true when it held a channel, which is read into `children`.
    bool readRss(QList<ChannelChild>& children) {
        const int level = depth_;
        bool found = false;
        while (next() && depth_ >= level) {
            if (!xml_.isStartElement())
                continue;
            if (!found && xml_.qualifiedName() == u"channel") {
                readChannel(children);
                found = true;
            } else {
                skipElement();
            }
        }
        return found;
    }

    void readChannel(QList<ChannelChild>& children) {
        const int level = depth_;
        bool inText = false; // adjacent character tokens are one text child
        while (next() && depth_ >= level) {
            if (xml_.isStartElement()) {
                inText = false;
                if (hasLocalName(xml_, u"item")) {
                    children.append(readItem());
                } else {
                    children.append(ChannelChild{});
                    skipElement();
                }
            } else if (xml_.isComment() || xml_.isProcessingInstruction()) {
                inText = false;
                children.append(ChannelChild{});
            } else if (xml_.isCharacters() && !xml_.isWhitespace()) {
                if (!inText || xml_.isCDATA())
                    children.append(ChannelChild{});
                inText = !xml_.isCDATA();
            }
        }
    }

    ChannelChild readItem() {
        ChannelChild item;
        item.isItem = true;
        const int level = depth_;
        while (next() && depth_ >= level) {
            if (!xml_.isStartElement())
                continue;
            if (hasLocalName(xml_, u"title"))
                item.title = elementText();
            else if (hasLocalName(xml_, u"link"))
                item.link = elementText();
            else
                skipElement();
        }
        return item;
    }

    QXmlStreamReader xml_;
    int depth_ = 0;
};

} // namespace

Feed parse(const QByteArray& bytes) {
    try {
        return Walker(bytes).run();
    } catch (const Refused&) {
        return {};
    }
}

} // namespace kalvena::NewsFeedParser
