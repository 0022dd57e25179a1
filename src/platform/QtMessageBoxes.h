#pragma once

#include "platform/MessageBoxes.h"

namespace kalvena {

class QtMessageBoxes : public MessageBoxes {
public:
    void show(QWidget* owner, const QString& caption, const QString& text, Icon icon) override;
    bool ask(QWidget* owner, const QString& caption, const QString& text,
             Icon icon = Icon::Warning) override;
};

} // namespace kalvena
