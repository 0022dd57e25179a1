#include "online/NewsFeedParser.h"

#include "platform/GuardedXmlReader.h"

#include <QByteArrayView>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace kalvena::NewsFeedParser {

namespace {

// The encoding the document is meant in is UTF-8 unless a byte order mark or the declaration
// names another one (or NULs show UTF-16 without a mark).
bool meantAsUtf8(const QByteArray& bytes) {
    if (bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xFF\xFE") ||
        bytes.left(4).contains('\0'))
        return false;
    static const QRegularExpression declaration(
        QStringLiteral("^(?:\\xEF\\xBB\\xBF)?<\\?xml[^>]*?encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    const auto match = declaration.match(QString::fromLatin1(bytes.left(200)));
    if (!match.hasMatch())
        return true;
    const QString encoding = match.captured(1).toLower();
    return encoding == u"utf-8" || encoding == u"utf8";
}

// The reader refuses a whole document over one invalid byte; a feed reader shows it with the
// bytes replaced.
QByteArray repaired(const QByteArray& bytes) {
    if (!meantAsUtf8(bytes) || QByteArrayView(bytes).isValidUtf8())
        return bytes;
    return QString::fromUtf8(bytes).toUtf8();
}

class Walker {
public:
    explicit Walker(const QByteArray& bytes) : reader_(bytes, kMaxDepth) {}

    Feed run() {
        Feed feed;
        feed.outcome = Outcome::NoRssOrChannel;
        bool sawRoot = false;
        while (next()) {
            if (!xml_.isStartElement())
                continue;
            sawRoot = true;
            if (xml_.qualifiedName() != u"rss") {
                skipElement();
            } else {
                rssNamespace_ = xml_.namespaceUri().toString();
                if (readRss(feed))
                    feed.outcome = Outcome::Parsed;
            }
        }
        if (!sawRoot)
            feed.outcome = Outcome::Unusable;
        return feed;
    }

private:
    // False at the end of the document; throws GuardedXmlReader::Refused on anything unusable.
    bool next() { return reader_.next(); }
    void skipElement() { reader_.skipElement(); }

    // On a start element; returns its text content after its end element.
    QString elementText() {
        const int level = reader_.depth();
        QString text;
        while (next() && reader_.depth() >= level) {
            if (xml_.isCharacters())
                text += xml_.text();
        }
        return text.trimmed();
    }

    // An element of the feed's own vocabulary with that local name (any case).
    bool isFeedElement(QStringView name) const {
        return xml_.namespaceUri() == rssNamespace_ &&
               xml_.name().compare(name, Qt::CaseInsensitive) == 0;
    }

    // On `rss`; true when it held a channel, which is read into `feed`.
    bool readRss(Feed& feed) {
        const int level = reader_.depth();
        bool found = false;
        while (next() && reader_.depth() >= level) {
            if (!xml_.isStartElement())
                continue;
            if (!found && xml_.qualifiedName() == u"channel") {
                readChannel(feed);
                found = true;
            } else {
                skipElement();
            }
        }
        return found;
    }

    void readChannel(Feed& feed) {
        QList<ChannelChild>& children = feed.channelChildren;
        const int level = reader_.depth();
        bool inText = false; // adjacent character tokens are one text child
        bool sawItem = false;
        while (next() && reader_.depth() >= level) {
            if (xml_.isStartElement()) {
                inText = false;
                if (isFeedElement(u"item")) {
                    children.append(readItem());
                    sawItem = true;
                    continue;
                }
                if (isFeedElement(u"link")) {
                    feed.channelLink = elementText();
                } else {
                    skipElement();
                }
                if (!sawItem)
                    children.append(ChannelChild{});
            } else if (sawItem) {
                continue;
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
        const int level = reader_.depth();
        while (next() && reader_.depth() >= level) {
            if (!xml_.isStartElement())
                continue;
            if (isFeedElement(u"title"))
                item.title = elementText();
            else if (isFeedElement(u"link"))
                item.link = elementText();
            else
                skipElement();
        }
        return item;
    }

    GuardedXmlReader reader_;
    const QXmlStreamReader& xml_ = reader_.xml();
    QString rssNamespace_;
};

} // namespace

Feed parse(const QByteArray& bytes) {
    try {
        return Walker(repaired(bytes)).run();
    } catch (const GuardedXmlReader::Refused&) {
        return {};
    }
}

} // namespace kalvena::NewsFeedParser
