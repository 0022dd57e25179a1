#include "stations/GroupKeys.h"

namespace kalvena::GroupKeys {

Action forKey(int key, Qt::KeyboardModifiers modifiers, bool open) {
    // Shift stays allowed: "+" is Shift+"=" on most layouts; the keypad's keys carry their own
    // modifier.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return Action::None;
    switch (key) {
    case Qt::Key_Right:
    case Qt::Key_Plus:
        return open ? Action::None : Action::Open;
    case Qt::Key_Left:
    case Qt::Key_Minus:
        return open ? Action::Close : Action::None;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Action::Toggle;
    default:
        return Action::None;
    }
}

} // namespace kalvena::GroupKeys
