/*
 * Advances the frame clocks; the cap applies to game time only, so unscaled time counts a long
 * frame whole.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

void Time::BeginFrame(float unscaledDelta) {
    unscaledDelta = std::max(0.0f, unscaledDelta);
    unscaledDeltaTime_ = unscaledDelta;
    unscaledTime_ += unscaledDelta;
    deltaTime_ = std::min(unscaledDelta, maximumDeltaTime_) * timeScale_;
    gameTime_ += deltaTime_;
    ++frameCount_;
}

} // namespace engine
