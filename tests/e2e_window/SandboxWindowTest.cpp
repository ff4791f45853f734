// The sandbox in a real window: the paid car brought, walked up to, got into and driven, seen
// through the car's own chase camera (the red car in the middle of the picture), not through the
// view the player's death leaves behind, which also comes on while he is switched off to drive.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/e2e/RunGame.h"
#include "tests/e2e_window/Picture.h"
#include "tests/e2e_window/VirtualDisplay.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

constexpr const char* kDrive = R"(0.2 ui click "Sandbox Panels/Game Panel/Spawn"
0.3 ui click "Sandbox Panels/Game Panel/Spawn Menu/Car"
0.4 ui click "Sandbox Panels/Game Panel/Spawn"
4.0 key down w
5.5 key up w
5.6 ui click "Sandbox Panels/Game Panel/Get In"
5.7 key down upArrow
)";

TEST(SandboxWindow, TheDrivenCarIsSeenFromItsOwnCamera) {
    SKIP_WITHOUT_VIRTUAL_DISPLAY();
    const e2e::ScopedTempDir temp("sandbox-window");
    const std::filesystem::path& dir = temp.path();
    std::ofstream(dir / "drive.txt") << kDrive;
    const auto shot = dir / "driven.png";
    const auto run = e2e::RunShell(e2e::UnderVirtualDisplay() + (e2e::BinaryDir() / "paperchase").string() +
                                   " --scene sandbox --seed 5 --frames 421 --dt 0.0166667 --window " +
                                   std::to_string(kWidth) + "x" + std::to_string(kHeight) + " --input " +
                                   (dir / "drive.txt").string() + " --screenshot " + shot.string() +
                                   " --screenshot-frame 420 --data-dir " + dir.string() + " 2>&1");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const e2e::Picture picture(shot);
    ASSERT_TRUE(picture.Loaded());

    // The chase camera keeps the car low in the middle: its red paint fills much of that box.
    const int x0 = kWidth * 44 / 100, x1 = kWidth * 56 / 100;
    const int y0 = kHeight * 50 / 100, y1 = kHeight * 72 / 100;
    int red = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const SDL_Color c = picture.At(x, y);
            red += c.r > c.g + 60 && c.r > c.b + 60;
        }
    }
    const float share = static_cast<float>(red) / static_cast<float>((x1 - x0) * (y1 - y0));
    EXPECT_GT(share, 0.25f) << "red share " << share;
}

} // namespace
