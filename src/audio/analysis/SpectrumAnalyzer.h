#pragma once
// Magnitudes of a Hann-windowed FFT of kSpectrumSamples samples: bin k is k * rate /
// kSpectrumSamples Hz. Scaled so that a full-scale sine centred on a bin shows 0.5 there and
// silence shows exactly 0. Pure; one instance must not be used by two threads at once.

#include "audio/AudioTypes.h"

#include <array>
#include <span>

struct kiss_fftr_state;

namespace kalvena::audio {

class SpectrumAnalyzer {
public:
    SpectrumAnalyzer();
    ~SpectrumAnalyzer();
    SpectrumAnalyzer(const SpectrumAnalyzer&) = delete;
    SpectrumAnalyzer& operator=(const SpectrumAnalyzer&) = delete;

    void compute(std::span<const float, kSpectrumSamples> samples,
                 std::span<float, kSpectrumBins> magnitudes);

private:
    kiss_fftr_state* config_;
    std::array<float, kSpectrumSamples> window_;
    std::array<float, kSpectrumSamples> windowed_;
};

} // namespace kalvena::audio
