#pragma once

#include <QString>

namespace kalvena {

// What a station row of the list view carries: its caption and the station's identity.
struct TItem {
    QString Name;
    QString IdText;
};

} // namespace kalvena
