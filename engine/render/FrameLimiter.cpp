#include "engine/render/FrameLimiter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <thread>

#if defined(__linux__)
#include <time.h>
#endif

namespace engine {

FrameLimiter::FrameLimiter(double framesPerSecond, Pacing pacing) : pacing_(pacing) {
    if (std::isfinite(framesPerSecond) && framesPerSecond > 0.0) {
        const auto period =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond));
        if (period.count() > 0) {
            framesPerSecond_ = framesPerSecond;
            period_ = period;
        }
    }
}

FrameLimiter::Clock::time_point FrameLimiter::NextStart(Clock::time_point now) {
    if (!IsCapped()) {
        return now;
    }
    if (!started_) {
        started_ = true;
        next_ = now; // the first frame has nothing to wait for
        return now;
    }
    if (pacing_ == Pacing::AfterLast) {
        next_ = lastStart_ + period_ - oversleep_;
    } else {
        next_ += period_;
        if (now - next_ > period_) {
            next_ = now; // a hitch: start the grid again rather than race to catch up
        }
    }
    return next_ > now ? next_ : now;
}

void FrameLimiter::Started(Clock::time_point planned, Clock::time_point actual) {
    lastStart_ = actual;
    if (actual > planned && next_ == planned) {
        // Only real waits teach the lateness: a frame that started late because its work ran
        // long says nothing about the timer. Capped at a quarter period so a stalled wake-up
        // never turns the cap off.
        const Clock::duration late = std::min(actual - planned, period_ / 4);
        oversleep_ += (late - oversleep_) / 8;
    }
}

void FrameLimiter::Wait() {
    if (!IsCapped()) {
        return;
    }
    const Clock::time_point now = Clock::now();
    const Clock::time_point start = NextStart(now);
    if (start > now) {
        SleepUntil(start);
        Started(start, Clock::now());
    } else {
        Started(start, now);
    }
}

void FrameLimiter::SleepUntil(Clock::time_point deadline) {
#if defined(__linux__)
    // The steady clock is the monotonic one here; an absolute deadline does not drift when
    // a signal interrupts the sleep and it is resumed.
    const auto sinceEpoch = deadline.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
    timespec wake{};
    wake.tv_sec = static_cast<time_t>(seconds.count());
    wake.tv_nsec =
        static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch - seconds).count());
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
    }
#else
    std::this_thread::sleep_until(deadline);
#endif
}

} // namespace engine
