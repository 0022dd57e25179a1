#include "online/NewsFeed.h"

#include "online/NewsFeedParser.h"

#include <QFile>

namespace kalvena {

namespace {
// The feed is a few kilobytes; anything this large is not it.
constexpr qint64 kMaxFeedSize = 8 * 1024 * 1024;
} // namespace

NewsFeed::NewsFeed(QString allProgramsUrl)
    : AllProgramsUrl_(std::move(allProgramsUrl)), CurrentNewsLink_(AllProgramsUrl_) {
}

void NewsFeed::ResetNewsToDefault() {
    NewsTitles_ = QStringList{kDefaultTitle};
    NewsLinks_ = QStringList{AllProgramsUrl_};
}

void NewsFeed::ApplyFeedFile(const QString& path) {
    QFile file(path);
    if (!file.exists()) {
        ResetNewsToDefault();
        return;
    }
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly) && file.size() <= kMaxFeedSize)
        bytes = file.read(kMaxFeedSize);
    file.close();
    QFile::remove(path);
    ApplyFeed(bytes);
}

void NewsFeed::ApplyFeed(const QByteArray& bytes) {
    const NewsFeedParser::Feed feed = NewsFeedParser::parse(bytes);
    switch (feed.outcome) {
    case NewsFeedParser::Outcome::Unusable:
        ResetNewsToDefault();
        return;
    case NewsFeedParser::Outcome::NoRssOrChannel:
        return; // the lists stay as they were; the next entry falls back to the default
    case NewsFeedParser::Outcome::Parsed:
        break;
    }
    const qsizetype n = feed.channelChildren.size();
    if (n == 0)
        return;
    // Entries that were there keep their text; only items overwrite theirs. An item without a
    // link of its own leads to the channel's, or nowhere.
    NewsTitles_.resize(n);
    NewsLinks_.resize(n);
    for (qsizetype i = 0; i < n; ++i) {
        const NewsFeedParser::ChannelChild& child = feed.channelChildren[i];
        if (!child.isItem)
            continue;
        if (child.title)
            NewsTitles_[i] = *child.title;
        NewsLinks_[i] = child.link && !child.link->isEmpty() ? *child.link
                                                             : feed.channelLink.value_or(QString());
    }
}

int NewsFeed::firstEntryWithTitle() const {
    for (int i = 0; i < NewsTitles_.size() && i < NewsLinks_.size(); ++i) {
        if (!NewsTitles_[i].isEmpty())
            return i;
    }
    return -1;
}

QString NewsFeed::NextNewsItem() {
    if (NewsIndex_ == -1) {
        NewsIndex_ = firstEntryWithTitle();
    } else {
        ++NewsIndex_;
        if (NewsIndex_ >= NewsLinks_.size()) {
            const int first = firstEntryWithTitle();
            if (first >= 0)
                NewsIndex_ = first;
        }
    }
    if (NewsIndex_ >= 0 && NewsIndex_ < NewsTitles_.size()) {
        CurrentNewsLink_ = NewsLinks_.value(NewsIndex_);
        return NewsTitles_[NewsIndex_];
    }
    ResetNewsToDefault();
    CurrentNewsLink_ = AllProgramsUrl_;
    return kDefaultTitle;
}

} // namespace kalvena
