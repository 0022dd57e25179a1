#pragma once
// Open and save dialogs that give the paths a test scripted, and remember what was asked.

#include "platform/FileDialogs.h"

#include <QStringList>

namespace kalvena::test {

class ScriptedFileDialogs : public FileDialogs {
public:
    QString openFile(QWidget*, const QString& title, const QString& filter,
                     const QString& folder = {}) override {
        return answer(title, filter, folder);
    }
    QString saveFile(QWidget*, const QString& title, const QString& filter,
                     const QString& folder = {}) override {
        return answer(title, filter, folder);
    }

    QStringList chosen; // the next answers; an empty one is a cancel
    QStringList titles;
    QStringList filters;
    QStringList folders; // where each dialog opened

private:
    QString answer(const QString& title, const QString& filter, const QString& folder) {
        titles.append(title);
        filters.append(filter);
        folders.append(folder);
        return chosen.isEmpty() ? QString() : chosen.takeFirst();
    }
};

} // namespace kalvena::test
