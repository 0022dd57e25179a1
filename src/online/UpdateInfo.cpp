#include "online/UpdateInfo.h"

#include "online/IniFile.h"
#include "online/VersionNumber.h"

#include <QFile>

namespace kalvena {

namespace {
const QString kData = QStringLiteral("dane");
const QString kProgram = QStringLiteral("Kalvena");
} // namespace

UpdateInfo::UpdateInfo(QString homePageUrl)
    : HomePageUrl_(std::move(homePageUrl)), HomePage_(HomePageUrl_) {
}

void UpdateInfo::useDefaults() {
    HomePage_ = HomePageUrl_;
    CvFile_.clear();
    UpdateDownloadUrl_.clear();
    UpdateWhatsNew_.clear();
}

void UpdateInfo::ReadVersionInfo(const QString& path) {
    VersionFetched_ = true;
    const bool exists = QFile::exists(path);
    const std::optional<IniFile> ini = exists ? IniFile::load(path) : std::nullopt;
    if (!ini) {
        useDefaults();
    } else {
        HomePage_ = ini->value(kData, QStringLiteral("OSHomePage"), HomePageUrl_);
        CvFile_ = ini->value(kData, QStringLiteral("CV_File"), QString());
        if (ini->hasSection(kProgram)) {
            OfferedVersion_ = ini->value(kProgram, QStringLiteral("version"), OfferedVersion_);
            UpdateDownloadUrl_ = ini->value(kProgram, QStringLiteral("url"), UpdateDownloadUrl_);
            UpdateWhatsNew_ = ini->value(kProgram, QStringLiteral("new"), UpdateWhatsNew_);
        } else {
            UpdateDownloadUrl_.clear();
            UpdateWhatsNew_.clear();
        }
    }
    if (exists)
        QFile::remove(path);
}

bool UpdateInfo::IsNewerVersion(const QString& ownVersion) const {
    return kalvena::IsNewerVersion(OfferedVersion_, ownVersion);
}

} // namespace kalvena
