/*
 * Plays one clip on its game object. Play copies clip into playingClip_, so a later change to clip
 * waits for the next Play; Animate then advances time_, queues the events crossed and applies the
 * sample.
 */
#include "engine/anim/ClipPlayer.h"

#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

void ClipPlayer::Play(std::shared_ptr<const AnimationClip> newClip) {
    clip = std::move(newClip);
    Play();
}

void ClipPlayer::Play() {
    playingClip_ = clip;
    playing_ = playingClip_ != nullptr;
    started_ = false;
    // Reverse play begins at the end: a 2 second clip at speed -1 starts at 2.
    time_ = playingClip_ && speed < 0.0f ? playingClip_->GetLength() : 0.0;
    BindIfNeeded();
}

void ClipPlayer::OnAnimatedActivate() {
    if (playOnActivate && clip) {
        Play();
    } else {
        // Forgetting the bound clip defeats the early return in BindIfNeeded.
        bound_ = nullptr; // children may have changed while inactive
        BindIfNeeded();
    }
}

void ClipPlayer::BindIfNeeded() {
    const AnimationClip* wanted = playingClip_.get();
    // A null clip never returns early, so Bind runs with an empty list.
    if (wanted == bound_ && wanted) {
        return;
    }
    bound_ = wanted;
    const AnimationClip* clips[] = {wanted};
    binding_.Bind(GetGameObject(), std::span<const AnimationClip* const>(clips, wanted ? 1u : 0u), nullptr,
                  "ClipPlayer on \"" + GetGameObject().GetName() + "\"");
}

void ClipPlayer::Animate(float deltaSeconds, std::vector<AnimationCallback>& callbacks) {
    if (!playing_ || !playingClip_) {
        return;
    }
    const AnimationClip& current = *playingClip_;
    const double before = time_;
    const double rate = std::isfinite(speed) ? speed : 1.0f;
    time_ += deltaSeconds * rate;
    const double length = current.GetLength();
    bool finished = false;
    if (!current.IsLooping()) {
        // At 1.9 of 2 seconds, a 0.2 step is cut back to 2 and ends the clip. Looping clips keep
        // the unwrapped time.
        if (time_ >= length && rate > 0.0) {
            time_ = length;
            finished = true;
        } else if (time_ <= 0.0 && rate < 0.0) {
            time_ = 0.0;
            finished = true;
        }
    }
    // The third argument is true only for the first step after Play.
    current.ForEachEventCrossed(before, time_, !started_, [&](const AnimationEvent& event) {
        AnimationCallback callback;
        callback.kind = AnimationCallback::Kind::Event;
        callback.clip = playingClip_;
        callback.event = &event;
        callbacks.push_back(std::move(callback));
    });
    started_ = true;
    if (!binding_.Empty()) {
        binding_.BeginFrame();
        binding_.Accumulate(0, current.SampleTime(time_), 1.0f);
        binding_.EndLayer(1.0f);
        binding_.Apply();
    }
    // Cleared last, so the final step still queues its events and applies its pose.
    if (finished) {
        playing_ = false;
    }
}

} // namespace engine
