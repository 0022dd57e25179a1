#include "shell/KalvenaApplication.h"

#include "platform/QtMessageBoxes.h"
#include "platform/RegistryError.h"

#include <QMessageBox>
#include <exception>

namespace kalvena {

KalvenaApplication::KalvenaApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setOrganizationName(QStringLiteral("Velmoor"));
    setApplicationName(QStringLiteral("kalvena"));
    setApplicationVersion(QStringLiteral(KALVENA_VERSION_TEXT));
    setDesktopFileName(QStringLiteral("kalvena"));
}

bool KalvenaApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const RegistryError& e) {
        ShowException(e.message());
    } catch (const std::exception& e) {
        ShowException(QString::fromUtf8(e.what()));
    }
    return false;
}

void KalvenaApplication::ShowException(const QString& message) {
    QtMessageBoxes::logBox(QStringLiteral("BŁĄD !!!"), message);
    QMessageBox::critical(nullptr, QStringLiteral("BŁĄD !!!"), message);
}

} // namespace kalvena
