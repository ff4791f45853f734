/*
 * Immediate requests go straight to PlayOneShot_Internal, and delayed ones reach it through a
 * routine. It makes one sound object per request and, if the settings ask for clean-up, starts a
 * second routine that destroys the object when playback stops.
 */
#include "game/core/AudioManagerService.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"

namespace Vantor::Tessark {

void AudioManagerService::PlayOneShot(engine::Ref<engine::AudioClip> clip, AudioSettings settings) {
    PlayOneShot_Internal(clip, settings);
}

void AudioManagerService::PlayOneShotDelayed(engine::Ref<engine::AudioClip> clip, AudioSettings settings,
                                             float delay) {
    StartRoutine(PlayOneShotAfterDelay(DelayedRequest{clip, settings, delay}));
}

void AudioManagerService::PlayOneShot_Internal(engine::Ref<engine::AudioClip> clip, AudioSettings settings) {
    // Tested when the sound is due, so a delayed request whose clip reference is empty by then
    // creates no object.
    engine::AudioClip* playing = clip.Get();
    if (!playing) {
        return;
    }
    engine::GameObject& object = GetEngine().CreateObject("Audio Source -> " + playing->GetName());
    auto& source = object.AddComponent<engine::AudioSource>();
    source.volume = settings.Volume();
    source.spatialBlend = settings.SpatialBlend();
    // Playback must start before the clean-up routine, whose wait ends as soon as it sees a source
    // that is not playing.
    source.PlayOneShot(clip);
    if (settings.AutomaticCleanup()) {
        StartRoutine(DestroySourceWhenFinished(&source));
    }
}

engine::Routine AudioManagerService::PlayOneShotAfterDelay(DelayedRequest value) {
    co_await engine::WaitSeconds{value.delay};
    PlayOneShot_Internal(value.clip, value.settings);
}

engine::Routine AudioManagerService::DestroySourceWhenFinished(engine::Ref<engine::AudioSource> source) {
    // A source destroyed elsewhere also ends the wait, and the test below then skips the
    // destruction.
    co_await engine::WaitWhile{[source] { return IsPlayingSource(source); }};
    if (engine::AudioSource* alive = source.Get()) {
        GetEngine().DestroyImmediate(&alive->GetGameObject());
    }
}

bool AudioManagerService::IsPlayingSource(const engine::Ref<engine::AudioSource>& source) {
    const engine::AudioSource* alive = source.Get();
    return alive && alive->IsPlaying();
}

} // namespace Vantor::Tessark
