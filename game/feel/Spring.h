#pragma once

#include "engine/core/MathTypes.h"

namespace Vantor::Tessark {

// Coefficients of a damped spring: m x'' = -k (x - end) - c x'.
struct SpringSettings {
    float damping = 0.0f;   // c
    float stiffness = 0.0f; // k
    float mass = 0.0f;      // m
    float speed = 0.0f;     // time scale: the spring advances speed x frame time per evaluation

    static constexpr SpringSettings Default() { return {15.0f, 150.0f, 1.0f, 1.0f}; }
};

// A damped spring on a three-component value, one per animated channel. The owner moves the
// target each frame (UpdateEndValue) and reads the value back once (Evaluate), which advances
// it by the frame time in closed form, so that it moves the same at any frame rate. The axes are
// independent.
//
// Frame times are bounded:
// - zero (paused), negative or not finite: no motion.
// - dt (frame time x speed) of 1 ms or less: no motion yet; the time is carried to the next
//   frames until more than 1 ms has gathered (a window running at hundreds of frames a second
//   moves the spring as one at 60 does, and the owner still sees a value that changes in steps
//   of at least 1 ms).
// - dt over about one second: only that much is simulated; the rest of a long stall is dropped,
//   like the engine's own frame-time cap.
// A negative damping, a mass of zero or less and settings that are not finite move nothing.
class Spring {
public:
    static constexpr float kMinDelta = 0.001f;            // seconds; at or below: carried, no motion yet
    static constexpr float kMaxSimulated = 64.0f / 61.0f; // seconds simulated of one long frame

    Spring() = default;
    explicit Spring(const SpringSettings& settings) : settings(settings) {}

    void UpdateEndValue(engine::Vec3 value) { end = value; }
    // `deltaTime`: the frame's time in seconds of game time.
    engine::Vec3 Evaluate(const SpringSettings& newSettings, float deltaTime) {
        settings = newSettings;
        return Evaluate(deltaTime);
    }
    engine::Vec3 Evaluate(float deltaTime);

    const SpringSettings& GetSettings() const { return settings; }
    engine::Vec3 GetEndValue() const { return end; }
    engine::Vec3 GetCurrentValue() const { return currentValue; }
    engine::Vec3 GetCurrentVelocity() const { return currentVelocity; }

private:
    SpringSettings settings{16.0f, 169.0f, 1.0f, 1.0f};
    engine::Vec3 initialVelocity{0.0f};
    engine::Vec3 start{0.0f};
    engine::Vec3 end{0.0f};
    engine::Vec3 currentValue{0.0f};
    engine::Vec3 currentVelocity{0.0f};
    float carriedTime = 0.0f; // seconds (scaled) of short frames not simulated yet, at most 1 ms
    bool isFirstEvaluate = true;
};

} // namespace Vantor::Tessark
