#include "platform/view/QtMessageBoxes.h"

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

// Texts may carry names from outside (a station's, a file's): never read as markup.
void QtMessageBoxes::show(QWidget* owner, const QString& caption, const QString& text, Icon icon) {
    logBox(captionOrDefault(caption), text);
    if (!owner) {
        // Before the window exists (or when the program is about to end): the box is all
        // there is, and the program waits for it.
        QMessageBox box(toQt(icon), captionOrDefault(caption), text, QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return;
    }
    // Modal to its window only, and not waited for: the tray, the desktop's media controls
    // and the program's other windows go on while it is open.
    auto* box = new QMessageBox(toQt(icon), captionOrDefault(caption), text, QMessageBox::Ok,
                                owner->window());
    box->setObjectName(QStringLiteral("kalvenaMessageBox"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

bool QtMessageBoxes::ask(QWidget* owner, const QString& caption, const QString& text, Icon icon) {
    logBox(captionOrDefault(caption), text);
    // The answer is needed now; the question still blocks only its own window.
    QMessageBox box(toQt(icon), captionOrDefault(caption), text, QMessageBox::Yes | QMessageBox::No,
                    owner ? owner->window() : nullptr);
    box.setObjectName(QStringLiteral("kalvenaMessageBox"));
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    if (owner)
        box.setWindowModality(Qt::WindowModal);
    return box.exec() == QMessageBox::Yes;
}

} // namespace kalvena
