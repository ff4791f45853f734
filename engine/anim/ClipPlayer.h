#pragma once

#include <memory>
#include <vector>

#include "engine/anim/AnimatedComponent.h"
#include "engine/anim/AnimationBinding.h"
#include "engine/anim/AnimationClip.h"

namespace engine {

// Plays one clip on its object, without a graph: UI fades, show and hide clips, a door. The
// clip's transform and property curves drive the object's children, its events reach the
// object's AnimationEventReceiver; parameter curves have no parameters here and are ignored.
// A non-looping clip stops on its last pose; a looping one runs until Stop.
class ClipPlayer final : public AnimatedComponent {
public:
    // Settings.
    std::shared_ptr<const AnimationClip> clip;
    bool playOnActivate = false;
    float speed = 1.0f; // negative plays backwards

    // Starts `clip` from its beginning (from its end when the speed is negative); the first pose
    // comes with the frame's animation update.
    void Play();
    void Play(std::shared_ptr<const AnimationClip> newClip);
    // Holds the current pose.
    void Stop() { playing_ = false; }
    bool IsPlaying() const { return playing_; }
    // Seconds into the clip.
    double GetTime() const { return time_; }

protected:
    void Animate(float deltaSeconds, std::vector<AnimationCallback>& callbacks) override;
    void OnAnimatedActivate() override;

private:
    void BindIfNeeded();

    AnimationBinding binding_;
    const AnimationClip* bound_ = nullptr;
    std::shared_ptr<const AnimationClip> playingClip_;
    double time_ = 0.0;
    bool playing_ = false;
    bool started_ = false;
};

} // namespace engine
