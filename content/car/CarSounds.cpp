/*
 * Builds two mono sounds out of plain tones and noise, a looping engine hum and a one-off crash.
 * Each is shaped by filters and decays, mixed down and levelled last, so that the sum of its
 * layers keeps to a known peak. The two public functions run the synthesis on their first call and
 * hand back the kept clip afterwards.
 */
#include "content/car/CarSounds.h"

#include <cmath>

#include "content/kit/WeaponSounds.h"
#include "engine/audio/AudioSynth.h"

namespace content {

namespace {

using engine::AudioSynth;
using Wave = engine::AudioSynth::Wave;

std::vector<float> EngineHum() {
    // 0.4 s holds 22 cycles of 55 Hz, 44 of 110 Hz and 66 of 165 Hz: the loop joins cleanly.
    constexpr float kSeconds = 0.4f;
    std::vector<float> hum = AudioSynth::Tone(Wave::Saw, 55.0f, 55.0f, kSeconds);
    AudioSynth::MixInto(hum, AudioSynth::Tone(Wave::Square, 110.0f, 110.0f, kSeconds), 0.35f);
    AudioSynth::MixInto(hum, AudioSynth::Tone(Wave::Sine, 165.0f, 165.0f, kSeconds), 0.3f);
    AudioSynth::LowPass(hum, 900.0f);
    AudioSynth::Normalize(hum, 0.8f);
    return hum;
}

std::vector<float> Crash() {
    std::vector<float> crunch = AudioSynth::Noise(0.9f, 0xCA1u);
    AudioSynth::LowPass(crunch, 2200.0f);
    AudioSynth::Decay(crunch, 0.12f);
    std::vector<float> thump = AudioSynth::Tone(Wave::Sine, 90.0f, 40.0f, 0.5f);
    AudioSynth::Decay(thump, 0.1f);
    AudioSynth::MixInto(crunch, thump, 0.9f);
    // Bent panels ringing and glass tinkling after the hit.
    std::vector<float> ring = AudioSynth::Tone(Wave::Square, 620.0f, 560.0f, 0.7f);
    AudioSynth::LowPass(ring, 1800.0f);
    AudioSynth::Decay(ring, 0.15f);
    // The ring starts 0.02 s in and ends at 0.72 s, within the 0.9 s of noise it is mixed into.
    AudioSynth::MixInto(crunch, ring, 0.25f, 0.02f);
    std::vector<float> glass = AudioSynth::Noise(0.6f, 0xCA2u);
    AudioSynth::HighPass(glass, 4000.0f);
    // Keeping just the peaks turns steady hiss into scattered clicks: a sample of 0.95 stays, one
    // of 0.5 becomes silence.
    for (float& sample : glass) {
        sample = std::abs(sample) > 0.9f ? sample : 0.0f;
    }
    AudioSynth::Decay(glass, 0.25f);
    AudioSynth::MixInto(crunch, glass, 0.4f, 0.08f);
    AudioSynth::Envelope(crunch, 0.002f, 0.05f, 0.8f, 0.5f);
    AudioSynth::Normalize(crunch, 0.9f);
    return crunch;
}

} // namespace

AudioClipRef CarEngineSound() {
    static const AudioClipRef clip = KeepClip("Car Engine", EngineHum());
    return clip;
}

AudioClipRef CarCrashSound() {
    static const AudioClipRef clip = KeepClip("Car Crash", Crash());
    return clip;
}

} // namespace content
