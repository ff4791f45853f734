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

// Multiplies the samples by 1 + depth * sin(2 pi cycles t / length): a swell that comes round a
// whole number of times over the clip, so that the loop joins where it starts.
void Swell(std::vector<float>& samples, float cycles, float depth, float phase = 0.0f) {
    const double step = 2.0 * std::numbers::pi * cycles / static_cast<double>(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] *= 1.0f + depth * static_cast<float>(std::sin(step * static_cast<double>(i) + phase));
    }
}

AudioClipRef Drone() {
    static const AudioClipRef clip = [] {
        // A car park's extractor fans: a broad low roar with the blades' 50 Hz beat in it. 4 s
        // hold 200 cycles of 50 Hz and 400 of 100 Hz.
        constexpr float kSeconds = 4.0f;
        std::vector<float> roar = AudioSynth::Noise(kSeconds, 0xD20Eu);
        AudioSynth::LowPass(roar, 260.0f);
        AudioSynth::LowPass(roar, 400.0f);
        AudioSynth::Normalize(roar, 0.8f);
        std::vector<float> blades = AudioSynth::Tone(Wave::Sine, 50.0f, 50.0f, kSeconds);
        AudioSynth::MixInto(blades, AudioSynth::Tone(Wave::Saw, 100.0f, 100.0f, kSeconds), 0.25f);
        AudioSynth::LowPass(blades, 300.0f);
        AudioSynth::MixInto(roar, blades, 0.35f);
        Swell(roar, 2.0f, 0.15f);
        AudioSynth::Normalize(roar, 0.6f);
        return KeepClip("Ambient Drone", std::move(roar));
    }();
    return clip;
}

AudioClipRef Tunnel() {
    static const AudioClipRef clip = [] {
        // Air pushed through the tunnels: a deep rumble that rises and falls twice in 8 s, with
        // a thin hiss of wind over it that swells against it.
        constexpr float kSeconds = 8.0f;
        std::vector<float> rumble = AudioSynth::Noise(kSeconds, 0x7E11u);
        AudioSynth::LowPass(rumble, 90.0f);
        AudioSynth::LowPass(rumble, 140.0f);
        AudioSynth::Normalize(rumble, 0.9f);
        Swell(rumble, 2.0f, 0.45f);
        std::vector<float> wind = AudioSynth::Noise(kSeconds, 0x7E12u);
        AudioSynth::HighPass(wind, 1200.0f);
        AudioSynth::LowPass(wind, 3500.0f);
        AudioSynth::Normalize(wind, 0.5f);
        Swell(wind, 2.0f, 0.6f, static_cast<float>(std::numbers::pi));
        AudioSynth::MixInto(rumble, wind, 0.25f);
        AudioSynth::Normalize(rumble, 0.6f);
        return KeepClip("Ambient Tunnel", std::move(rumble));
    }();
    return clip;
}

AudioClipRef Atrium() {
    static const AudioClipRef clip = [] {
        // A mall's murmur far off: voice-band noise broken into syllables by a few slow beats
        // of different rates (whole cycles in 6 s), over the air conditioning's soft hiss.
        constexpr float kSeconds = 6.0f;
        std::vector<float> voices = AudioSynth::Noise(kSeconds, 0xA721u);
        AudioSynth::HighPass(voices, 220.0f);
        AudioSynth::LowPass(voices, 900.0f);
        AudioSynth::LowPass(voices, 1400.0f);
        AudioSynth::Normalize(voices, 0.9f);
        std::vector<float> murmur(voices.size(), 0.0f);
        constexpr std::array<float, 4> kBeats{19.0f, 23.0f, 29.0f, 31.0f}; // cycles in 6 s
        for (size_t k = 0; k < kBeats.size(); ++k) {
            std::vector<float> voice = voices;
            Swell(voice, kBeats[k], 0.9f, static_cast<float>(k) * 1.3f);
            // Each talker's voice sits a little apart: delay it into a copy, wrapping round.
            const size_t shift = static_cast<size_t>(kRate) * (k + 1) / 5;
            for (size_t i = 0; i < murmur.size(); ++i) {
                murmur[(i + shift) % murmur.size()] += voice[i] * 0.3f;
            }
        }
        std::vector<float> air = AudioSynth::Noise(kSeconds, 0xA722u);
        AudioSynth::HighPass(air, 2500.0f);
        AudioSynth::Normalize(air, 0.3f);
        AudioSynth::MixInto(murmur, air, 0.3f);
        AudioSynth::Normalize(murmur, 0.6f);
        return KeepClip("Ambient Atrium", std::move(murmur));
    }();
    return clip;
}

} // namespace

AudioClipRef AmbientSounds::Hum() {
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

std::span<const AmbientSound> AmbientSounds::All() {
    static const std::array<AmbientSound, 4> sounds{{
        {"hum", 0.12f, &AmbientSounds::Hum},
        {"drone", 0.16f, &Drone},
        {"tunnel", 0.2f, &Tunnel},
        {"atrium", 0.14f, &Atrium},
    }};
    return sounds;
}

const AmbientSound* AmbientSounds::Find(std::string_view name) {
    for (const AmbientSound& sound : All()) {
        if (sound.name == name) {
            return &sound;
        }
    }
    return nullptr;
}

std::string AmbientSounds::NameList() {
    std::string list;
    for (const AmbientSound& sound : All()) {
        list += (list.empty() ? "\"" : ", \"") + std::string(sound.name) + "\"";
    }
    return list;
}

} // namespace content
