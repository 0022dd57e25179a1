#include "platform/QtMessageBoxes.h"

#include <QMessageBox>

namespace kalvena {

namespace {
QString captionOrDefault(const QString& caption) {
    return caption.isEmpty() ? QStringLiteral("Kalvena") : caption;
}

QMessageBox::Icon toQt(MessageBoxes::Icon icon) {
    switch (icon) {
    case MessageBoxes::Icon::Error:
        return QMessageBox::Critical;
    case MessageBoxes::Icon::Warning:
        return QMessageBox::Warning;
    case MessageBoxes::Icon::Information:
        return QMessageBox::Information;
    case MessageBoxes::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

void QtMessageBoxes::show(QWidget* owner, const QString& caption, const QString& text, Icon icon) {
    QMessageBox box(toQt(icon), captionOrDefault(caption), text, QMessageBox::Ok, owner);
    box.exec();
}

bool QtMessageBoxes::ask(QWidget* owner, const QString& caption, const QString& text, Icon icon) {
    QMessageBox box(toQt(icon), captionOrDefault(caption), text, QMessageBox::Yes | QMessageBox::No,
                    owner);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

} // namespace kalvena
