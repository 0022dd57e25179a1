#include "audio/engine/VolumeRamp.h"

#include <algorithm>

namespace kalvena::audio {

VolumeRamp::VolumeRamp(int rate, double rampSeconds)
    : step_(static_cast<float>(1.0 / std::max(1.0, rate * rampSeconds))) {
}

void VolumeRamp::apply(float* frames, std::size_t count, int channels, float target) {
    for (std::size_t i = 0; i < count; ++i) {
        if (gain_ < target)
            gain_ = std::min(target, gain_ + step_);
        else if (gain_ > target)
            gain_ = std::max(target, gain_ - step_);
        for (int c = 0; c < channels; ++c)
            frames[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] *= gain_;
    }
}

} // namespace kalvena::audio
