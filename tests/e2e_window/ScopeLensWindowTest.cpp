// A tube-sighted rifle in a real window: looking through the sight while aiming.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/e2e/RunGame.h"
#include "tests/e2e_window/Picture.h"
#include "tests/e2e_window/VirtualDisplay.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

float Brightness(const std::array<float, 3>& rgb) {
    return (rgb[0] + rgb[1] + rgb[2]) / 3.0f;
}

TEST(ScopeLensWindow, AimingLooksThroughTheEyepiece) {
    SKIP_WITHOUT_VIRTUAL_DISPLAY();
    const e2e::ScopedTempDir temp("scope-lens");
    const std::filesystem::path& dir = temp.path();
    // One step back from the standard pistol is the last sniper rifle; then hold aim.
    std::ofstream(dir / "input.txt") << "0.1 mouse scroll -1\n1.5 mouse down right\n";
    const auto shot = dir / "shot.png";
    const auto run = e2e::RunShell(e2e::UnderVirtualDisplay() + (e2e::BinaryDir() / "paperchase").string() +
                                   " --scene testmap --frames 150 --dt 0.0166667 --window " +
                                   std::to_string(kWidth) + "x" + std::to_string(kHeight) + " --input " +
                                   (dir / "input.txt").string() + " --screenshot " + shot.string() +
                                   " --screenshot-frame 145 --data-dir " + dir.string() + " 2>&1");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const e2e::Picture picture(shot);
    ASSERT_TRUE(picture.Loaded());

    // Aiming puts the eyepiece on the crosshair. Beside its hairs the world shows through the
    // glass; a closed lens or the tube's end would be near black there.
    const int x = kWidth / 2, y = kHeight / 2;
    EXPECT_GT(Brightness(picture.Mean(x - 12, y - 7, 2)), 90.0f);
    EXPECT_GT(Brightness(picture.Mean(x + 12, y + 7, 2)), 90.0f);
    // Its cross hairs, a pixel or two wide, are dark across the bright view.
    EXPECT_GE(picture.CountDark(x - 3, y - 12, x + 3, y - 8, 60), 4) << "vertical hair";
    EXPECT_GE(picture.CountDark(x - 12, y - 3, x - 8, y + 3, 60), 4) << "horizontal hair";
}

} // namespace
