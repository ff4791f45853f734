// The frame-rate cap's option: refused values, and headless runs that it never holds back.

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/RunGame.h"

namespace {

// Both tests drive the game through its command line and judge it by exit code, output text and
// trace lines.
TEST(FrameRateCap, BadRatesAreRefusedByName) {
    // The inner quotes belong to the command line: they keep the leading blank of " 30" and let an
    // empty value count as an argument. 0.5 is refused, while the next test's 1 is accepted.
    for (const char* value :
         {"-1", "nan", "inf", "abc", "30x", "1e9", "1001", "0.5", "0x1E", "\" 30\"", "\"\""}) {
        SCOPED_TRACE(value);
        const auto run = e2e::RunGame(std::string("--headless --frames 1 --max-fps ") + value);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("--max-fps"), std::string::npos) << run.err;
    }
}

TEST(FrameRateCap, HeadlessRunsAreNotHeldBack) {
    const auto dir = e2e::TempDir("frame-rate-headless");
    const auto run = e2e::RunGame(
        "--headless --scene frametest --frames 2 --max-fps 1 --trace - --data-dir " + dir.string());
    // Removed before the first ASSERT, which would leave the test early; the trace is already held
    // in `run`.
    std::filesystem::remove_all(dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("--max-fps caps a window; headless runs are never held back"), std::string::npos)
        << run.out;
    // Counts frames, not elapsed time: `--frames 2` must give two trace lines.
    EXPECT_EQ(run.traceLines().size(), 2u);
}

} // namespace
