// The damped spring: how a frame is cut into sub-steps, its motion against the closed form, and
// the frame times that must not move it or run away.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/feel/Spring.h"

namespace {

using namespace Vantor::Tessark;

constexpr float kStep = Spring::kDefaultStepSize;

float Total(const Spring::SubSteps& steps) {
    return steps.count == 0 ? 0.0f : steps.size * static_cast<float>(steps.count - 1) + steps.last;
}

TEST(SpringSubSteps, EveryFrameTimeIsCutIntoFewPositiveStepsThatAddUp) {
    struct Case {
        const char* what;
        float dt;
        int count;     // expected sub-steps
        float size;    // expected full sub-step
        float covered; // expected simulated time
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"60 fps: one full step and a sliver", 1.0f / 60.0f, 2, kStep, 1.0f / 60.0f},
        {"below a step: dt - 1 ms and 1 ms", 0.01f, 2, 0.009f, 0.01f},
        {"30 fps", 1.0f / 30.0f, 3, kStep, 1.0f / 30.0f},
        {"just above 1 ms: still two pieces", 0.0015f, 2, 0.001f, 0.0015f},
        {"2 ms", 0.002f, 2, 0.001f, 0.002f},
        {"exactly one step", kStep, 2, kStep - 0.001f, kStep},
        {"a long stall: one second at most", 1000.0f, Spring::kMaxSubSteps, kStep,
         kStep * static_cast<float>(Spring::kMaxSubSteps)},
        {"paused", 0.0f, 0, 0.0f, 0.0f},
        {"below 1 ms", 0.0005f, 0, 0.0f, 0.0f},
        {"exactly 1 ms", 0.001f, 0, 0.0f, 0.0f},
        {"negative", -0.02f, 0, 0.0f, 0.0f},
        {"not a number", std::nanf(""), 0, 0.0f, 0.0f},
        {"infinite", inf, 0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Spring::SubSteps steps = Spring::Split(c.dt, kStep);
        EXPECT_EQ(steps.count, c.count);
        if (steps.count == 0) {
            continue;
        }
        EXPECT_NEAR(steps.size, c.size, 1e-6f);
        EXPECT_GT(steps.last, 0.0f);
        EXPECT_LE(steps.last, kStep + 1e-6f) << "no piece longer than a step";
        EXPECT_NEAR(Total(steps), c.covered, 1e-5f);
    }
}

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
    for (const float still : {0.0f, 0.0005f, 0.001f, -1.0f}) {
        EXPECT_EQ(spring.Evaluate(SpringSettings::Default(), still), moving) << still;
    }
    const SpringSettings stopped{15.0f, 150.0f, 1.0f, 0.0f};
    EXPECT_EQ(spring.Evaluate(stopped, 1.0f / 60.0f), moving) << "speed 0 stops it too";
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
