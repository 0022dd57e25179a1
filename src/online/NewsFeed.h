#pragma once
// The maker's programme news for the status bar: the titles and links read from the feed,
// the entry shown last and the link a click opens. Main thread only.
//
// The two lists always have the same length. Entries for children of the channel that are not
// items stay empty; the rotation starts, and starts again, at the first entry with a title. An
// item without a link has the channel's link, or none (a click then opens nothing).

#include <QString>
#include <QStringList>

namespace kalvena {

class NewsFeed {
public:
    // `allProgramsUrl` is the default entry's link.
    explicit NewsFeed(QString allProgramsUrl);

    static inline const QString kDefaultTitle =
        QStringLiteral(">> Zestawienie wszystkich programów <<");

    // The lists hold the default entry alone.
    void ResetNewsToDefault();
    // Takes the downloaded feed at `path` (a missing file gives the default entry) and
    // deletes the file in every case.
    void ApplyFeedFile(const QString& path);
    void ApplyFeed(const QByteArray& bytes);
    // Moves to the next entry and returns its title; CurrentNewsLink() follows.
    QString NextNewsItem();

    const QStringList& NewsTitles() const { return NewsTitles_; }
    const QStringList& NewsLinks() const { return NewsLinks_; }
    const QString& CurrentNewsLink() const { return CurrentNewsLink_; }
    void setCurrentNewsLink(const QString& link) { CurrentNewsLink_ = link; }
    const QString& AllProgramsUrl() const { return AllProgramsUrl_; }
    bool FeedFetched() const { return FeedFetched_; }
    void setFeedFetched(bool fetched) { FeedFetched_ = fetched; }

private:
    int firstEntryWithTitle() const;

    QString AllProgramsUrl_;
    QStringList NewsTitles_;
    QStringList NewsLinks_;
    QString CurrentNewsLink_;
    bool FeedFetched_ = false;
    int NewsIndex_ = -1;
};

} // namespace kalvena
