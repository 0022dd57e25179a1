#pragma once
#include <cstdint>

namespace kalvena::audio {
// 0xMMmmRRbb: major, minor, release, build, one byte each.
std::uint32_t libraryVersion();
} // namespace kalvena::audio
