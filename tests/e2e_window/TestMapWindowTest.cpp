// The test map in a real window: the weapon in hand at rest, and centred while aiming; the paused
// sign while the cursor is free.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "tests/e2e/RunGame.h"
#include "tests/e2e_window/Picture.h"
#include "tests/e2e_window/VirtualDisplay.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

// The picture of frame 45 of a window run of `script`.
std::unique_ptr<e2e::Picture> Shoot(const std::string& name, const std::string& script) {
    const e2e::ScopedTempDir temp(name);
    const std::filesystem::path& dir = temp.path();
    std::ofstream(dir / "input.txt") << script;
    const auto shot = dir / "shot.png";
    // Drawn without sun shadows: a passer-by's shadow on the ground is as dark as the metal the
    // checks look for.
    const auto run = e2e::RunShell(e2e::UnderVirtualDisplay() + (e2e::BinaryDir() / "paperchase").string() +
                                   " --quality 0 --scene testmap --frames 50 --dt 0.0166667 --window " +
                                   std::to_string(kWidth) + "x" + std::to_string(kHeight) + " --input " +
                                   (dir / "input.txt").string() + " --screenshot " + shot.string() +
                                   " --screenshot-frame 45 --data-dir " + dir.string() + " 2>&1");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    return std::make_unique<e2e::Picture>(shot);
}

// Share of the region (fractions of the picture) that is the weapon's dark metal.
float DarkShare(const e2e::Picture& picture, float x0, float y0, float x1, float y1) {
    const int ax = static_cast<int>(x0 * kWidth), ay = static_cast<int>(y0 * kHeight);
    const int bx = static_cast<int>(x1 * kWidth), by = static_cast<int>(y1 * kHeight);
    return static_cast<float>(picture.CountDark(ax, ay, bx, by, 70)) /
           static_cast<float>((bx - ax) * (by - ay));
}

TEST(TestMapWindow, TheWeaponIsInHandAndAimingCentresIt) {
    SKIP_WITHOUT_VIRTUAL_DISPLAY();
    const auto restShot = Shoot("rest", "");
    const auto aimingShot = Shoot("aim", "0.1 mouse down right\n");
    const e2e::Picture& rest = *restShot;
    const e2e::Picture& aiming = *aimingShot;
    ASSERT_TRUE(rest.Loaded());
    ASSERT_TRUE(aiming.Loaded());

    // At rest the pistol sits low on the right, above the hands that hold it; the lower left is
    // open ground.
    EXPECT_GT(DarkShare(rest, 0.62f, 0.68f, 0.72f, 0.85f), 0.3f);
    EXPECT_LT(DarkShare(rest, 0.05f, 0.85f, 0.30f, 1.0f), 0.02f);
    EXPECT_LT(DarkShare(rest, 0.45f, 0.6f, 0.55f, 0.7f), 0.05f) << "not centred before aiming";
    // Aiming brings it to the middle, just below the crosshair.
    EXPECT_GT(DarkShare(aiming, 0.45f, 0.6f, 0.55f, 0.7f), 0.3f);
    EXPECT_LT(DarkShare(aiming, 0.62f, 0.68f, 0.72f, 0.85f), 0.05f) << "still at rest while aiming";
}

// Share of the region (fractions of the picture) that is near-white: the sign's letters.
float BrightShare(const e2e::Picture& picture, float x0, float y0, float x1, float y1) {
    const int ax = static_cast<int>(x0 * kWidth), ay = static_cast<int>(y0 * kHeight);
    const int bx = static_cast<int>(x1 * kWidth), by = static_cast<int>(y1 * kHeight);
    return static_cast<float>(picture.CountBright(ax, ay, bx, by, 225)) /
           static_cast<float>((bx - ax) * (by - ay));
}

TEST(TestMapWindow, EscShowsThePausedSignAndAClickIntoTheViewResumes) {
    SKIP_WITHOUT_VIRTUAL_DISPLAY();
    const std::string esc = "0.1 key down escape\n0.15 key up escape\n";
    const auto restShot = Shoot("unpaused", "");
    const auto pausedShot = Shoot("paused", esc);
    const auto resumedShot = Shoot("resumed", esc + "0.3 mouse pos 320 180\n0.35 mouse down left\n"
                                                    "0.4 mouse up left\n");
    ASSERT_TRUE(restShot->Loaded() && pausedShot->Loaded() && resumedShot->Loaded());
    // The title sits just above the middle, in white; the view behind it is shaded.
    constexpr float kTitle[] = {0.3f, 0.38f, 0.7f, 0.5f};
    const auto title = [&](const e2e::Picture& p) {
        return BrightShare(p, kTitle[0], kTitle[1], kTitle[2], kTitle[3]);
    };
    EXPECT_GT(title(*pausedShot), 0.05f);
    EXPECT_LT(title(*restShot), 0.005f);
    EXPECT_LT(title(*resumedShot), 0.005f) << "the click took the cursor back";
    const float skyRest = restShot->Mean(kWidth / 8, kHeight / 8, 10)[2];
    EXPECT_LT(pausedShot->Mean(kWidth / 8, kHeight / 8, 10)[2], skyRest * 0.7f);
    EXPECT_NEAR(resumedShot->Mean(kWidth / 8, kHeight / 8, 10)[2], skyRest, 3.0f);
}

} // namespace
