#pragma once

#include <cstdint>

namespace engine {

// Frame timing, all in seconds. "Game time" is scaled by the time scale; "unscaled" is not.
class Time {
public:
    // Scaled duration of the last frame, capped; the fixed step while physics steps run.
    float DeltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    float FixedDeltaTime() const { return fixedDeltaTime_; }
    // Scaled time since start.
    double GameTime() const { return gameTime_; }
    double UnscaledTime() const { return unscaledTime_; }
    float TimeScale() const { return timeScale_; }
    // 0 stops frame time, physics steps and timed waits; negative values are treated as 0.
    void SetTimeScale(float scale) { timeScale_ = scale > 0.0f ? scale : 0.0f; }
    // Frames begun so far; 1 during the first frame.
    uint64_t FrameCount() const { return frameCount_; }
    bool InFixedStep() const { return inFixedStep_; }
    // The longest real frame that counts in full (longer ones are cut to this before scaling).
    float MaximumDeltaTime() const { return maximumDeltaTime_; }
    void SetMaximumDeltaTime(float seconds) { maximumDeltaTime_ = seconds; }

    // Frame loop only.
    void BeginFrame(float unscaledDelta);
    void SetInFixedStep(bool inStep) { inFixedStep_ = inStep; }

private:
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1.0f;
    float maximumDeltaTime_ = 1.0f / 3.0f;
    double gameTime_ = 0.0;
    double unscaledTime_ = 0.0;
    uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

} // namespace engine
