#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "engine/render/FrameLimiter.h"

namespace engine {
namespace {

using Clock = FrameLimiter::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// Frames driven by hand: each one works `work`, asks when the next may start, and "wakes"
// `wakeLate` after that (as a real sleep does).
struct Loop {
    FrameLimiter limiter;
    Clock::time_point now{};

    Clock::time_point Frame(Clock::duration work, Clock::duration wakeLate = microseconds(0)) {
        now += work;
        const Clock::time_point start = limiter.NextStart(now);
        const Clock::time_point woke = start > now ? start + wakeLate : now;
        limiter.Started(start, woke);
        now = woke;
        return start;
    }
};

TEST(FrameLimiterTest, NoRateMeansNoCap) {
    for (const double fps : {0.0, -60.0, std::nan(""), std::numeric_limits<double>::infinity(), 1e30}) {
        SCOPED_TRACE(fps);
        Loop loop{FrameLimiter(fps)};
        EXPECT_FALSE(loop.limiter.IsCapped());
        for (int i = 0; i < 3; ++i) {
            const Clock::time_point before = loop.now + milliseconds(1);
            EXPECT_EQ(loop.Frame(milliseconds(1)), before) << "an uncapped frame never waits";
        }
    }
}

TEST(FrameLimiterTest, SteadyPacingKeepsAnExactGridThroughLateWakeUps) {
    Loop loop{FrameLimiter(50.0)}; // 20 ms a frame
    const Clock::time_point first = loop.Frame(milliseconds(3));
    for (int i = 1; i <= 100; ++i) {
        // Woken 0.3 ms late every time; the grid does not drift by it.
        EXPECT_EQ(loop.Frame(milliseconds(5), microseconds(300)) - first, milliseconds(20 * i)) << i;
    }
    // Late by less than a period: the next frame starts on the grid, a little sooner.
    const Clock::time_point grid = loop.limiter.NextStart(loop.now + milliseconds(25));
    EXPECT_EQ(grid, loop.now + milliseconds(25));
    loop.limiter.Started(grid, grid);
    loop.now = grid;
    EXPECT_EQ(loop.Frame(milliseconds(2)) - first, milliseconds(20 * 102));
}

TEST(FrameLimiterTest, SteadyPacingRestartsAfterAHitchInsteadOfRacing) {
    Loop loop{FrameLimiter(50.0)};
    loop.Frame(milliseconds(1));
    loop.Frame(milliseconds(1));
    const Clock::time_point hitch = loop.Frame(milliseconds(200)); // ten periods behind
    EXPECT_EQ(hitch, loop.now) << "late: starts at once";
    EXPECT_EQ(loop.Frame(milliseconds(1)) - hitch, milliseconds(20)) << "a full period, not a burst";
    EXPECT_EQ(loop.Frame(milliseconds(1)) - hitch, milliseconds(40));
}

TEST(FrameLimiterTest, AfterLastPacingKeepsFramesAPeriodApartAndLearnsTheWakeUpDelay) {
    Loop loop{FrameLimiter(50.0, FrameLimiter::Pacing::AfterLast)};
    loop.Frame(milliseconds(1));
    Clock::time_point lastStart = loop.now;
    Clock::duration spacing{};
    for (int i = 0; i < 200; ++i) {
        loop.Frame(milliseconds(4), microseconds(400));
        spacing = loop.now - lastStart;
        lastStart = loop.now;
    }
    // It aims early by the lateness it saw, so starts end up one period apart.
    const double spacingUs = std::chrono::duration<double, std::micro>(spacing).count();
    EXPECT_NEAR(spacingUs, 20000.0, 20.0);

    // Paced by the display already (the frame's own work reaches past the period): no wait, no
    // grid to drift against the display's.
    for (int i = 0; i < 5; ++i) {
        const Clock::time_point end = loop.now + milliseconds(21);
        EXPECT_EQ(loop.Frame(milliseconds(21)), end);
    }
}

} // namespace
} // namespace engine
