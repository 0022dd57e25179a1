#include "shell/KalvenaApplication.h"

#include "platform/UserError.h"
#include "platform/view/QtMessageBoxes.h"

#include <QMessageBox>
#include <QWidget>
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
    } catch (const UserError& e) {
        ShowException(e.message());
    } catch (const std::exception& e) {
        ShowException(QString::fromUtf8(e.what()));
    }
    return false;
}

void KalvenaApplication::ShowException(const QString& message) {
    // Over the main window when there is one, modal to it alone; before it exists, on its own.
    QWidget* mainWindow = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("f_MainForm"))
            mainWindow = w;
    }
    QtMessageBoxes().show(mainWindow, QStringLiteral("BŁĄD !!!"), message,
                          MessageBoxes::Icon::Error);
}

} // namespace kalvena
