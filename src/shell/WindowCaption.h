#pragma once

#include <QString>

namespace kalvena {

// The main window's title for a list of `count` stations, with the count's noun in the
// form Polish grammar wants (1 stacja; 2-4, 22-24, 102-104 stacje; 12-14 and the rest stacji).
QString WindowCaption(int count, bool listFileExists, const QString& listName);

} // namespace kalvena
