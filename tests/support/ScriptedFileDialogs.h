#pragma once
// Open and save dialogs that give the paths a test scripted, and remember what was asked.

#include "platform/FileDialogs.h"

#include <QStringList>

namespace kalvena::test {

class ScriptedFileDialogs : public FileDialogs {
public:
    QString openFile(QWidget*, const QString& title, const QString& filter) override {
        titles.append(title);
        filters.append(filter);
        return chosen.isEmpty() ? QString() : chosen.takeFirst();
    }
    QString saveFile(QWidget*, const QString& title, const QString& filter) override {
        titles.append(title);
        filters.append(filter);
        return chosen.isEmpty() ? QString() : chosen.takeFirst();
    }

    QStringList chosen; // the next answers; an empty one is a cancel
    QStringList titles;
    QStringList filters;
};

} // namespace kalvena::test
