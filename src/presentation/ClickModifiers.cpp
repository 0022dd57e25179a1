#include "presentation/ClickModifiers.h"

#include <QMouseEvent>
#include <QWidget>

namespace kalvena {

ClickModifiers::ClickModifiers(QWidget* button) : QObject(button) {
    button->installEventFilter(this);
}

Qt::KeyboardModifiers ClickModifiers::take() {
    return std::exchange(held_, Qt::NoModifier);
}

bool ClickModifiers::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress)
        held_ = static_cast<QMouseEvent*>(event)->modifiers();
    return QObject::eventFilter(watched, event);
}

} // namespace kalvena
