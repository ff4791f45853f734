/*
 * Maps playback time to clip time: with length 2, -0.5 gives 1.5 when looping and 0 otherwise.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace engine {

double AnimationClip::SampleTime(double playbackTime) const {
    const double length = length_;
    if (length <= 0.0) {
        return 0.0;
    }
    if (loop_) {
        const double wrapped = std::fmod(playbackTime, length);
        return wrapped < 0.0 ? wrapped + length : wrapped;
    }
    return std::clamp(playbackTime, 0.0, length);
}

} // namespace engine
