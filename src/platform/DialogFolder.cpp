#include "platform/DialogFolder.h"

#include <QDir>
#include <QFileInfo>

namespace kalvena::DialogFolder {

QString start(const QString& lastUsed, const QString& currentFile) {
    if (!lastUsed.isEmpty() && QFileInfo(lastUsed).isDir())
        return QDir::cleanPath(lastUsed);
    if (!currentFile.isEmpty()) {
        const QFileInfo current(currentFile);
        if (current.absoluteDir().exists())
            return current.absolutePath();
    }
    return QDir::homePath();
}

QString of(const QString& chosenFile) {
    return chosenFile.isEmpty() ? QString() : QFileInfo(chosenFile).absolutePath();
}

} // namespace kalvena::DialogFolder
