#pragma once
// Where the program's files are. "The program's folder" is the folder of the program file
// when it is writable (a build tree, a portable folder); an installed copy under a
// read-only prefix keeps its writable files in $XDG_DATA_HOME/kalvena instead.

#include <QString>

namespace kalvena::AppPaths {

// Full path of the running program file, symbolic links resolved.
QString executablePath();

// Folder for the files the program writes beside itself (the default list), created when
// needed. No trailing '/'.
QString programFolder();

// A read-only data file shipped with the program (for example "help/kalvena.html" or
// "Library/lame"): beside the program, else in the installed data folder. Empty when
// found nowhere.
QString findDataFile(const QString& relativePath);

} // namespace kalvena::AppPaths
