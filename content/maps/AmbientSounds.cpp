#include "content/maps/AmbientSounds.h"

#include <array>
#include <cmath>
#include <numbers>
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

// Multiplies the samples by 1 + depth * sin(2 pi cycles t / length): a swell that comes round a
// whole number of times over the samples.
void Swell(std::vector<float>& samples, float cycles, float depth, float phase = 0.0f) {
    const double step = 2.0 * std::numbers::pi * cycles / static_cast<double>(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] *= 1.0f + depth * static_cast<float>(std::sin(step * static_cast<double>(i) + phase));
    }
}

// A car park's extractor fans: a broad low roar with the blades' 50 Hz beat in it (200 whole
// periods in the loop), swelling twice a loop.
AudioClipRef DroneSound() {
    static const AudioClipRef clip = [] {
        constexpr float kLoop = 4.0f, kFade = 0.4f;
        std::vector<float> roar = AudioSynth::Noise(kLoop + kFade, 0xD20Eu);
        AudioSynth::LowPass(roar, 260.0f);
        AudioSynth::LowPass(roar, 400.0f);
        AudioSynth::Normalize(roar, 1.0f);
        std::vector<float> blades = AudioSynth::Tone(Wave::Sine, 50.0f, 50.0f, kLoop + kFade);
        AudioSynth::MixInto(blades, AudioSynth::Tone(Wave::Saw, 100.0f, 100.0f, kLoop + kFade), 0.25f);
        AudioSynth::LowPass(blades, 300.0f);
        AudioSynth::MixInto(roar, blades, 0.45f);
        std::vector<float> loop = Looped(std::move(roar), kLoop, kFade);
        Swell(loop, 2.0f, 0.15f);
        AudioSynth::Normalize(loop, 0.6f);
        return KeepClip("Map Drone", std::move(loop));
    }();
    return clip;
}

// Air pushed through a subway's tunnels: a deep rumble that rises and falls twice a loop, and a
// thin hiss of wind that swells against it.
AudioClipRef TunnelSound() {
    static const AudioClipRef clip = [] {
        constexpr float kLoop = 8.0f, kFade = 0.5f;
        std::vector<float> rumble = AudioSynth::Noise(kLoop + kFade, 0x7E11u);
        AudioSynth::LowPass(rumble, 90.0f);
        AudioSynth::LowPass(rumble, 140.0f);
        AudioSynth::Normalize(rumble, 1.0f);
        std::vector<float> wind = AudioSynth::Noise(kLoop + kFade, 0x7E12u);
        AudioSynth::HighPass(wind, 1200.0f);
        AudioSynth::LowPass(wind, 3500.0f);
        AudioSynth::Normalize(wind, 1.0f);
        std::vector<float> low = Looped(std::move(rumble), kLoop, kFade);
        std::vector<float> high = Looped(std::move(wind), kLoop, kFade);
        Swell(low, 2.0f, 0.45f);
        Swell(high, 2.0f, 0.6f, static_cast<float>(std::numbers::pi));
        AudioSynth::MixInto(low, high, 0.2f);
        AudioSynth::Normalize(low, 0.6f);
        return KeepClip("Map Tunnel", std::move(low));
    }();
    return clip;
}

// A mall's murmur far off: voice-band noise broken into syllables by four talkers' slow beats
// (whole cycles in the loop), over the air conditioning's soft hiss.
AudioClipRef AtriumSound() {
    static const AudioClipRef clip = [] {
        constexpr float kLoop = 6.0f, kFade = 0.5f;
        std::vector<float> voices = AudioSynth::Noise(kLoop + kFade, 0xA721u);
        AudioSynth::HighPass(voices, 220.0f);
        AudioSynth::LowPass(voices, 900.0f);
        AudioSynth::LowPass(voices, 1400.0f);
        AudioSynth::Normalize(voices, 1.0f);
        const std::vector<float> voice = Looped(std::move(voices), kLoop, kFade);
        std::vector<float> murmur(voice.size(), 0.0f);
        constexpr std::array<float, 4> kBeats{19.0f, 23.0f, 29.0f, 31.0f};
        for (size_t k = 0; k < kBeats.size(); ++k) {
            std::vector<float> talker = voice;
            Swell(talker, kBeats[k], 0.9f, static_cast<float>(k) * 1.3f);
            // Each talker a little apart: delayed into the loop, wrapping round its end.
            const size_t shift = static_cast<size_t>(kRate) * (k + 1) / 5;
            for (size_t i = 0; i < murmur.size(); ++i) {
                murmur[(i + shift) % murmur.size()] += talker[i] * 0.3f;
            }
        }
        std::vector<float> air = AudioSynth::Noise(kLoop + kFade, 0xA722u);
        AudioSynth::HighPass(air, 2500.0f);
        AudioSynth::Normalize(air, 1.0f);
        AudioSynth::MixInto(murmur, Looped(std::move(air), kLoop, kFade), 0.1f);
        AudioSynth::Normalize(murmur, 0.6f);
        return KeepClip("Map Atrium", std::move(murmur));
    }();
    return clip;
}

constexpr std::array<AmbientSound, 7> kAmbientSounds{{
    {"hum", "Ambient Hum", 0.12f, MainsHumSound},
    {"aircon", "Ambient Aircon", 0.16f, AirconSound},
    {"freezers", "Ambient Freezers", 0.14f, FreezersSound},
    {"clock", "Ambient Clock", 0.18f, ClockSound},
    {"drone", "Ambient Drone", 0.16f, DroneSound},
    {"tunnel", "Ambient Tunnel", 0.2f, TunnelSound},
    {"atrium", "Ambient Atrium", 0.14f, AtriumSound},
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
