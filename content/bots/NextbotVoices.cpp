#include "content/bots/NextbotVoices.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <future>
#include <mutex>
#include <numbers>

#include "engine/audio/AudioSynth.h"

namespace content {

namespace {

constexpr int kRate = engine::AudioSynth::kDefaultRate;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Harmonic recipes of the tone: how loud partial h is against the fundamental.
enum class Timbre { Sine, Soft, Saw, Square, Nasal, Hollow };

// One creature's sound. Rhythms and wobbles count whole cycles per loop so they line up with
// the loop point; Hz values are rounded to such counts.
struct VoiceRecipe {
    float seconds;
    float baseHz;
    Timbre timbre;
    std::array<float, 3> chord{1.0f, 0.0f, 0.0f}; // pitch ratios of the voices (0: none)
    float vibratoHz = 0.0f;
    float vibratoCents = 0.0f;
    int sweepCycles = 0; // slow pitch swings per loop (a siren)
    float sweepCents = 0.0f;
    int beats = 0;               // pulses per loop (0: one steady sound)
    float beatGlideCents = 0.0f; // pitch change across each pulse (negative falls)
    std::array<int, 8> melody{}; // semitones per pulse, repeating
    int melodyLength = 0;
    float attack = 0.1f;    // fraction of a pulse to reach full level
    float curve = 1.0f;     // fall after the attack: 1 linear, higher is more percussive
    float floor = 0.3f;     // level between pulses (the loop never falls silent)
    float beatPhase = 0.3f; // where in a pulse the loop begins
    float growlHz = 0.0f;   // fast amplitude flutter, a rasp
    float growlDepth = 0.0f;
    float noise = 0.0f; // breath, 0..1 of the tone's level
    float noiseCutoff = 2000.0f;
    float drive = 1.0f; // soft clipping; above 1 roughens
    float lowpass = 8000.0f;
};

const std::array<VoiceRecipe, kNextbotVoiceCount>& Recipes() {
    static const std::array<VoiceRecipe, kNextbotVoiceCount> recipes = {{
        // Grinner: a cackling "ha-ha-ha", each laugh falling.
        {.seconds = 2.4f,
         .baseHz = 300.0f,
         .timbre = Timbre::Nasal,
         .beats = 6,
         .beatGlideCents = -300.0f,
         .attack = 0.12f,
         .curve = 2.0f,
         .floor = 0.15f,
         .noise = 0.25f,
         .noiseCutoff = 3000.0f},
        // Howler: a raw, wavering scream.
        {.seconds = 2.0f,
         .baseHz = 620.0f,
         .timbre = Timbre::Saw,
         .vibratoHz = 7.0f,
         .vibratoCents = 60.0f,
         .sweepCycles = 1,
         .sweepCents = 200.0f,
         .noise = 0.35f,
         .noiseCutoff = 5000.0f,
         .drive = 2.0f,
         .lowpass = 6000.0f},
        // Brute: a deep rasping growl, breathing in two waves.
        {.seconds = 2.6f,
         .baseHz = 65.0f,
         .timbre = Timbre::Saw,
         .beats = 2,
         .attack = 0.3f,
         .floor = 0.4f,
         .growlHz = 32.0f,
         .growlDepth = 0.8f,
         .noise = 0.5f,
         .noiseCutoff = 600.0f,
         .drive = 3.0f,
         .lowpass = 1500.0f},
        // Crybaby: wailing sobs that fall away.
        {.seconds = 2.4f,
         .baseHz = 450.0f,
         .timbre = Timbre::Nasal,
         .vibratoHz = 6.0f,
         .vibratoCents = 40.0f,
         .beats = 3,
         .beatGlideCents = -500.0f,
         .attack = 0.15f,
         .curve = 1.5f,
         .floor = 0.2f,
         .noise = 0.1f},
        // Jester: a plinking music-box tune.
        {.seconds = 2.4f,
         .baseHz = 523.25f,
         .timbre = Timbre::Hollow,
         .beats = 8,
         .melody = {0, 4, 7, 12, 11, 7, 4, 2},
         .melodyLength = 8,
         .attack = 0.03f,
         .curve = 4.0f,
         .floor = 0.12f,
         .beatPhase = 0.5f},
        // Stitches: a moan through a sewn mouth.
        {.seconds = 3.0f,
         .baseHz = 140.0f,
         .timbre = Timbre::Soft,
         .vibratoHz = 3.0f,
         .vibratoCents = 30.0f,
         .sweepCycles = 1,
         .sweepCents = 150.0f,
         .noise = 0.15f,
         .noiseCutoff = 400.0f,
         .lowpass = 700.0f},
        // Fiend: a low evil laugh with a rasp.
        {.seconds = 2.0f,
         .baseHz = 110.0f,
         .timbre = Timbre::Saw,
         .beats = 5,
         .beatGlideCents = -200.0f,
         .attack = 0.1f,
         .curve = 1.5f,
         .floor = 0.25f,
         .growlHz = 25.0f,
         .growlDepth = 0.4f,
         .drive = 2.0f,
         .lowpass = 3000.0f},
        // Gawker: a rising and falling siren hoot.
        {.seconds = 2.0f, .baseHz = 500.0f, .timbre = Timbre::Soft, .sweepCycles = 2, .sweepCents = 700.0f},
        // Drowsy: one long rattling snore.
        {.seconds = 3.0f,
         .baseHz = 80.0f,
         .timbre = Timbre::Nasal,
         .beats = 1,
         .attack = 0.45f,
         .floor = 0.2f,
         .growlHz = 18.0f,
         .growlDepth = 0.6f,
         .noise = 0.7f,
         .noiseCutoff = 1200.0f,
         .lowpass = 2500.0f},
        // Ogre: a stomping chant, "hup, hup".
        {.seconds = 2.0f,
         .baseHz = 95.0f,
         .timbre = Timbre::Square,
         .beats = 4,
         .melody = {0, 0, 3, -2},
         .melodyLength = 4,
         .attack = 0.05f,
         .curve = 3.0f,
         .floor = 0.15f,
         .drive = 2.5f,
         .lowpass = 2000.0f},
        // Mask: an uneasy choir on a minor third and a tritone.
        {.seconds = 3.0f,
         .baseHz = 220.0f,
         .timbre = Timbre::Soft,
         .chord = {1.0f, 1.1892f, 1.4142f},
         .vibratoHz = 5.0f,
         .vibratoCents = 25.0f,
         .sweepCycles = 1,
         .sweepCents = 50.0f,
         .noise = 0.05f},
        // Bogmouth: gurgling bubbles that rise.
        {.seconds = 2.0f,
         .baseHz = 160.0f,
         .timbre = Timbre::Hollow,
         .beats = 12,
         .beatGlideCents = 900.0f,
         .attack = 0.05f,
         .curve = 2.0f,
         .floor = 0.25f,
         .growlHz = 40.0f,
         .growlDepth = 0.5f,
         .noise = 0.2f,
         .noiseCutoff = 900.0f},
    }};
    return recipes;
}

float HarmonicWeight(Timbre timbre, int h) {
    const float n = static_cast<float>(h);
    switch (timbre) {
    case Timbre::Sine:
        return h == 1 ? 1.0f : 0.0f;
    case Timbre::Soft:
        return 1.0f / (n * n);
    case Timbre::Saw:
        return 1.0f / n;
    case Timbre::Square:
        return h % 2 == 1 ? 1.0f / n : 0.0f;
    case Timbre::Nasal:
        return (1.0f + 3.0f * std::exp(-(n - 5.0f) * (n - 5.0f) / 2.0f)) / n;
    case Timbre::Hollow:
        return h % 2 == 1 ? 1.0f / (n * n) : 0.0f;
    }
    return 0.0f;
}

// Level of a pulse at `b` (0..1 through it): rises over `attack`, falls to 0 at its end, so
// consecutive pulses join without a step.
float PulseShape(float b, float attack, float curve) {
    if (b < attack) {
        const float t = b / attack;
        return t * t * (3.0f - 2.0f * t);
    }
    return std::pow(std::max(1.0f - (b - attack) / (1.0f - attack), 0.0f), curve);
}

// One-pole low-pass run around the loop: a first pass settles the filter on the loop's end,
// so the second pass (the output) starts where the end leaves off.
void LoopLowPass(std::vector<float>& samples, float cutoffHz) {
    if (!(cutoffHz < 0.5f * kRate) || samples.empty()) {
        return;
    }
    const double rc = 1.0 / (kTwoPi * cutoffHz);
    const float alpha = static_cast<float>((1.0 / kRate) / (rc + 1.0 / kRate));
    float state = 0.0f;
    for (const float sample : samples) {
        state += alpha * (sample - state);
    }
    for (float& sample : samples) {
        state += alpha * (sample - state);
        sample = state;
    }
}

// Cents of pitch offset of the recipe at loop fraction t.
float CentsAt(const VoiceRecipe& r, double t, int beat, float withinBeat) {
    const double cyclesVibrato = std::round(r.vibratoHz * r.seconds);
    float cents = r.vibratoCents * static_cast<float>(std::sin(kTwoPi * cyclesVibrato * t)) +
                  r.sweepCents * static_cast<float>(std::sin(kTwoPi * r.sweepCycles * t));
    if (r.beats > 0) {
        cents += r.beatGlideCents * (withinBeat - 0.5f);
        if (r.melodyLength > 0) {
            cents += 100.0f * static_cast<float>(r.melody[static_cast<size_t>(beat % r.melodyLength)]);
        }
    }
    return cents;
}

std::vector<float> Synthesise(const VoiceRecipe& r, int index) {
    const size_t n = static_cast<size_t>(std::lround(static_cast<double>(r.seconds) * kRate));
    std::vector<float> envelope(n, 1.0f);
    std::vector<double> cycles(n); // running phase of the fundamental, in cycles
    double phase = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(n);
        int beat = 0;
        float within = 0.0f;
        if (r.beats > 0) {
            const double position = t * r.beats + r.beatPhase;
            beat = static_cast<int>(std::floor(position)) % r.beats;
            within = static_cast<float>(position - std::floor(position));
            envelope[i] = r.floor + (1.0f - r.floor) * PulseShape(within, r.attack, r.curve);
        }
        if (r.growlDepth > 0.0f) {
            const double flutter = std::round(r.growlHz * r.seconds);
            envelope[i] *=
                1.0f - r.growlDepth * 0.5f * (1.0f + static_cast<float>(std::sin(kTwoPi * flutter * t)));
        }
        cycles[i] = phase;
        phase += r.baseHz * std::exp2(CentsAt(r, t, beat, within) / 1200.0f) / kRate;
    }
    std::vector<float> out(n, 0.0f);
    for (const float ratio : r.chord) {
        if (ratio <= 0.0f) {
            continue;
        }
        // Stretch the voice's phase very slightly so it completes a whole number of cycles over
        // the loop: every harmonic then meets its own start at the loop point.
        const double total = phase * ratio;
        const double stretch = std::max(std::round(total), 1.0) / total;
        const int harmonics = std::clamp(static_cast<int>(14000.0f / (r.baseHz * ratio * 2.0f)), 1, 24);
        std::array<float, 25> weights{};
        for (int h = 1; h <= harmonics; ++h) {
            weights[static_cast<size_t>(h)] = HarmonicWeight(r.timbre, h);
        }
        for (size_t i = 0; i < n; ++i) {
            const double angle =
                kTwoPi * (cycles[i] * ratio * stretch - std::floor(cycles[i] * ratio * stretch));
            // sin(h a) for every h from the recurrence sin((h+1)a) = 2 cos(a) sin(h a) - sin((h-1)a).
            const double twoCos = 2.0 * std::cos(angle);
            double previous = 0.0, current = std::sin(angle);
            double sum = 0.0;
            for (int h = 1; h <= harmonics; ++h) {
                sum += weights[static_cast<size_t>(h)] * current;
                const double next = twoCos * current - previous;
                previous = current;
                current = next;
            }
            out[i] += static_cast<float>(sum);
        }
    }
    engine::AudioSynth::Normalize(out, 1.0f);
    if (r.noise > 0.0f) {
        std::vector<float> breath =
            engine::AudioSynth::Noise(r.seconds, 0xB07u + static_cast<uint64_t>(index));
        breath.resize(n, 0.0f);
        LoopLowPass(breath, r.noiseCutoff);
        LoopLowPass(breath, r.noiseCutoff);
        engine::AudioSynth::Normalize(breath, 1.0f);
        for (size_t i = 0; i < n; ++i) {
            out[i] += r.noise * breath[i];
        }
    }
    const float driveNorm = std::tanh(r.drive);
    for (size_t i = 0; i < n; ++i) {
        const float x = out[i] * envelope[i];
        out[i] = r.drive > 1.0f ? std::tanh(r.drive * x) / driveNorm : x;
    }
    LoopLowPass(out, r.lowpass);
    // No offset: the mean over a whole loop is the loop's DC.
    double mean = 0.0;
    for (const float sample : out) {
        mean += sample;
    }
    mean /= static_cast<double>(std::max<size_t>(n, 1));
    for (float& sample : out) {
        sample -= static_cast<float>(mean);
    }
    engine::AudioSynth::Normalize(out, 0.8f);
    return out;
}

} // namespace

namespace {

// Voices made ahead on their own threads; each is handed out once, to its first asker.
struct Prepared {
    std::mutex mutex;
    bool started = false;
    std::array<std::future<std::vector<float>>, kNextbotVoiceCount> voices;
};
Prepared& PreparedVoices() {
    static Prepared prepared;
    return prepared;
}

} // namespace

void PrepareNextbotVoices() {
    Prepared& prepared = PreparedVoices();
    const std::lock_guard lock(prepared.mutex);
    if (prepared.started) {
        return;
    }
    prepared.started = true;
    for (int i = 0; i < kNextbotVoiceCount; ++i) {
        prepared.voices[static_cast<size_t>(i)] =
            std::async(std::launch::async, [i] { return Synthesise(Recipes()[static_cast<size_t>(i)], i); });
    }
}

std::vector<float> NextbotVoiceSamples(int index) {
    const int i = ((index % kNextbotVoiceCount) + kNextbotVoiceCount) % kNextbotVoiceCount;
    std::future<std::vector<float>> ready;
    {
        Prepared& prepared = PreparedVoices();
        const std::lock_guard lock(prepared.mutex);
        ready = std::move(prepared.voices[static_cast<size_t>(i)]);
    }
    return ready.valid() ? ready.get() : Synthesise(Recipes()[static_cast<size_t>(i)], i);
}

} // namespace content
