#pragma once
// The program's open and save dialogs, behind an interface so that windows can be driven
// by tests that choose the files.

#include <QString>

class QWidget;

namespace kalvena {

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen path, or empty when the user cancelled. `filter` is in Qt's form,
    // for example "Plik internetowych stacji radiowych (*.isr)". The dialog opens in
    // `folder`; empty leaves that to the toolkit.
    virtual QString openFile(QWidget* owner, const QString& title, const QString& filter,
                             const QString& folder = {}) = 0;
    virtual QString saveFile(QWidget* owner, const QString& title, const QString& filter,
                             const QString& folder = {}) = 0;
};

} // namespace kalvena
