#include "audio/analysis/SpectrumAnalyzer.h"

#include <cmath>
#include <kiss_fftr.h>
#include <new>
#include <numbers>

namespace kalvena::audio {

SpectrumAnalyzer::SpectrumAnalyzer()
    : config_(kiss_fftr_alloc(static_cast<int>(kSpectrumSamples), 0, nullptr, nullptr)) {
    if (!config_)
        throw std::bad_alloc();
    // Periodic Hann: its samples sum to exactly N / 2, which the scale below relies on.
    for (std::size_t n = 0; n < kSpectrumSamples; ++n)
        window_[n] = static_cast<float>(
            0.5 * (1.0 - std::cos(2.0 * std::numbers::pi * static_cast<double>(n) /
                                  static_cast<double>(kSpectrumSamples))));
}

SpectrumAnalyzer::~SpectrumAnalyzer() {
    kiss_fftr_free(config_);
}

void SpectrumAnalyzer::compute(std::span<const float, kSpectrumSamples> samples,
                               std::span<float, kSpectrumBins> magnitudes) {
    for (std::size_t n = 0; n < kSpectrumSamples; ++n)
        windowed_[n] = samples[n] * window_[n];
    std::array<kiss_fft_cpx, kSpectrumBins + 1> bins{};
    kiss_fftr(config_, windowed_.data(), bins.data());
    // A sine of amplitude A on a bin gives A * N / 4 there (the window's sum is N / 2, halved
    // between the positive and negative frequency): 2 / N brings it to A / 2.
    constexpr float scale = 2.0f / static_cast<float>(kSpectrumSamples);
    for (std::size_t k = 0; k < kSpectrumBins; ++k)
        magnitudes[k] = std::hypot(bins[k].r, bins[k].i) * scale;
}

} // namespace kalvena::audio
