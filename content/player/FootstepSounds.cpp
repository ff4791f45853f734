/*
 * Builds four walking and four running step clips out of sine tones and filtered noise.
 * FootstepSounds makes the whole set on its first call and returns the same one afterwards;
 * StepClip sets each footfall into a buffer as long as one step of its gait.
 */
#include "content/player/FootstepSounds.h"

#include <string>
#include <vector>

#include "content/kit/WeaponSounds.h"
#include "engine/audio/AudioSynth.h"

namespace content {

namespace {

using engine::AudioSynth;
using Wave = engine::AudioSynth::Wave;

// At least 1, as AddPlayerBody takes the front of both lists. The scuff's low-pass drops 300 Hz a
// variation, so variation 10 would put it at 200 Hz, under the 400 Hz high-pass.
constexpr int kVariations = 4;

// A footfall: the heel's low thump, the grit of the sole on the ground, and the toe's scuff a
// moment later. Each variation shifts the pitch, the brightness and the scuff.
std::vector<float> Footfall(int variation, bool running) {
    const float v = static_cast<float>(variation);
    // Fixed seeds give the same steps on every run, yet differ between clips: walking uses 7000,
    // 7013, 7026 and 7039, running 100 more, and the scuff adds 1.
    const uint64_t seed = (running ? 7100u : 7000u) + static_cast<uint64_t>(variation) * 13u;
    std::vector<float> step = AudioSynth::Tone(Wave::Sine, 90.0f + v * 9.0f, 42.0f + v * 3.0f, 0.1f);
    AudioSynth::Decay(step, running ? 0.018f : 0.024f);
    AudioSynth::Gain(step, running ? 0.9f : 0.7f);

    std::vector<float> grit = AudioSynth::Noise(0.14f, seed);
    AudioSynth::LowPass(grit, (running ? 2600.0f : 1700.0f) + v * 260.0f);
    AudioSynth::HighPass(grit, 160.0f);
    AudioSynth::Decay(grit, running ? 0.02f : 0.028f);
    AudioSynth::MixInto(step, grit, running ? 0.8f : 0.55f);

    std::vector<float> scuff = AudioSynth::Noise(0.06f, seed + 1);
    AudioSynth::LowPass(scuff, 3200.0f - v * 300.0f);
    AudioSynth::HighPass(scuff, 400.0f);
    AudioSynth::Envelope(scuff, 0.004f, 0.01f, 0.5f, 0.04f);
    AudioSynth::MixInto(step, scuff, 0.25f + v * 0.05f, (running ? 0.035f : 0.05f) + v * 0.006f);

    AudioSynth::Normalize(step, running ? 0.75f : 0.55f);
    return step;
}

AudioClipRef StepClip(int variation, bool running) {
    const float cycle = running ? kRunStepSeconds : kWalkStepSeconds;
    std::vector<float> samples(static_cast<size_t>(cycle * AudioSynth::kDefaultRate), 0.0f);
    AudioSynth::MixInto(samples, Footfall(variation, running), 1.0f, kStepLeadIn);
    // Holds the clip to its cycle, which sets the cadence when looped: a walk is 0.03 s of
    // silence, 0.14 s of footfall, then quiet up to 0.42 s.
    samples.resize(static_cast<size_t>(cycle * AudioSynth::kDefaultRate));
    AudioSynth::Clip(samples);
    return KeepClip(std::string(running ? "Footstep Run " : "Footstep Walk ") + std::to_string(variation + 1),
                    std::move(samples));
}

} // namespace

const FootstepSoundSet& FootstepSounds() {
    static const FootstepSoundSet set = [] {
        FootstepSoundSet made;
        for (int i = 0; i < kVariations; ++i) {
            made.walking.push_back(StepClip(i, false));
            made.running.push_back(StepClip(i, true));
        }
        return made;
    }();
    return set;
}

} // namespace content
