#pragma once
// How long a stream waits before each attempt to reconnect: 1, 2, 4, 8 and 15 units, then 15
// units between all later attempts. Pure.

#include <algorithm>
#include <array>
#include <chrono>

namespace kalvena::audio {

inline std::chrono::milliseconds reconnectDelay(int attempt, int unitMs) {
    constexpr std::array<int, 5> steps{1, 2, 4, 8, 15};
    const int step = steps[static_cast<std::size_t>(std::clamp(attempt, 0, 4))];
    return std::chrono::milliseconds(static_cast<long long>(step) * unitMs);
}

} // namespace kalvena::audio
