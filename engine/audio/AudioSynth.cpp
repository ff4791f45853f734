/*
 * Builds sounds as plain vectors of mono samples: Tone and Noise create one, and the other
 * functions reshape it in place, so a sound is a chain of calls. The vector does not record its
 * rate, so the calls in a chain need the same one. MixInto adds without limiting, which leaves the
 * level to Clip or Normalize afterwards. FadeEnds belongs last, because mixing or filtering after
 * it can move the ends off 0.
 */
#include "engine/audio/AudioSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace engine {

namespace {

// The negated test also sends NaN to 0. Rounding matters: 0.01f is slightly under 0.01, so at
// 44100 Hz truncation would give 440 frames instead of 441.
size_t FrameCount(float seconds, int rate) {
    if (!(seconds > 0.0f) || rate <= 0) {
        return 0;
    }
    return static_cast<size_t>(std::lround(static_cast<double>(seconds) * rate));
}

// `phase` counts cycles, not radians, and only its fraction matters; floor also wraps negatives,
// -0.25 to 0.75.
float Waveform(AudioSynth::Wave wave, double phase) {
    const double cycle = phase - std::floor(phase);
    switch (wave) {
    case AudioSynth::Wave::Sine:
        return static_cast<float>(std::sin(2.0 * std::numbers::pi * cycle));
    case AudioSynth::Wave::Square:
        return cycle < 0.5 ? 1.0f : -1.0f;
    case AudioSynth::Wave::Saw:
        return static_cast<float>(2.0 * cycle - 1.0);
    case AudioSynth::Wave::Triangle:
        return static_cast<float>(cycle < 0.5 ? 4.0 * cycle - 1.0 : 3.0 - 4.0 * cycle);
    }
    return 0.0f;
}

// Smoothing factor of a one-pole low-pass at `cutoffHz`; 1 passes everything.
float LowPassAlpha(float cutoffHz, int rate) {
    if (rate <= 0 || !(cutoffHz < 0.5f * static_cast<float>(rate))) {
        return 1.0f;
    }
    // At 0 the filter never moves: LowPass gives silence and HighPass leaves the sound alone.
    if (!(cutoffHz > 0.0f)) {
        return 0.0f;
    }
    const double rc = 1.0 / (2.0 * std::numbers::pi * cutoffHz);
    const double dt = 1.0 / rate;
    return static_cast<float>(dt / (rc + dt));
}

} // namespace

std::vector<float> AudioSynth::Tone(Wave wave, float startHz, float endHz, float seconds, int rate) {
    std::vector<float> out(FrameCount(seconds, rate));
    double phase = 0.0;
    const double n = static_cast<double>(out.size());
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = Waveform(wave, phase);
        // Phase is summed sample by sample so the wave stays continuous as the pitch moves;
        // multiplying this frequency by the elapsed time would sweep twice as fast. From 100 to
        // 200 Hz, the midpoint is 150.
        const double hz = startHz + (endHz - startHz) * (static_cast<double>(i) / n);
        phase += hz / rate;
    }
    return out;
}

std::vector<float> AudioSynth::Noise(float seconds, uint64_t seed, int rate) {
    std::vector<float> out(FrameCount(seconds, rate));
    std::mt19937_64 generator(seed);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    for (float& sample : out) {
        sample = uniform(generator);
    }
    return out;
}

void AudioSynth::Envelope(std::vector<float>& samples, float attack, float decay, float sustainLevel,
                          float release, int rate) {
    const size_t total = samples.size();
    // Release takes its frames first, then attack, then decay, each from what is left, so no
    // subtraction wraps. In 100 frames, a release of 30, attack of 80 and decay of 50 become 30,
    // 70 and 0.
    const size_t releaseFrames = std::min(FrameCount(release, rate), total);
    const size_t attackFrames = std::min(FrameCount(attack, rate), total - releaseFrames);
    const size_t decayFrames = std::min(FrameCount(decay, rate), total - releaseFrames - attackFrames);
    const float sustain = std::clamp(sustainLevel, 0.0f, 1.0f);
    const size_t releaseStart = total - releaseFrames;
    auto levelAt = [&](size_t i) {
        if (i < attackFrames) {
            // The + 1 makes the last attack frame reach full level: 4 frames give 0.25, 0.5, 0.75,
            // 1.
            return static_cast<float>(i + 1) / static_cast<float>(attackFrames);
        }
        if (i < attackFrames + decayFrames) {
            const float t = static_cast<float>(i - attackFrames + 1) / static_cast<float>(decayFrames);
            return 1.0f + (sustain - 1.0f) * t;
        }
        return sustain;
    };
    for (size_t i = 0; i < releaseStart; ++i) {
        samples[i] *= levelAt(i);
    }
    // The release falls from wherever the earlier segments left off (full level if it is all).
    const float from = releaseStart == 0 ? 1.0f : levelAt(releaseStart - 1);
    for (size_t i = releaseStart; i < total; ++i) {
        const float t = static_cast<float>(i - releaseStart + 1) / static_cast<float>(releaseFrames);
        samples[i] *= from * (1.0f - t);
    }
}

void AudioSynth::Decay(std::vector<float>& samples, float halfLife, int rate) {
    if (!(halfLife > 0.0f) || rate <= 0) {
        return;
    }
    // The factor for one sample. A half-life of 0.1 s at 1000 Hz gives about 0.9931, which 100
    // steps bring to 0.5.
    const double factor = std::pow(0.5, 1.0 / (static_cast<double>(halfLife) * rate));
    double level = 1.0;
    for (float& sample : samples) {
        sample = static_cast<float>(sample * level);
        level *= factor;
    }
}

void AudioSynth::LowPass(std::vector<float>& samples, float cutoffHz, int rate) {
    const float alpha = LowPassAlpha(cutoffHz, rate);
    if (alpha >= 1.0f) {
        return;
    }
    float state = 0.0f;
    for (float& sample : samples) {
        // Closes a fixed share of the gap: with alpha 0.25, a steady 1 gives 0.25, then 0.4375.
        state += alpha * (sample - state);
        sample = state;
    }
}

void AudioSynth::HighPass(std::vector<float>& samples, float cutoffHz, int rate) {
    const float alpha = LowPassAlpha(cutoffHz, rate);
    if (alpha >= 1.0f) {
        std::fill(samples.begin(), samples.end(), 0.0f); // everything is below the cutoff
        return;
    }
    float low = 0.0f;
    for (float& sample : samples) {
        low += alpha * (sample - low);
        // What the low-pass follows is removed, so a steady level fades towards 0.
        sample -= low;
    }
}

void AudioSynth::Gain(std::vector<float>& samples, float gain) {
    for (float& sample : samples) {
        sample *= gain;
    }
}

void AudioSynth::Normalize(std::vector<float>& samples, float peak) {
    float loudest = 0.0f;
    for (const float sample : samples) {
        loudest = std::max(loudest, std::abs(sample));
    }
    if (loudest > 0.0f) {
        Gain(samples, peak / loudest);
    }
}

void AudioSynth::MixInto(std::vector<float>& samples, const std::vector<float>& other, float gain,
                         float offsetSeconds, int rate) {
    const size_t offset = FrameCount(offsetSeconds, rate);
    // Only ever grows: 50 samples at offset 80 lengthen 100 to 130. A gap before the offset is
    // filled with silence.
    if (samples.size() < offset + other.size()) {
        samples.resize(offset + other.size(), 0.0f);
    }
    for (size_t i = 0; i < other.size(); ++i) {
        samples[offset + i] += other[i] * gain;
    }
}

void AudioSynth::Clip(std::vector<float>& samples) {
    for (float& sample : samples) {
        sample = std::clamp(sample, -1.0f, 1.0f);
    }
}

void AudioSynth::FadeEnds(std::vector<float>& samples, float seconds, int rate) {
    if (samples.empty()) {
        return;
    }
    // At least the end samples themselves go to 0, whatever `seconds` says.
    const size_t fade =
        std::clamp<size_t>(FrameCount(seconds, rate), 1, std::max<size_t>(samples.size() / 2, 1));
    const size_t last = samples.size() - 1;
    for (size_t i = 0; i < fade; ++i) {
        // `fade` is at most half the length, so the two fades do not overlap. A fade of 4 gives 0,
        // 0.146, 0.5, 0.854 from each end inward; a single sample is just set to 0.
        const float gain =
            static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / fade));
        samples[i] *= gain;
        samples[last - i] *= gain;
    }
}

} // namespace engine
