// The view's and the weapon's procedural offsets in a scripted headless run of the test map:
// walking pulls the weapon in, the landing dips the view, a shot kicks the weapon up and back,
// leaning rolls the view with the lean value, and all of it settles again.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "tests/e2e/RunGame.h"

namespace {

struct Window {
    double from;
    double to;
};

// Smallest and largest value of `field`[axis] of the player over the frames in `window`.
std::pair<double, double> Range(const std::vector<nlohmann::json>& frames, Window window, const char* field,
                                int axis) {
    double low = 1e9;
    double high = -1e9;
    for (const auto& frame : frames) {
        const double t = frame["unscaledTime"].get<double>();
        if (t < window.from || t > window.to) {
            continue;
        }
        const double v = frame["player"][field][axis].get<double>();
        low = std::min(low, v);
        high = std::max(high, v);
    }
    return {low, high};
}

TEST(Feel, WalkingLandingFiringAndLeaningMoveTheViewAndTheWeaponThenSettle) {
    const e2e::ScopedTempDir temp("feel");
    const std::filesystem::path& dir = temp.path();
    std::ofstream(dir / "input.txt") << "0.5 key down w\n"
                                        "1.5 key up w\n"
                                        "1.8 key down space\n" // a tap: a jump, not a flight
                                        "1.85 key up space\n"
                                        "3.0 mouse down left\n"
                                        "3.05 mouse up left\n"
                                        "3.6 key down q\n"
                                        "4.6 key up q\n";
    const auto run = e2e::RunGame("--headless --scene testmap --seed 3 --seconds 6 --input " +
                                  (dir / "input.txt").string() + " --trace - --data-dir " + dir.string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto frames = run.traceLines();
    ASSERT_FALSE(frames.empty());
    for (const auto& frame : frames) {
        const auto& player = frame.at("player");
        for (const char* field :
             {"cameraOffsetPos", "cameraOffsetEuler", "itemOffsetPos", "itemOffsetEuler"}) {
            ASSERT_TRUE(player.contains(field)) << field;
            ASSERT_EQ(player[field].size(), 3u) << field;
        }
        ASSERT_TRUE(player.contains("lean"));
    }

    // Before any input everything rests.
    const auto [restLow, restHigh] = Range(frames, {0.1, 0.45}, "itemOffsetPos", 2);
    EXPECT_NEAR(restLow, 0.0, 1e-3);
    EXPECT_NEAR(restHigh, 0.0, 1e-3);
    // Walking forward draws the weapon in and tips it.
    EXPECT_LT(Range(frames, {0.9, 1.4}, "itemOffsetPos", 2).first, -0.01);
    EXPECT_GT(Range(frames, {0.9, 1.4}, "itemOffsetEuler", 0).second, 0.5);
    // The take-off nods the view up (negative pitch), the landing dips it and nods it down.
    EXPECT_LT(Range(frames, {1.8, 2.35}, "cameraOffsetEuler", 0).first, -0.5);
    EXPECT_LT(Range(frames, {2.3, 2.9}, "cameraOffsetPos", 1).first, -0.03);
    EXPECT_GT(Range(frames, {2.3, 2.9}, "cameraOffsetEuler", 0).second, 1.0);
    EXPECT_LT(Range(frames, {2.3, 2.9}, "itemOffsetPos", 1).first, -0.02);
    // The shot throws the weapon back and up, and the view up.
    EXPECT_LT(Range(frames, {3.0, 3.35}, "itemOffsetPos", 2).first, -0.005);
    EXPECT_LT(Range(frames, {3.0, 3.35}, "itemOffsetEuler", 0).first, -1.0);
    EXPECT_LT(Range(frames, {3.0, 3.35}, "cameraOffsetEuler", 0).first, -0.5);
    // Leaning: the view rolls with the lean value (q is -1, a roll to the left, positive).
    for (const auto& frame : frames) {
        const double t = frame["unscaledTime"].get<double>();
        if (t >= 4.0 && t <= 4.6) {
            const double lean = frame["player"]["lean"].get<double>();
            const double roll = frame["player"]["cameraOffsetEuler"][2].get<double>();
            if (lean < -0.5) {
                EXPECT_GT(roll, 5.0) << "at " << t;
            } else {
                EXPECT_NEAR(roll, 0.0, 0.5) << "no lean, no roll, at " << t;
            }
        }
    }
    // A second after the last input, all of it is back.
    for (const char* field : {"cameraOffsetPos", "itemOffsetPos"}) {
        for (int axis = 0; axis < 3; ++axis) {
            const auto [low, high] = Range(frames, {5.7, 6.0}, field, axis);
            EXPECT_NEAR(low, 0.0, 2e-3) << field << axis;
            EXPECT_NEAR(high, 0.0, 2e-3) << field << axis;
        }
    }
}

// A window running uncapped has most of its frames under 1 ms: the view must lean as far as at
// 60 frames a second, not stay still.
TEST(Feel, AHeldLeanReachesTheSameRollAtAnyFrameTime) {
    const e2e::ScopedTempDir temp("feel-dt");
    const std::filesystem::path& dir = temp.path();
    std::ofstream(dir / "input.txt") << "0.5 key down q\n2.5 key up q\n";
    std::vector<double> rolls;
    for (const char* dt : {"0.0166667", "0.0009", "0.0005", "0.05"}) {
        SCOPED_TRACE(dt);
        const auto run = e2e::RunGame(std::string("--headless --scene testmap --seed 3 --seconds 2.4 --dt ") +
                                      dt + " --input " + (dir / "input.txt").string() +
                                      " --trace - --data-dir " + dir.string());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto frames = run.traceLines();
        ASSERT_FALSE(frames.empty());
        rolls.push_back(frames.back()["player"]["cameraOffsetEuler"][2].get<double>());
    }
    ASSERT_GT(rolls[0], 5.0) << "the lean rolls the view at 60 frames a second";
    for (size_t i = 1; i < rolls.size(); ++i) {
        EXPECT_NEAR(rolls[i], rolls[0], 0.05 * rolls[0]) << "run " << i;
    }
}

} // namespace
