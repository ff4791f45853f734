#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// Building blocks for the game's own sounds (shots, footsteps, screams), made at load time:
// mono float samples in -1..1 at `rate` frames per second. Times are seconds, frequencies Hz.
// Every function returns new samples or changes the ones given in place; none keeps state.
class AudioSynth {
public:
    enum class Wave { Sine, Square, Saw, Triangle };

    static constexpr int kDefaultRate = 44100;

    // A tone gliding linearly from `startHz` to `endHz` over its length (equal for a steady one).
    static std::vector<float> Tone(Wave wave, float startHz, float endHz, float seconds,
                                   int rate = kDefaultRate);
    // White noise, the same for the same seed.
    static std::vector<float> Noise(float seconds, uint64_t seed, int rate = kDefaultRate);

    // Attack-decay-sustain-release envelope over the whole length: rises for `attack`, falls to
    // `sustainLevel` (0..1) over `decay`, holds, and falls to 0 over the last `release`.
    // Segments longer than the sound are shortened, release first.
    static void Envelope(std::vector<float>& samples, float attack, float decay, float sustainLevel,
                         float release, int rate = kDefaultRate);
    // Exponential fade: the level halves every `halfLife` seconds (a percussive tail).
    static void Decay(std::vector<float>& samples, float halfLife, int rate = kDefaultRate);

    // One-pole filters; a cutoff at or beyond the Nyquist frequency leaves the sound as it is.
    static void LowPass(std::vector<float>& samples, float cutoffHz, int rate = kDefaultRate);
    static void HighPass(std::vector<float>& samples, float cutoffHz, int rate = kDefaultRate);

    static void Gain(std::vector<float>& samples, float gain);
    // Scales so that the loudest sample has magnitude `peak` (silence stays silent).
    static void Normalize(std::vector<float>& samples, float peak = 1.0f);
    // Adds `other` × `gain` starting at `offsetSeconds`, lengthening `samples` when needed.
    static void MixInto(std::vector<float>& samples, const std::vector<float>& other, float gain,
                        float offsetSeconds = 0.0f, int rate = kDefaultRate);
    // Hard limit to -1..1 (after mixing).
    static void Clip(std::vector<float>& samples);

    // Raised-cosine fade-in over the first `seconds` and fade-out over the last, so that the
    // sound starts and ends at exactly 0: a jump at either end is heard as a click. The last
    // step of making a sound. Sounds shorter than two fades fade over half their length each.
    static constexpr float kEdgeFade = 0.005f;
    static void FadeEnds(std::vector<float>& samples, float seconds = kEdgeFade, int rate = kDefaultRate);
};

} // namespace engine
