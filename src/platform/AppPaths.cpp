#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kalvena::AppPaths {

QString executablePath() {
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    const QString resolved = self.canonicalFilePath();
    if (!resolved.isEmpty())
        return resolved;
    return QCoreApplication::applicationFilePath();
}

QString programFolder() {
    const QString own = QFileInfo(executablePath()).absolutePath();
    if (QFileInfo(own).isWritable())
        return own;
    const QString perUser = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                            QStringLiteral("/kalvena");
    QDir().mkpath(perUser);
    return perUser;
}

QString findDataFile(const QString& relativePath) {
    const QString own = QFileInfo(executablePath()).absolutePath();
    const QString candidates[] = {
        own + u'/' + relativePath,
        own + QStringLiteral("/../share/kalvena/") + relativePath, // relocated install
        QStringLiteral(KALVENA_DATA_DIR "/") + relativePath,
    };
    for (const QString& candidate : candidates) {
        if (QFileInfo::exists(candidate))
            return QFileInfo(candidate).absoluteFilePath();
    }
    return {};
}

} // namespace kalvena::AppPaths
