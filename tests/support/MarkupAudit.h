#pragma once
// Where a text from outside would be read as markup: Qt draws a label in its automatic format,
// and any tooltip, as HTML when the text looks like HTML, and loads the pictures it names.

#include <QString>
#include <QStringList>

class QObject;

namespace kalvena::test {

// Every label, tooltip (of a widget, an action, a list or tree row) and tray hint under root
// whose text holds `marker` (a tag of the hostile text, "<img") as Qt would read it as a tag,
// each as "objectName: text". Empty when outside text shows as written everywhere.
QStringList markupShown(const QObject& root, const QString& marker);

} // namespace kalvena::test
