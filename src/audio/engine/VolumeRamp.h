#pragma once
// Applies a stream's volume so that a change never clicks: the gain moves towards the target
// linearly, by at most full scale per ramp time. Pure; used by the output thread only.

#include <cstddef>

namespace kalvena::audio {

class VolumeRamp {
public:
    explicit VolumeRamp(int rate, double rampSeconds = 0.02);

    void reset(float gain) { gain_ = gain; }
    // Multiplies interleaved frames by the moving gain.
    void apply(float* frames, std::size_t count, int channels, float target);
    float gain() const { return gain_; }

private:
    float step_;
    float gain_ = 0.0f;
};

} // namespace kalvena::audio
