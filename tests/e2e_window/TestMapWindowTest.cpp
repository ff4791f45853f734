// The test map in a real window: the weapon in hand at rest, and centred while aiming.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/e2e/RunGame.h"
#include "tests/e2e_window/Picture.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

bool HaveXvfbRun() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

std::filesystem::path Shoot(const std::string& name, const std::string& script) {
    const auto dir = e2e::TempDir(name);
    std::ofstream(dir / "input.txt") << script;
    const auto shot = dir / "shot.png";
    const auto run = e2e::RunShell(
        "xvfb-run -a -s \"-screen 0 1280x720x24\" " + (e2e::BinaryDir() / "paperchase").string() +
        " --scene testmap --frames 50 --dt 0.0166667 --window " + std::to_string(kWidth) + "x" +
        std::to_string(kHeight) + " --input " + (dir / "input.txt").string() + " --screenshot " +
        shot.string() + " --screenshot-frame 45 --data-dir " + dir.string() + " 2>&1");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    return shot;
}

// Share of the region (fractions of the picture) that is the weapon's dark metal.
float DarkShare(const e2e::Picture& picture, float x0, float y0, float x1, float y1) {
    const int ax = static_cast<int>(x0 * kWidth), ay = static_cast<int>(y0 * kHeight);
    const int bx = static_cast<int>(x1 * kWidth), by = static_cast<int>(y1 * kHeight);
    return static_cast<float>(picture.CountDark(ax, ay, bx, by, 70)) /
           static_cast<float>((bx - ax) * (by - ay));
}

TEST(TestMapWindow, TheWeaponIsInHandAndAimingCentresIt) {
    if (!HaveXvfbRun()) {
        GTEST_SKIP() << "xvfb-run is missing (package xvfb); the window test needs a virtual X server";
    }
    const e2e::Picture rest(Shoot("rest", ""));
    ASSERT_TRUE(rest.Loaded());
    const e2e::Picture aiming(Shoot("aim", "0.1 mouse down right\n"));
    ASSERT_TRUE(aiming.Loaded());

    // At rest the pistol sits low on the right; the lower left is open ground.
    EXPECT_GT(DarkShare(rest, 0.70f, 0.85f, 0.85f, 1.0f), 0.3f);
    EXPECT_LT(DarkShare(rest, 0.05f, 0.85f, 0.30f, 1.0f), 0.02f);
    EXPECT_LT(DarkShare(rest, 0.45f, 0.75f, 0.55f, 1.0f), 0.05f) << "not centred before aiming";
    // Aiming brings it to the middle.
    EXPECT_GT(DarkShare(aiming, 0.45f, 0.75f, 0.55f, 1.0f), 0.3f);
}

} // namespace
