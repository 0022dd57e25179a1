#pragma once
// The start-up's decision whether this process may run at all, made before any window
// exists.

class QWidget;

namespace kalvena {

class InstanceGuard;

// The copy limit: "RunOnlyOnece" read as an integer, 1 when missing or of another type.
int ReadInstanceLimit();

// True when this process must end at once: the limit is reached (a live copy has then
// been asked to come forward) or the guard cannot work. Shows nothing of its own.
bool AppAlreadyRunning(InstanceGuard& guard, int limit);

// What a running copy does when asked to come forward: out of the tray or the minimised
// state, shown and raised.
void RestoreAndRaise(QWidget* window);

} // namespace kalvena
