#pragma once
// What a key pressed on a group row of the station list does to the group, so that the
// keyboard alone opens and closes groups: Right or "+" opens, Left or "-" closes, Enter
// toggles. Keys with Ctrl, Alt or Meta are the window's shortcuts, never the group's.

#include <Qt>

namespace kalvena::GroupKeys {

enum class Action { None, Open, Close, Toggle };

Action forKey(int key, Qt::KeyboardModifiers modifiers, bool open);

} // namespace kalvena::GroupKeys
