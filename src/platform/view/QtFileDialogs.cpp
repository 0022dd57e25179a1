#include "platform/view/QtFileDialogs.h"

#include <QFileDialog>

namespace kalvena {

namespace {
// Set on its own: the folder given to the constructor alone leaves the widget-based dialog
// in the working directory.
void openIn(QFileDialog& dialog, const QString& folder) {
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
}
} // namespace

QString QtFileDialogs::openFile(QWidget* owner, const QString& title, const QString& filter,
                                const QString& folder) {
    QFileDialog dialog(owner, title, folder, filter);
    dialog.setObjectName(QStringLiteral("kalvenaFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    openIn(dialog, folder);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString QtFileDialogs::saveFile(QWidget* owner, const QString& title, const QString& filter,
                                const QString& folder) {
    QFileDialog dialog(owner, title, folder, filter);
    dialog.setObjectName(QStringLiteral("kalvenaFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The program asks about replacing a file itself, with its own words.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    openIn(dialog, folder);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

} // namespace kalvena
