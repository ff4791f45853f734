// The first-person arms in a real window: with a rifle in hand the left hand shows on the
// fore-end, and it lets go of the weapon while the magazine is changed.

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

// Pixels of the left hand's skin in the lowest third of the view, left of the right hand on the
// grip: warm and light, red over green over blue (the sand sleeves are duller, the ground
// greener; the boxes, as warm, stand higher up).
int SkinPixels(const e2e::Picture& picture) {
    int count = 0;
    for (int y = picture.Height() * 2 / 3; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width() * 3 / 5; ++x) {
            const SDL_Color c = picture.At(x, y);
            count += c.r > 170 && c.r > c.g + 25 && c.g > c.b + 15 && c.b > 70;
        }
    }
    return count;
}

TEST(ArmsWindow, TheLeftHandHoldsTheRifleAndLetsGoForTheMagazine) {
    SKIP_WITHOUT_VIRTUAL_DISPLAY();
    const e2e::ScopedTempDir temp("arms");
    const std::filesystem::path& dir = temp.path();
    // Four steps back through the slots (18 to 14, a rifle), one shot so that a reload is
    // allowed, then the reload: its magazine change is about 0.3 to 1.1 s in.
    std::ofstream(dir / "input.txt")
        << "0.1 mouse scroll 0 -1\n1.0 mouse scroll 0 -1\n1.9 mouse scroll 0 -1\n"
           "2.8 mouse scroll 0 -1\n3.9 mouse down left\n3.95 mouse up left\n"
           "4.2 key down r\n4.25 key up r\n";
    const auto run = e2e::RunShell(
        e2e::UnderVirtualDisplay() + (e2e::BinaryDir() / "paperchase").string() +
        " --scene testmap --frames 300 --dt 0.0166667 --window " + std::to_string(kWidth) + "x" +
        std::to_string(kHeight) + " --input " + (dir / "input.txt").string() + " --screenshot " +
        (dir / "shot.png").string() + " --screenshot-every 10 --data-dir " + dir.string() + " 2>&1");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const e2e::Picture holding(dir / "shot_000230.png");
    const e2e::Picture reloading(dir / "shot_000300.png");
    ASSERT_TRUE(holding.Loaded());
    ASSERT_TRUE(reloading.Loaded());
    EXPECT_GT(SkinPixels(holding), 150) << "a hand on the fore-end";
    EXPECT_LT(SkinPixels(reloading), 20) << "the hand is off the weapon";
}

} // namespace
