#pragma once
// The program's message boxes, behind an interface so that windows can be driven by tests
// that answer and record them.

#include <QString>

class QWidget;

namespace kalvena {

class MessageBoxes {
public:
    enum class Icon { None, Error, Warning, Information };

    virtual ~MessageBoxes() = default;
    // An OK box. An empty caption gives the program's own name.
    virtual void show(QWidget* owner, const QString& caption, const QString& text, Icon icon) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool ask(QWidget* owner, const QString& caption, const QString& text,
                     Icon icon = Icon::Warning) = 0;
};

} // namespace kalvena
