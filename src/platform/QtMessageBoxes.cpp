#include "platform/QtMessageBoxes.h"

#include <QMessageBox>
#include <cstdio>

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

void QtMessageBoxes::logBox(const QString& caption, const QString& text) {
    QString line = text;
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    std::fprintf(stderr, "kalvena: box \"%s\": %s\n", caption.toUtf8().constData(),
                 line.toUtf8().constData());
}

void QtMessageBoxes::show(QWidget* owner, const QString& caption, const QString& text, Icon icon) {
    logBox(captionOrDefault(caption), text);
    QMessageBox box(toQt(icon), captionOrDefault(caption), text, QMessageBox::Ok, owner);
    // Texts may carry names from outside (a station's, a file's): never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool QtMessageBoxes::ask(QWidget* owner, const QString& caption, const QString& text, Icon icon) {
    logBox(captionOrDefault(caption), text);
    QMessageBox box(toQt(icon), captionOrDefault(caption), text, QMessageBox::Yes | QMessageBox::No,
                    owner);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

} // namespace kalvena
