#include "game/character/FootstepPlayer.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/character/AHashes.h"
#include "game/core/Log.h"
#include "game/roles/MovementBehaviour.h"

namespace Vantor::Tessark {

void FootstepPlayer::OnCreate() {
    variationState = engine::Random::GetSeed() ^ 0x9e3779b97f4a7c15ull;
    if (audioSource) {
        audioSource->clip = audioClipWalking;
        audioSource->loop = true;
    }
}

size_t FootstepPlayer::Draw(size_t count) {
    // splitmix64: the steps' own draws, so that sound never shifts the game's random sequence.
    uint64_t z = (variationState += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return static_cast<size_t>((z ^ (z >> 31)) % count);
}

void FootstepPlayer::NextVariation(const AudioClips& pool, AudioClipRef& current) {
    if (pool.size() < 2) {
        return;
    }
    size_t at = pool.size();
    for (size_t i = 0; i < pool.size(); ++i) {
        if (pool[i] == current) {
            at = i;
            break;
        }
    }
    if (at == pool.size()) {
        current = pool[Draw(pool.size())];
        return;
    }
    // One of the others, evenly: skip over the one just heard.
    const size_t pick = Draw(pool.size() - 1);
    current = pool[pick >= at ? pick + 1 : pick];
}

void FootstepPlayer::OnFrame() {
    if (!characterAnimator || !movementBehaviour || !audioSource) {
        Log::ReferenceError(*this, GetGameObject());
        return;
    }
    engine::AudioSource& source = *audioSource;
    const engine::Vec3 velocity = movementBehaviour->GetVelocity();
    if (!movementBehaviour->IsGrounded() || glm::dot(velocity, velocity) <= minVelocityMagnitude) {
        if (source.IsPlaying()) {
            source.Pause();
        }
        return;
    }
    const bool running = characterAnimator->GetBool(AHashes::Running);
    AudioClipRef& gait = running ? audioClipRunning : audioClipWalking;
    if (source.IsPlaying() && source.clip == gait) {
        cycleTime += GetTime().UnscaledDeltaTime();
        if (!gait || cycleTime < gait->GetLength()) {
            return;
        }
    }
    // A new cycle, a start after a pause or a change of gait: each begins with a footfall, so
    // each takes another variation than the one heard last. A source playing the other gait
    // starts the new clip at once, in this frame.
    NextVariation(running ? audioClipsRunning : audioClipsWalking, gait);
    source.clip = gait;
    source.Play();
    cycleTime = 0.0;
}

} // namespace Vantor::Tessark
