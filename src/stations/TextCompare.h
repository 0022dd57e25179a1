#pragma once
// The two ways the station list compares texts.

#include <QString>
#include <QStringView>

namespace kalvena::TextCompare {

// Group and station names, addresses and element names of the list file are equal when
// they match ignoring case under the user's locale ("Łódź" equals "ŁÓDŹ").
bool sameText(QStringView a, QStringView b);

// A key that is equal for exactly the texts sameText() calls equal, for hashing.
QString foldKey(QStringView text);

// The list view's order of stations inside a group: only a to z are folded (to upper
// case), every other character compares by its UTF-16 code, and a prefix sorts first.
// Negative, zero or positive like strcmp.
int compareAsciiIgnoringCase(QStringView a, QStringView b);

} // namespace kalvena::TextCompare
