#pragma once
// The header of a 16-bit PCM WAV stream whose length is not known in advance: both sizes are
// the largest value, which encoders reading a pipe take as "until the input ends". Pure.

#include "audio/encode/Encoder.h"

#include <array>
#include <cstdint>

namespace kalvena::audio {

inline constexpr std::size_t kWavHeaderSize = 44;

std::array<std::uint8_t, kWavHeaderSize> streamingWavHeader(const PcmFormat& format);

} // namespace kalvena::audio
