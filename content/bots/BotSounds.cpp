/*
 * Builds three sounds from noise and tones as sample buffers, with no recorded audio. Each helper
 * shapes its layers separately, mixes them into the first one and normalises the sum, so the
 * number and gain of the layers do not decide the final peak. The public functions turn a buffer
 * into a clip on the first call and hand out that same clip afterwards.
 */
#include "content/bots/BotSounds.h"

#include "content/kit/WeaponSounds.h"
#include "engine/audio/AudioSynth.h"

namespace content {

namespace {

using engine::AudioSynth;
using Wave = engine::AudioSynth::Wave;

std::vector<float> Explosion() {
    // The boom: low noise through a closing filter with a falling sub tone under it.
    std::vector<float> boom = AudioSynth::Noise(2.0f, 0xE1u);
    AudioSynth::LowPass(boom, 700.0f);
    AudioSynth::LowPass(boom, 900.0f);
    AudioSynth::Decay(boom, 0.35f);
    std::vector<float> sub = AudioSynth::Tone(Wave::Sine, 70.0f, 28.0f, 1.4f);
    AudioSynth::Decay(sub, 0.3f);
    AudioSynth::MixInto(boom, sub, 0.9f);
    // The crack at the start and debris crackling after it.
    std::vector<float> crack = AudioSynth::Noise(0.12f, 0xE2u);
    AudioSynth::Decay(crack, 0.02f);
    AudioSynth::MixInto(boom, crack, 0.8f);
    std::vector<float> crackle = AudioSynth::Noise(1.6f, 0xE3u);
    AudioSynth::HighPass(crackle, 2500.0f);
    for (size_t i = 0; i < crackle.size(); ++i) {
        // Sparse ticks: keep only the loudest grains.
        crackle[i] = std::abs(crackle[i]) > 0.93f ? crackle[i] : 0.0f;
    }
    // The fade comes after the gate: done before it, later grains would sink below 0.93 and the
    // tail would fall silent.
    AudioSynth::Decay(crackle, 0.5f);
    // Starts 0.15 s in and lasts 1.6 s, so it ends at 1.75 s, inside the 2 s boom.
    AudioSynth::MixInto(boom, crackle, 0.5f, 0.15f);
    AudioSynth::Envelope(boom, 0.003f, 0.05f, 0.9f, 0.6f);
    AudioSynth::Normalize(boom, 0.95f);
    return boom;
}

std::vector<float> NextbotPoof() {
    std::vector<float> poof = AudioSynth::Noise(0.9f, 0xD1u);
    AudioSynth::LowPass(poof, 1800.0f);
    AudioSynth::Envelope(poof, 0.01f, 0.15f, 0.3f, 0.5f);
    std::vector<float> squeal = AudioSynth::Tone(Wave::Saw, 900.0f, 180.0f, 0.7f);
    AudioSynth::LowPass(squeal, 2500.0f);
    AudioSynth::Envelope(squeal, 0.01f, 0.1f, 0.6f, 0.4f);
    AudioSynth::MixInto(poof, squeal, 0.5f, 0.03f);
    AudioSynth::Normalize(poof, 0.9f);
    return poof;
}

std::vector<float> PlayerDeath() {
    // A cry that breaks and falls...
    std::vector<float> cry = AudioSynth::Tone(Wave::Saw, 420.0f, 160.0f, 0.6f);
    AudioSynth::LowPass(cry, 1600.0f);
    std::vector<float> vibrato = AudioSynth::Tone(Wave::Square, 330.0f, 130.0f, 0.6f);
    AudioSynth::LowPass(vibrato, 900.0f);
    AudioSynth::MixInto(cry, vibrato, 0.4f);
    AudioSynth::Envelope(cry, 0.02f, 0.1f, 0.8f, 0.25f);
    // ...and the body hitting the ground.
    std::vector<float> thud = AudioSynth::Noise(0.4f, 0xA1u);
    AudioSynth::LowPass(thud, 300.0f);
    std::vector<float> knock = AudioSynth::Tone(Wave::Sine, 110.0f, 50.0f, 0.4f);
    AudioSynth::MixInto(thud, knock, 0.8f);
    AudioSynth::Decay(thud, 0.07f);
    // Filtering and decay have changed the thud's level; a known peak here lets the 0.9 below set
    // its loudness.
    AudioSynth::Normalize(thud, 1.0f);
    // The cry lasts 0.6 s, so the thud lands 0.05 s after its end and runs to 1.05 s, which sets
    // the clip's length.
    AudioSynth::MixInto(cry, thud, 0.9f, 0.65f);
    AudioSynth::Normalize(cry, 0.9f);
    return cry;
}

} // namespace

// The local static runs the synthesis once, on the first call, which therefore takes longer than
// later ones.
AudioClipRef ExplosionSound() {
    static const AudioClipRef clip = KeepClip("Explosion", Explosion());
    return clip;
}

AudioClipRef NextbotDeathSound() {
    static const AudioClipRef clip = KeepClip("Nextbot Death", NextbotPoof());
    return clip;
}

AudioClipRef PlayerDeathSound() {
    static const AudioClipRef clip = KeepClip("Player Death", PlayerDeath());
    return clip;
}

} // namespace content
