#pragma once
// Reads the maker's programme news, an RSS document: the root element `rss` holds
// `channel`, whose `item` children carry `title` and `link`. Pure: takes the bytes.
//
// Every child of the channel keeps its place (items and everything else: header elements,
// comments, text), because the news list is indexed by that place. Children of the channel
// and of an item are known by their local name, ignoring case; `rss` and `channel` by their
// exact name. Entity declarations (the road to expansion bombs), nesting deeper than
// kMaxDepth and malformed XML make the whole document unusable.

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
};

Feed parse(const QByteArray& bytes);

} // namespace kalvena::NewsFeedParser
