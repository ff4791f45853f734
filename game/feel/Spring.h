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
// it by the frame time in velocity-Verlet sub-steps of at most `stepSize`, so that it moves the
// same at any frame rate. The axes are independent.
//
// Frame times the sub-stepping cannot use well are bounded:
// - dt (frame time x speed) of 1 ms or less, zero (paused), negative or not finite: no motion.
// - 1 ms < dt <= stepSize: the first sub-step is dt - 1 ms and the last takes the remaining 1 ms,
//   never more than two sub-steps (the plain count ceil(dt / (dt - 1 ms)) grows without bound as
//   dt nears 1 ms).
// - dt > kMaxSubSteps x stepSize (about one second): only that much is simulated; the rest of a
//   long stall is dropped, like the engine's own frame-time cap, instead of running thousands of
//   sub-steps in one frame.
class Spring {
public:
    static constexpr float kDefaultStepSize = 1.0f / 61.0f; // seconds
    static constexpr float kMinDelta = 0.001f;              // seconds; at or below: no motion
    static constexpr int kMaxSubSteps = 64;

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

    // How `Evaluate` splits a scaled frame time: `count` sub-steps, all `size` long but the last,
    // which is `last` long. Zero count: no motion.
    struct SubSteps {
        int count = 0;
        float size = 0.0f;
        float last = 0.0f;
    };
    static SubSteps Split(float dt, float stepSize);

private:
    SpringSettings settings{16.0f, 169.0f, 1.0f, 1.0f};
    engine::Vec3 initialVelocity{0.0f};
    engine::Vec3 start{0.0f};
    engine::Vec3 end{0.0f};
    engine::Vec3 currentValue{0.0f};
    engine::Vec3 currentVelocity{0.0f};
    engine::Vec3 currentAcceleration{0.0f};
    float stepSize = kDefaultStepSize;
    bool isFirstEvaluate = true;
};

} // namespace Vantor::Tessark
