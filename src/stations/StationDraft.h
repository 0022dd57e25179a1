#pragma once
// What the station editor holds when OK is pressed, and why the list may refuse it.

#include <QString>
#include <QStringList>

namespace kalvena {

struct StationDraft {
    QString name;
    QString url;
    QString group;
    QString program;
    QStringList links;
};

struct DraftRefusal {
    // The field to mend, where the editor puts the focus.
    enum class Field { Group, Any, Url, Links, Name };
    Field field = Field::Any;
    // A warning box of its own caption rather than the program's error box.
    bool warning = false;
    QString text;
    // The editor closes as after a save (a name its group has): the list stays as it was.
    bool closesEditor = false;
};

} // namespace kalvena
