#pragma once
// Where the main window goes when it is shown at a stored place: a stored place may lie on a
// screen that is no longer there, or be any number a hand-edited settings file holds. Pure.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace kalvena::WindowPlacement {

// The part of the window's top (its frame's title bar) that must lie on one screen for the
// window to count as visible: that tall, and at least that wide (all of it, if narrower).
inline constexpr int kTitleStripHeight = 24;
inline constexpr int kMinVisibleWidth = 64;

// The top left corner for a window of `size` stored at (`x`, `y`). That place itself when
// the window's title strip shows on one of `screens` (their available areas); otherwise the
// nearest place wholly on `primary` (the primary screen's available area), its left and top
// edges first when the window is larger than the screen. Any int is safe.
QPoint visiblePosition(int x, int y, QSize size, const QList<QRect>& screens, const QRect& primary);

} // namespace kalvena::WindowPlacement
