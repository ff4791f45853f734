#include "content/maps/AmbientSounds.h"

#include <array>
#include <vector>

#include "content/kit/WeaponSounds.h"
#include "engine/audio/AudioSynth.h"

namespace content {
namespace {

using engine::AudioSynth;
using Wave = engine::AudioSynth::Wave;
constexpr int kRate = AudioSynth::kDefaultRate;

// Makes a loop of `seconds` out of a longer sound: the part past the loop's end fades into its
// start, so that noise (which never repeats on its own) goes round without a jump. Tones in
// whole periods of `seconds` are unchanged by it.
std::vector<float> Looped(std::vector<float> samples, float seconds, float fade) {
    const size_t length = static_cast<size_t>(seconds * kRate);
    const size_t overlap = static_cast<size_t>(fade * kRate);
    samples.resize(length + overlap, 0.0f);
    for (size_t i = 0; i < overlap; ++i) {
        const float in = static_cast<float>(i) / static_cast<float>(overlap);
        samples[i] = samples[i] * in + samples[length + i] * (1.0f - in);
    }
    samples.resize(length);
    return samples;
}

// Office air conditioning: a broad rush of air over the fans' low drone.
AudioClipRef AirconSound() {
    static const AudioClipRef clip = [] {
        constexpr float kLoop = 8.0f, kFade = 0.5f;
        std::vector<float> air = AudioSynth::Noise(kLoop + kFade, 0xA1Cu);
        AudioSynth::LowPass(air, 520.0f);
        AudioSynth::LowPass(air, 520.0f);
        AudioSynth::HighPass(air, 60.0f);
        AudioSynth::Normalize(air, 1.0f);
        // 58 Hz: 464 whole periods in the loop.
        std::vector<float> drone = AudioSynth::Tone(Wave::Saw, 58.0f, 58.0f, kLoop + kFade);
        AudioSynth::LowPass(drone, 260.0f);
        AudioSynth::Normalize(drone, 1.0f);
        AudioSynth::MixInto(air, drone, 0.3f);
        std::vector<float> loop = Looped(std::move(air), kLoop, kFade);
        AudioSynth::Normalize(loop, 0.6f);
        return KeepClip("Map Aircon", std::move(loop));
    }();
    return clip;
}

// A supermarket's freezer cabinets: compressors at 100 Hz beating slowly against each other
// (100 and 100.5 Hz: two beats a loop), their harmonics, and the fans' soft hiss.
AudioClipRef FreezersSound() {
    static const AudioClipRef clip = [] {
        constexpr float kLoop = 4.0f, kFade = 0.4f;
        std::vector<float> hum = AudioSynth::Tone(Wave::Sine, 100.0f, 100.0f, kLoop + kFade);
        AudioSynth::MixInto(hum, AudioSynth::Tone(Wave::Sine, 100.5f, 100.5f, kLoop + kFade), 0.8f);
        AudioSynth::MixInto(hum, AudioSynth::Tone(Wave::Sine, 300.0f, 300.0f, kLoop + kFade), 0.2f);
        std::vector<float> buzz = AudioSynth::Tone(Wave::Square, 200.0f, 200.0f, kLoop + kFade);
        AudioSynth::LowPass(buzz, 600.0f);
        AudioSynth::MixInto(hum, buzz, 0.12f);
        std::vector<float> fans = AudioSynth::Noise(kLoop + kFade, 0xF2Eu);
        AudioSynth::HighPass(fans, 200.0f);
        AudioSynth::LowPass(fans, 1400.0f);
        AudioSynth::Normalize(fans, 1.0f);
        AudioSynth::MixInto(hum, fans, 0.18f);
        std::vector<float> loop = Looped(std::move(hum), kLoop, kFade);
        AudioSynth::Normalize(loop, 0.6f);
        return KeepClip("Map Freezers", std::move(loop));
    }();
    return clip;
}

// A classroom's wall clock in an empty school: a tick and a tock a second, nothing between.
// The ticks lie half a second from the loop's ends, so it goes round in silence.
AudioClipRef ClockSound() {
    static const AudioClipRef clip = [] {
        constexpr float kLoop = 4.0f;
        std::vector<float> loop(static_cast<size_t>(kLoop * kRate), 0.0f);
        for (int k = 0; k < 4; ++k) {
            const float pitch = k % 2 == 0 ? 2400.0f : 1700.0f;
            std::vector<float> tick = AudioSynth::Noise(0.04f, 0xC10Cu + static_cast<uint64_t>(k));
            AudioSynth::HighPass(tick, 1500.0f);
            AudioSynth::MixInto(tick, AudioSynth::Tone(Wave::Sine, pitch, pitch * 0.92f, 0.04f), 0.6f);
            AudioSynth::Decay(tick, 0.005f);
            AudioSynth::MixInto(loop, tick, 1.0f, 0.5f + static_cast<float>(k));
        }
        loop.resize(static_cast<size_t>(kLoop * kRate));
        AudioSynth::Normalize(loop, 0.5f);
        return KeepClip("Map Clock", std::move(loop));
    }();
    return clip;
}

constexpr std::array<AmbientSound, 4> kAmbientSounds{{
    {"hum", "Ambient Hum", 0.12f, MainsHumSound},
    {"aircon", "Ambient Aircon", 0.16f, AirconSound},
    {"freezers", "Ambient Freezers", 0.14f, FreezersSound},
    {"clock", "Ambient Clock", 0.18f, ClockSound},
}};

} // namespace

AudioClipRef MainsHumSound() {
    static const AudioClipRef clip = [] {
        // Mains hum: 120 Hz with its odd harmonics, a whole number of periods so it loops.
        std::vector<float> hum = AudioSynth::Tone(Wave::Sine, 120.0f, 120.0f, 2.0f);
        AudioSynth::MixInto(hum, AudioSynth::Tone(Wave::Sine, 360.0f, 360.0f, 2.0f), 0.35f);
        AudioSynth::MixInto(hum, AudioSynth::Tone(Wave::Square, 240.0f, 240.0f, 2.0f), 0.08f);
        AudioSynth::Normalize(hum, 0.6f);
        return KeepClip("Map Hum", std::move(hum));
    }();
    return clip;
}

std::span<const AmbientSound> AmbientSounds() {
    return kAmbientSounds;
}

const AmbientSound* FindAmbientSound(std::string_view name) {
    for (const AmbientSound& sound : kAmbientSounds) {
        if (sound.name == name) {
            return &sound;
        }
    }
    return nullptr;
}

std::string AmbientSoundNames() {
    std::string names;
    for (const AmbientSound& sound : kAmbientSounds) {
        names += (names.empty() ? "\"" : ", \"") + std::string(sound.name) + "\"";
    }
    return names;
}

} // namespace content
