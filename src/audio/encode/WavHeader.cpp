#include "audio/encode/WavHeader.h"

#include <cstring>

namespace kalvena::audio {

namespace {
void put32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
void put16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}
} // namespace

std::array<std::uint8_t, kWavHeaderSize> streamingWavHeader(const PcmFormat& format) {
    constexpr std::uint16_t bits = 16;
    const auto channels = static_cast<std::uint16_t>(format.channels);
    const auto rate = static_cast<std::uint32_t>(format.rate);
    const auto blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    std::array<std::uint8_t, kWavHeaderSize> h{};
    std::memcpy(h.data(), "RIFF", 4);
    put32(h.data() + 4, 0xFFFFFFFFu);
    std::memcpy(h.data() + 8, "WAVEfmt ", 8);
    put32(h.data() + 16, 16);
    put16(h.data() + 20, 1); // PCM
    put16(h.data() + 22, channels);
    put32(h.data() + 24, rate);
    put32(h.data() + 28, rate * blockAlign);
    put16(h.data() + 32, blockAlign);
    put16(h.data() + 34, bits);
    std::memcpy(h.data() + 36, "data", 4);
    put32(h.data() + 40, 0xFFFFFFFFu);
    return h;
}

} // namespace kalvena::audio
