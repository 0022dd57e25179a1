#pragma once
// One frame of the spectrum as the window takes it from the player: the audio library's
// magnitudes, bin k at k * 44100 / 1024 Hz, and one more entry, always zero, which the bar
// arithmetic may read past the last bin.

#include "audio/AudioTypes.h"

#include <array>

namespace kalvena {

using SpectrumFrame = std::array<float, audio::kSpectrumBins + 1>;

} // namespace kalvena
