#pragma once
// Reads the maker's programme news, an RSS document: the root element `rss` holds
// `channel`, whose `item` children carry `title` and `link`. Pure: takes the bytes.
//
// The children of the channel up to its first item keep their places (header elements,
// comments, text), because the news list is indexed by that place; after the first item only
// items count, as a feed reader shows them. Children of the channel and of an item are known
// by their local name, ignoring case, in the namespace of `rss` (none in RSS 2.0): another
// vocabulary's `itunes:title` or `atom:link` is not the item's title or link. `rss` and
// `channel` are known by their exact name. A document meant as UTF-8 (declared so, or not
// declared) with a few invalid bytes is read with them replaced. Entity declarations (the road
// to expansion bombs), nesting deeper than kMaxDepth and malformed XML make the whole
// document unusable.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace kalvena::NewsFeedParser {

inline constexpr int kMaxDepth = 64;

enum class Outcome {
    Parsed,
    NoRssOrChannel, // well-formed, but not the feed the program reads
    Unusable,       // empty, malformed or refused
};

struct ChannelChild {
    bool isItem = false;
    // The text of the item's last `title` and `link` child; nullopt when it has none.
    std::optional<QString> title;
    std::optional<QString> link;
};

struct Feed {
    Outcome outcome = Outcome::Unusable;
    QList<ChannelChild> channelChildren;
    // The text of the channel's own last `link` child.
    std::optional<QString> channelLink;
};

Feed parse(const QByteArray& bytes);

} // namespace kalvena::NewsFeedParser
