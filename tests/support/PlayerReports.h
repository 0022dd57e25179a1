#pragma once
// What the window's report channel said, as a spy on PlayerReportChannel::received holds it.

#include "playback/PlayerReport.h"

#include <QSignalSpy>

namespace kalvena::test {

// Whether a report with this code came.
inline bool reported(const QSignalSpy& reports, int code) {
    for (const QList<QVariant>& r : reports) {
        if (r[0].value<PlayerReport>().code == code)
            return true;
    }
    return false;
}

} // namespace kalvena::test
