#pragma once

#include "platform/MessageBoxes.h"

namespace kalvena {

class QtMessageBoxes : public MessageBoxes {
public:
    void show(QWidget* owner, const QString& caption, const QString& text, Icon icon) override;
    bool ask(QWidget* owner, const QString& caption, const QString& text,
             Icon icon = Icon::Warning) override;

    // Each box also goes to the log (stderr) as one line when it opens: a box nobody saw (the
    // session ended under it) is kept there, and a test of the whole program can tell that
    // a box is open.
    static void logBox(const QString& caption, const QString& text);
};

} // namespace kalvena
