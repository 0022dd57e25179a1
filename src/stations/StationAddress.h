#pragma once
// Which addresses from outside (the station directory, an imported playlist) may become a
// station's address: http or https with a host, no longer than the list file accepts, and
// without control characters. Anything else (file:, a command, a custom scheme) is refused.

#include <QString>

namespace kalvena::StationAddress {

// The address trimmed, or empty when refused.
QString webAddress(const QString& text);

} // namespace kalvena::StationAddress
