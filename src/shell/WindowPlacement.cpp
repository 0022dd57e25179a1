#include "shell/WindowPlacement.h"

#include <algorithm>

namespace kalvena::WindowPlacement {

namespace {

// In 64 bits: a stored corner near the ends of int has no room for the window's size.
struct Span {
    qint64 first;
    qint64 last; // inclusive
};

qint64 overlap(Span a, Span b) {
    return std::max<qint64>(0, std::min(a.last, b.last) - std::max(a.first, b.first) + 1);
}

// The position in [first, last - length + 1], or `first` when the length does not fit.
qint64 clampInto(qint64 position, qint64 length, Span area) {
    return std::max(area.first, std::min(position, area.last - length + 1));
}

} // namespace

QPoint visiblePosition(int x, int y, QSize size, const QList<QRect>& screens,
                       const QRect& primary) {
    const qint64 width = std::max(1, size.width());
    const qint64 height = std::max(1, size.height());
    const Span across{x, x + width - 1};
    const qint64 stripHeight = std::min<qint64>(kTitleStripHeight, height);
    const Span strip{y, y + stripHeight - 1};
    const qint64 wideEnough = std::min<qint64>(kMinVisibleWidth, width);
    for (const QRect& screen : screens) {
        if (screen.isEmpty())
            continue;
        if (overlap(across, {screen.left(), screen.right()}) >= wideEnough &&
            overlap(strip, {screen.top(), screen.bottom()}) == stripHeight)
            return QPoint(x, y);
    }
    if (primary.isEmpty())
        return QPoint(x, y);
    return QPoint(int(clampInto(x, width, {primary.left(), primary.right()})),
                  int(clampInto(y, height, {primary.top(), primary.bottom()})));
}

} // namespace kalvena::WindowPlacement
