#pragma once
// What the update file told the program in this run: the version on offer with its
// download address and note, and the two addresses the About window shows (the maker's
// home page and a document link). Main thread only.

#include <QString>

namespace kalvena {

class UpdateInfo {
public:
    // `homePageUrl` stands in whenever the file names no home page.
    explicit UpdateInfo(QString homePageUrl);

    // Reads the downloaded update file at `path` (a missing or unreadable file gives the
    // defaults) and deletes it. The file counts as read even when it was missing.
    void ReadVersionInfo(const QString& path);
    // True when the version on offer is later than `ownVersion`.
    bool IsNewerVersion(const QString& ownVersion) const;

    const QString& OfferedVersion() const { return OfferedVersion_; }
    const QString& UpdateDownloadUrl() const { return UpdateDownloadUrl_; }
    const QString& UpdateWhatsNew() const { return UpdateWhatsNew_; }
    bool VersionFetched() const { return VersionFetched_; }
    // The About window's web label text and the job label's document link.
    const QString& HomePage() const { return HomePage_; }
    const QString& CvFile() const { return CvFile_; }

    static inline const QString kStartVersion = QStringLiteral("1.0.0.0");

private:
    void useDefaults();

    QString HomePageUrl_;
    QString OfferedVersion_ = kStartVersion;
    QString UpdateDownloadUrl_;
    QString UpdateWhatsNew_;
    bool VersionFetched_ = false;
    QString HomePage_;
    QString CvFile_;
};

} // namespace kalvena
