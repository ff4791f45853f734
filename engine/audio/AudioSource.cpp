#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"

namespace engine {

namespace {

AudioSystem& SystemOf(AudioSource& source, AudioSystem*& cached) {
    if (!cached) {
        cached = &AudioSystem::Get(source.GetEngine());
        cached->Register(source);
    }
    return *cached;
}

} // namespace

// Also for a source that played before its OnCreate and was destroyed without one.
AudioSource::~AudioSource() {
    if (system_) {
        Stop();
        system_->Unregister(*this);
    }
}

void AudioSource::Play() {
    AudioClip* playing = clip.Get();
    if (!playing) {
        return;
    }
    AudioSystem& system = SystemOf(*this, system_);
    system.StopVoice(main_);
    system.StartVoice(main_, *playing, loop, 1.0f);
    // A paused source that plays again is no longer paused; its held one-shots stay held.
    if (paused_) {
        paused_ = false;
        for (AudioVoice& shot : shots_) {
            system.PauseVoice(shot, false);
        }
    }
}

void AudioSource::PlayOneShot(const Ref<AudioClip>& oneShot, float volumeScale) {
    AudioClip* playing = oneShot.Get();
    if (!playing) {
        return;
    }
    AudioSystem& system = SystemOf(*this, system_);
    // Reuse a finished slot so that a source firing many shots does not grow.
    auto slot = std::find_if(shots_.begin(), shots_.end(), [](const AudioVoice& v) { return !v.active; });
    if (slot == shots_.end()) {
        shots_.emplace_back();
        slot = shots_.end() - 1;
    }
    system.StartVoice(*slot, *playing, false, volumeScale);
    if (paused_) {
        system.PauseVoice(*slot, true);
    }
}

void AudioSource::Pause() {
    if (paused_ || !system_) {
        paused_ = true;
        return;
    }
    paused_ = true;
    system_->PauseVoice(main_, true);
    for (AudioVoice& shot : shots_) {
        system_->PauseVoice(shot, true);
    }
}

void AudioSource::UnPause() {
    if (!paused_) {
        return;
    }
    paused_ = false;
    if (!system_) {
        return;
    }
    system_->PauseVoice(main_, false);
    for (AudioVoice& shot : shots_) {
        system_->PauseVoice(shot, false);
    }
}

void AudioSource::Stop() {
    paused_ = false;
    if (!system_) {
        return;
    }
    system_->StopVoice(main_);
    for (AudioVoice& shot : shots_) {
        system_->StopVoice(shot);
    }
}

bool AudioSource::IsPlaying() const {
    if (!system_ || paused_) {
        return false;
    }
    if (system_->IsVoicePlaying(main_)) {
        return true;
    }
    return std::any_of(shots_.begin(), shots_.end(),
                       [&](const AudioVoice& shot) { return system_->IsVoicePlaying(shot); });
}

void AudioSource::OnCreate() {
    SystemOf(*this, system_);
}

void AudioSource::OnActivate() {
    if (playOnCreate) {
        Play();
    }
}

// Code that adds a source outside a scene builder sets the clip after OnActivate has run.
void AudioSource::OnFirstFrame() {
    if (playOnCreate && !paused_ && !IsPlaying()) {
        Play();
    }
}

// An inactive object makes no sound; it starts again only through playOnCreate or Play.
void AudioSource::OnDeactivate() {
    Stop();
}

void AudioSource::OnDestroy() {
    if (system_) {
        Stop();
        system_->Unregister(*this);
        system_ = nullptr;
    }
}

} // namespace engine
