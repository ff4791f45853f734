#pragma once

#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class AudioClip;

// Plays clips at its object's position. Settings are read every frame, so changing `volume` or
// `spatialBlend` of a playing source takes effect at the end of the frame.
class AudioSource : public Component {
public:
    ~AudioSource() override;

    Ref<AudioClip> clip;       // what Play plays
    float volume = 1.0f;       // 0..1, applied to the clip and to every one-shot
    bool loop = false;         // Play repeats the clip until Stop or Pause
    float spatialBlend = 0.0f; // 0 flat .. 1 positional
    // Playback rate of the main clip, 0.25 .. 4 (clamped): 2 plays it twice as fast and an
    // octave higher, and it ends in half the time. One-shots always play at 1.
    float pitch = 1.0f;
    bool playOnCreate = false;              // Play when the object becomes active (and at its first frame)
    AudioGroup group = AudioGroup::Effects; // whose volume setting applies (see AudioSystem)

    // Plays `clip` from its start (a playing one restarts). No clip: nothing.
    void Play();
    // Plays `oneShot` once on top of whatever plays, at `volume` × `volumeScale`. Never loops.
    void PlayOneShot(const Ref<AudioClip>& oneShot, float volumeScale = 1.0f);
    // Holds every voice where it is; UnPause goes on from there. IsPlaying is false meanwhile.
    void Pause();
    void UnPause();
    void Stop();
    bool IsPlaying() const;
    bool IsPaused() const { return paused_; }
    // 1 while the source is heard in full, 0 while a crowd of nearer voices keeps it silent
    // (see AudioSystem::kVoiceBudget), between while it fades. Only Voices sources are ever below 1.
    float BudgetGain() const { return budgetGain_; }

protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnFirstFrame() override;
    void OnDeactivate() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;

    AudioSystem* system_ = nullptr;
    AudioVoice main_;
    std::vector<AudioVoice> shots_;
    bool paused_ = false;
    float budgetGain_ = 1.0f;
    float budgetTarget_ = 1.0f;
    bool budgetSounding_ = false; // had a voice sounding at the last ranking
    float mixGain_ = 0.0f;        // this frame's gain, all factors in (0: not heard)
    Vec3 mixPosition_{0.0f};      // this frame's direction from the listener, OpenAL's axes
    bool mixHeld_ = false;        // beyond AudioSystem::kMixedSourceLimit this frame
};

} // namespace engine
