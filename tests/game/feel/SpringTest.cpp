// The damped spring: its motion against the closed form at any frame time, and the frame times
// that must not move it or run away.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "game/feel/Spring.h"

namespace {

using namespace Vantor::Tessark;

// Peak of the step response of an underdamped spring from rest: 1 + exp(-zeta pi / sqrt(1 - zeta^2)).
float ClosedFormPeak(float damping, float stiffness) {
    const float zeta = damping / (2.0f * std::sqrt(stiffness));
    if (zeta >= 1.0f) {
        return 1.0f;
    }
    return 1.0f + std::exp(-zeta * 3.14159265f / std::sqrt(1.0f - zeta * zeta));
}

TEST(SpringMotion, OvershootFollowsTheDampingRatioAtAnyFrameRate) {
    struct Case {
        float damping;
        float stiffness;
    };
    const Case cases[] = {
        {15.0f, 150.0f},                    // the default settings: ratio 0.61, about 9 % over
        {3.0f, 150.0f},                     // lightly damped: most of the way back over
        {16.0f, 169.0f},                    // the parameterless spring's
        {2.0f * std::sqrt(150.0f), 150.0f}, // critically damped: none
        {60.0f, 150.0f},                    // overdamped: none
    };
    for (const Case& c : cases) {
        for (const float fps : {30.0f, 60.0f, 144.0f}) {
            SCOPED_TRACE(testing::Message() << "c " << c.damping << " k " << c.stiffness << " at " << fps);
            Spring spring;
            spring.UpdateEndValue({1.0f, 0.0f, 0.0f});
            const SpringSettings settings{c.damping, c.stiffness, 1.0f, 1.0f};
            float peak = 0.0f;
            engine::Vec3 value(0.0f);
            for (int i = 0; i < static_cast<int>(fps * 4.0f); ++i) {
                value = spring.Evaluate(settings, 1.0f / fps);
                peak = std::max(peak, value.x);
            }
            // Read once a frame: a 33 ms frame can step past the crest.
            EXPECT_NEAR(peak, ClosedFormPeak(c.damping, c.stiffness), fps < 60.0f ? 0.04f : 0.02f);
            EXPECT_NEAR(value.x, 1.0f, 0.01f) << "settled after four seconds";
            EXPECT_EQ(value.y, 0.0f);
            EXPECT_EQ(value.z, 0.0f);
        }
    }
}

TEST(SpringMotion, DefaultStepResponseRisesOvershootsSlightlyAndSettlesInOneSecond) {
    Spring spring;
    spring.UpdateEndValue({1.0f, 0.0f, 0.0f});
    float previous = 0.0f;
    float peak = 0.0f;
    engine::Vec3 value(0.0f);
    for (int i = 0; i < 60; ++i) {
        value = spring.Evaluate(SpringSettings::Default(), 1.0f / 60.0f);
        if (i < 5) {
            EXPECT_GT(value.x, previous) << "rising at frame " << i;
        }
        previous = value.x;
        peak = std::max(peak, value.x);
    }
    EXPECT_GT(peak, 1.02f);
    EXPECT_LT(peak, 1.15f);
    EXPECT_NEAR(value.x, 1.0f, 0.03f);
    EXPECT_EQ(value.y, 0.0f);
    EXPECT_EQ(value.z, 0.0f);
}

TEST(SpringMotion, PausedFramesHoldTheValueAndTheFirstEvaluationStartsFromZero) {
    Spring spring;
    spring.UpdateEndValue({5.0f, -2.0f, 1.0f});
    EXPECT_EQ(spring.Evaluate(SpringSettings::Default(), 0.0f), engine::Vec3(0.0f))
        << "the first evaluation starts at rest at zero, whatever the target";
    const engine::Vec3 moving = spring.Evaluate(SpringSettings::Default(), 1.0f / 60.0f);
    EXPECT_GT(moving.x, 0.0f);
    EXPECT_LT(moving.x, 1.0f) << "one frame covers a small part of the way";
    for (const float still : {0.0f, -1.0f, std::nanf("")}) {
        EXPECT_EQ(spring.Evaluate(SpringSettings::Default(), still), moving) << still;
    }
    EXPECT_EQ(spring.Evaluate(SpringSettings::Default(), 0.0006f), moving) << "a short frame waits";
    const engine::Vec3 later = spring.Evaluate(SpringSettings::Default(), 0.0006f);
    EXPECT_NE(later, moving) << "and moves the spring once its time and the next's pass 1 ms";
    const SpringSettings stopped{15.0f, 150.0f, 1.0f, 0.0f};
    EXPECT_EQ(spring.Evaluate(stopped, 1.0f / 60.0f), later) << "speed 0 stops it too";
}

TEST(SpringMotion, AHugeFrameSettlesWithoutRunningAway) {
    Spring spring;
    spring.UpdateEndValue({1.0f, 2.0f, -3.0f});
    const engine::Vec3 value = spring.Evaluate(SpringSettings::Default(), 1.0e6f);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_TRUE(std::isfinite(value[axis]));
    }
    EXPECT_NEAR(value.x, 1.0f, 0.01f);
    EXPECT_NEAR(value.y, 2.0f, 0.01f);
    EXPECT_NEAR(value.z, -3.0f, 0.01f);
}

// A held lean is a step of the spring's target: read at the same moments, its curve must not
// depend on how the time between them was cut into frames, down to frames far under 1 ms.
TEST(SpringMotion, TheSameCurveAtAnyFrameTime) {
    const float frameTimes[] = {0.0005f, 0.0009f, 0.001f, 1.0f / 60.0f, 1.0f / 20.0f};
    constexpr float kSampleEvery = 0.05f; // seconds; a multiple of every frame time above
    constexpr int kSamples = 20;
    std::vector<std::vector<float>> curves;
    for (const float frame : frameTimes) {
        Spring spring;
        spring.UpdateEndValue({1.0f, 0.0f, 0.0f});
        std::vector<float> curve;
        const int framesPerSample = static_cast<int>(std::lround(kSampleEvery / frame));
        for (int sample = 0; sample < kSamples; ++sample) {
            engine::Vec3 value(0.0f);
            for (int i = 0; i < framesPerSample; ++i) {
                value = spring.Evaluate(SpringSettings::Default(), frame);
            }
            curve.push_back(value.x);
        }
        curves.push_back(curve);
    }
    const std::vector<float>& reference = curves[3]; // 60 fps
    for (size_t c = 0; c < curves.size(); ++c) {
        for (int sample = 0; sample < kSamples; ++sample) {
            EXPECT_NEAR(curves[c][sample], reference[sample], 0.05f * std::fabs(reference[sample]) + 1e-3f)
                << "frames of " << frameTimes[c] << " s, at " << (sample + 1) * kSampleEvery << " s";
        }
    }
}

TEST(SpringMotion, DoubleSpeedCoversTheSameMotionInHalfTheTime) {
    Spring fast;
    Spring slow;
    fast.UpdateEndValue({1.0f, 0.0f, 0.0f});
    slow.UpdateEndValue({1.0f, 0.0f, 0.0f});
    const SpringSettings twice{15.0f, 150.0f, 1.0f, 2.0f};
    for (int frame = 0; frame < 30; ++frame) {
        const engine::Vec3 a = fast.Evaluate(twice, 1.0f / 60.0f);
        slow.Evaluate(SpringSettings::Default(), 1.0f / 60.0f);
        const engine::Vec3 b = slow.Evaluate(SpringSettings::Default(), 1.0f / 60.0f);
        EXPECT_NEAR(a.x, b.x, 0.025f) << "frame " << frame; // sub-steps cut differently
    }
}

} // namespace
