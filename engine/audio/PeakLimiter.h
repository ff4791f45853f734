#pragma once

namespace engine {

// Keeps interleaved stereo samples inside ±kCeiling (the master's ceiling, -1 dBFS) without delaying them:
// the gain drops at once to what the loudest sample of a frame (both channels, so the image does not shift)
// needs, holds while the crests still come near the ceiling, and only then comes back to 1 slowly: a crowd of
// loud sounds is turned down as a whole, its waves keep their shape (a gain that rose between crests would
// ripple with the wave), and nothing is clipped. Below the ceiling with the gain back at 1 it passes samples
// untouched. No look-ahead: a stopped sound is silent in the very next block. Allocation-free.
class PeakLimiter {
public:
    static constexpr float kCeiling = 0.891f;       // -1 dBFS (10^(-1/20)): headroom for the converter
    static constexpr float kHoldLevel = 0.9f;       // crests above this share of the ceiling hold
    static constexpr float kHoldSeconds = 0.05f;    // longer than a wave of the lowest pitch heard
    static constexpr float kReleaseSeconds = 0.25f; // gain back from a drop, to about 1 - 1/e³

    explicit PeakLimiter(int rate);

    // In place; `frames` stereo frames. Samples that are not finite become silence.
    void Process(float* interleaved, int frames);
    void Reset() {
        gain_ = 1.0f;
        hold_ = 0;
    }
    float Gain() const { return gain_; } // the gain of the last sample processed, 0..1

private:
    float gain_ = 1.0f;
    int hold_ = 0; // frames left before the gain may rise
    int holdFrames_;
    float releasePerFrame_; // fraction of the way back to 1 covered per frame
};

} // namespace engine
