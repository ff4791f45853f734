#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "game/roles/AssetRefs.h"

namespace engine {
class Animator;
class AudioSource;
} // namespace engine

namespace Vantor::Tessark {

class MovementBehaviour;

// Loops walking or running steps on one source while the player moves on the ground faster than
// the threshold, and pauses them otherwise (standing, slow, in the air).
//
// Each gait clip is one step cycle, looped. With several variations in a gait's pool, every time
// a cycle has played through (counted in unscaled seconds, as sound runs), and at every start
// (after a pause, on a change of gait), the gait's clip becomes another variation of the pool,
// never the one just heard, and the source starts it afresh; the step clips begin with a short
// silence, so that restart, up to a frame after the loop point, is not heard. Without a pool
// the one clip simply loops.
class FootstepPlayer : public engine::Component {
public:
    // Settings.
    engine::Ref<MovementBehaviour> movementBehaviour;
    engine::Ref<engine::Animator> characterAnimator;
    engine::Ref<engine::AudioSource> audioSource;
    float minVelocityMagnitude = 1.0f; // m^2/s^2: squared speed above which steps sound
    AudioClipRef audioClipWalking;
    AudioClipRef audioClipRunning;
    AudioClips audioClipsWalking; // variations; each cycle picks another one
    AudioClips audioClipsRunning;

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    // Turns `current` into another element of `pool` than itself (unchanged for a pool of one).
    void NextVariation(const AudioClips& pool, AudioClipRef& current);
    size_t Draw(size_t count); // uniform in [0, count), count > 0

    uint64_t variationState = 0;
    double cycleTime = 0.0; // unscaled seconds the current clip has played since it started
};

} // namespace Vantor::Tessark
