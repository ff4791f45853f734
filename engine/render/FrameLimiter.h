#pragma once

#include <chrono>

namespace engine {

// Holds a loop to at most a given number of frames a second by sleeping until each frame's
// start, so that a window without a working vsync does not render flat out on every core.
class FrameLimiter {
public:
    using Clock = std::chrono::steady_clock;

    enum class Pacing {
        // Frame starts on a fixed grid, for an exact average rate; a frame late by more than a
        // whole period starts the grid again instead of rushing the next ones to catch up.
        Steady,
        // At least one period from one frame's start to the next. For a loop the display's vsync
        // may already pace: a grid of its own would drift against the display's and now and then
        // sleep past a refresh.
        AfterLast,
    };

    // No cap for a rate of 0, below 0 or not finite.
    explicit FrameLimiter(double framesPerSecond = 0.0, Pacing pacing = Pacing::Steady);

    bool IsCapped() const { return period_.count() > 0; }
    double FramesPerSecond() const { return framesPerSecond_; }

    // When the next frame may start, for a frame that ended at `now`; `now` itself when it may
    // start at once. Call once per frame, then `Started` with that answer and the moment the
    // frame really starts (a sleep wakes a little late; AfterLast aims that much early).
    Clock::time_point NextStart(Clock::time_point now);
    void Started(Clock::time_point planned, Clock::time_point actual);

    // Sleeps until this frame's next start, then notes it. Returns at once without a cap.
    void Wait();
    // Sleeps until `deadline` on the monotonic clock, to within the system's timer slack.
    static void SleepUntil(Clock::time_point deadline);

private:
    double framesPerSecond_ = 0.0;
    Pacing pacing_;
    Clock::duration period_{0};
    Clock::time_point next_{};
    Clock::time_point lastStart_{};
    Clock::duration oversleep_{0}; // smoothed lateness of a wake-up
    bool started_ = false;
};

} // namespace engine
