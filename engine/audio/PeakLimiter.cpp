#include "engine/audio/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

PeakLimiter::PeakLimiter(int rate)
    // Exponential return with a time constant of a third of the release time.
    : holdFrames_(static_cast<int>(kHoldSeconds * static_cast<float>(std::max(rate, 1)))),
      releasePerFrame_(1.0f - std::exp(-3.0f / (kReleaseSeconds * static_cast<float>(std::max(rate, 1))))) {}

void PeakLimiter::Process(float* interleaved, int frames) {
    for (int i = 0; i < frames; ++i) {
        float& left = interleaved[2 * i];
        float& right = interleaved[2 * i + 1];
        left = std::isfinite(left) ? left : 0.0f;
        right = std::isfinite(right) ? right : 0.0f;
        const float loudest = std::max(std::abs(left), std::abs(right));
        if (loudest * gain_ > kCeiling) {
            gain_ = kCeiling / loudest;
            hold_ = holdFrames_;
        } else if (loudest * gain_ > kHoldLevel * kCeiling) {
            hold_ = holdFrames_; // the crests still reach the ceiling: keep the gain steady
        } else if (hold_ > 0) {
            --hold_;
        } else if (gain_ < 1.0f) {
            // Back towards 1; the last thousandth is taken whole, so unity is exact again.
            gain_ += (1.0f - gain_) * releasePerFrame_;
            gain_ = gain_ > 0.999f ? 1.0f : gain_;
        }
        if (gain_ < 1.0f) {
            // The clamp only catches the rounding of the division above.
            left = std::clamp(left * gain_, -kCeiling, kCeiling);
            right = std::clamp(right * gain_, -kCeiling, kCeiling);
        }
    }
}

} // namespace engine
