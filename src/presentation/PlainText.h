#pragma once
// Text from outside (station and group names, titles, directory fields, the news, the update
// file) shown where Qt would read markup: a tooltip, or a label that must stay rich. Qt takes
// a text that looks like HTML for HTML, and an <img> in it is loaded from wherever it points
// (a station named "<img src='file:///dev/zero'>" took 722 MB at a hover). Labels showing such
// text are set to Qt::PlainText; what cannot be goes through here.

#include <QString>

namespace kalvena::PlainText {

// What to give setToolTip so that `plain` shows as written: itself when Qt would not read it
// as markup, else escaped into a paragraph (line breaks kept).
QString toolTip(const QString& plain);

} // namespace kalvena::PlainText
