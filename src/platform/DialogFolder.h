#pragma once
// Where the program's file dialogs open. Pure apart from looking at the file system.

#include <QString>

namespace kalvena::DialogFolder {

// The folder used last while it still exists, else the folder of the current file while it
// exists, else the home folder.
QString start(const QString& lastUsed, const QString& currentFile);

// The folder to remember after a dialog gave `chosenFile`.
QString of(const QString& chosenFile);

} // namespace kalvena::DialogFolder
